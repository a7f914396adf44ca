// The application's frame loop on a headless window and the software device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "input/CInput.h"
#include "platform/os/Os.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

// Gives each test a fresh headless Application with its own game directory, and puts back the
// process-wide state (game directory, desktop depth, held keys) afterwards.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A display switch writes system.dat into the game directory.
    previousGameDir = os::GameDir();
    os::SetGameDir(gameDir.path());
    app = std::make_unique<Application>();
    // The window has to exist before CreateDevice, which is handed a pointer to it. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    app->mainWindow = window::CreateWindow(true);
    ASSERT_TRUE(app->mainWindow->Create("frame test", 0, 0));
    // Kept frames are what LastFrame reads in the lost device test.
    app->mainWindow->KeepFrames(true);
    ASSERT_TRUE(app->CreateDevice(app->mainWindow.get(), true));
    ASSERT_TRUE(app->Init());
  }
  void TearDown() override {
    os::SetGameDir(previousGameDir);
    // The environment outlives the fixture, and a 24-bit desktop left set would make the next
    // CreateDevice fail.
    unsetenv("ZONAR_DESKTOP_BPP");
    HoldAltEnter(false);
  }
  // The player's Alt+Enter, on the keyboard the story engine reads.
  static void HoldAltEnter(bool down) {
    theInput.keyHeld[0x38] = down ? 0x80 : 0;
    theInput.keyHeld[0x1C] = down ? 0x80 : 0;
  }

  // Declared before app and so destroyed after it: the directory still exists while the
  // application is torn down.
  testsupport::TempDir gameDir;
  std::string previousGameDir;
  std::unique_ptr<Application> app;
};

TEST_F(FrameTest, GameModeChoosesWhichGameRuns) {
  app->Frame();
  EXPECT_EQ(app->story.framesRun, 1);
  EXPECT_EQ(app->captureGame.framesRun, 0);

  app->StartCaptureGame("stage01");  // as the story's command does mid-frame
  EXPECT_EQ(app->captureGame.stageName, "stage01");
  app->Frame();
  app->Frame();
  EXPECT_EQ(app->story.framesRun, 1);
  EXPECT_EQ(app->captureGame.framesRun, 2);

  app->ReturnToStory("", "");
  app->Frame();
  EXPECT_EQ(app->story.framesRun, 2);

  // With a mode that belongs to neither game, Frame runs but both counters stay where they were.
  app->gameMode = 7;  // neither game
  app->Frame();
  EXPECT_EQ(app->story.framesRun, 2);
  EXPECT_EQ(app->captureGame.framesRun, 2);
}

TEST_F(FrameTest, LostDeviceSkipsFramesUntilItCanBeReset) {
  app->Frame();
  const std::vector<uint32_t> before = app->mainWindow->LastFrame();
  ASSERT_FALSE(before.empty());

  // Three frames find the device lost, the fourth resets it and the fifth draws again, so the
  // story's count goes from 1 to 2 only at the end.
  app->device->ForceLost(3);
  for (int i = 0; i < 3; ++i) app->Frame();
  EXPECT_EQ(app->story.framesRun, 1);  // nothing drawn while lost
  EXPECT_FALSE(app->deviceResetNotice);

  app->Frame();  // resettable: reset, still no drawing
  EXPECT_EQ(app->story.framesRun, 1);
  EXPECT_TRUE(app->deviceResetNotice);
  EXPECT_NE(app->backBuffer, nullptr);

  app->Frame();  // the reset notice reaches the action game
  EXPECT_EQ(app->captureGame.fieldRedraws, 1);
  EXPECT_FALSE(app->deviceResetNotice);
  EXPECT_EQ(app->story.framesRun, 2);
  EXPECT_TRUE(app->running);
}

TEST_F(FrameTest, DisplaySwitchGoesBothWays) {
  HoldAltEnter(true);
  app->Frame();
  EXPECT_FALSE(app->windowed);
  EXPECT_TRUE(app->mainWindow->Fullscreen());
  // Here the redraw has reached the action game within the same Frame as the switch, whereas after
  // a lost device it takes one more.
  EXPECT_EQ(app->captureGame.fieldRedraws, 1);

  // A frame with the keys up comes between the two presses, so the second is a new press and not
  // the first still held.
  HoldAltEnter(false);
  app->Frame();
  HoldAltEnter(true);
  app->Frame();
  EXPECT_TRUE(app->windowed);
  EXPECT_FALSE(app->mainWindow->Fullscreen());
  EXPECT_FALSE(app->quitRequested);
  EXPECT_TRUE(app->running);
}

TEST_F(FrameTest, FailedDisplaySwitchQuits) {
  // Set only after SetUp has made its device, so that creation succeeds and it is the switch that
  // meets the unsupported depth.
  setenv("ZONAR_DESKTOP_BPP", "24", 1);  // the desktop is now 24-bit
  HoldAltEnter(true);
  app->Frame();
  EXPECT_TRUE(app->quitRequested);
  EXPECT_FALSE(app->running);
  EXPECT_TRUE(app->quitPosted);
  // Once running is false, a further Frame returns -1.
  EXPECT_EQ(app->Frame(), -1);
}

// A plain TEST without the fixture, so it clears the variable itself. The second CreateDevice uses
// the same application and window, showing that a refusal does not prevent a later success.
TEST(Device, TwentyFourBitDesktopIsRefused) {
  setenv("ZONAR_DESKTOP_BPP", "24", 1);
  auto app = std::make_unique<Application>();
  app->mainWindow = window::CreateWindow(true);
  ASSERT_TRUE(app->mainWindow->Create("t", 0, 0));
  EXPECT_FALSE(app->CreateDevice(app->mainWindow.get(), true));
  EXPECT_FALSE(app->running);
  unsetenv("ZONAR_DESKTOP_BPP");
  EXPECT_TRUE(app->CreateDevice(app->mainWindow.get(), true));
}

}  // namespace
