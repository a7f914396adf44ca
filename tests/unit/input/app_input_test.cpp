// The application's input steps: the pad settings at start-up, the script
// applied and the devices polled at the start of each frame, and the mouse
// snapshot the games read.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "input/CInput.h"
#include "platform/os/Os.h"
#include "support/GameDir.h"

namespace {

class AppInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    app = std::make_unique<Application>();
    app->runOptions.headless = true;
    app->mainWindow = window::CreateWindow(true);
    ASSERT_TRUE(app->mainWindow->Create("input test", 0, 0));
    ASSERT_TRUE(app->CreateDevice(app->mainWindow.get(), true));
  }
  void TearDown() override {
    theInput.Init(nullptr);  // it must not outlive the application's devices
    os::SetGameDir(savedGameDir);
  }

  void Script(const std::string& text) {
    int line = 0;
    std::string error;
    ASSERT_TRUE(input::ParseInputScript(text, &app->runOptions.inputEvents, &line, &error));
    app->runOptions.inputScript = "test";
  }

  testsupport::TempDir dir;
  std::string savedGameDir;
  std::unique_ptr<Application> app;
};

TEST_F(AppInputTest, WithoutPadSettingsTheStartEnds) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(app->InitInput());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(app->initFailureCode, -1);
  EXPECT_NE(err.find("padsetting.txt not found. Initialize failed."), std::string::npos) << err;
}

TEST_F(AppInputTest, EachFrameAppliesItsScriptLinesBeforePolling) {
  dir.Write("padsetting.txt", testsupport::MinimalPadSettings());
  Script(
      "0 mouse 810 20\n0 button 0 down\n1 button 0 up\n1 mouse 30 40\n"
      "2 key RETURN down\n3 pad 0 button 0 down\n");
  ASSERT_TRUE(app->InitInput());
  EXPECT_EQ(theInput.padCount, 1);

  app->Frame();  // frame 0
  EXPECT_TRUE(app->leftClick);
  EXPECT_FALSE(app->mouseInside);
  EXPECT_EQ(app->cursorPos[0], 810);
  app->Frame();
  EXPECT_FALSE(app->leftClick);
  EXPECT_TRUE(app->mouseInside);
  EXPECT_EQ(app->cursorPos[1], 40);
  app->Frame();
  EXPECT_TRUE(app->IsActionTriggered(ACTION_DECIDE, 0));
  app->Frame();
  EXPECT_TRUE(app->IsActionTriggered(ACTION_DECIDE, 0));  // pad button 0 in configuration 1
  EXPECT_FALSE(app->IsActionTriggered(ACTION_DECIDE, 0));
}

TEST_F(AppInputTest, ActivationTakesTheDevicesAgain) {
  dir.Write("padsetting.txt", testsupport::MinimalPadSettings());
  Script("0 wheel +1\n");
  ASSERT_TRUE(app->InitInput());
  app->HandleEvent(window::Event{window::Event::Kind::Deactivate});
  EXPECT_FALSE(app->windowActive);
  // What turned up while inactive is dropped when the devices are taken again.
  app->inputPlayer->Apply(0, &app->scriptedInput, app->mainWindow.get());
  app->HandleEvent(window::Event{window::Event::Kind::Activate});
  EXPECT_TRUE(app->windowActive);
  EXPECT_EQ(app->scriptedInput.wheel, 0);
}

}  // namespace
