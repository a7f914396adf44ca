// The story engine's frame: start-up into the title, Alt+Enter, the opening
// skip rule and the quit / return-to-title dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Application.h"
#include "input/CInput.h"
#include "screens/CADV.h"
#include "support/EngineInput.h"
#include "unit/saved/PersistTestDir.h"

namespace {

// Runs the engine frame by frame against the global application object and input state, from
// start-up to the title and through the confirmation dialog. Tests set keys, clicks and the
// cursor, call Frame and look at its result, the scene and the quit flag. Whether text.dat was
// written shows if an answer took effect. Keys stay down from one frame to the next until a test
// or ClearInput releases them, while clicks last a single frame.
constexpr int kAlt = 0x38, kEnter = 0x1C, kSpace = 0x39, kA = 0x1E, kX = 0x2D;

class SceneTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    ClearInput();
    adv = std::make_unique<CADV>(theApp);
    adv->Init(nullptr);
  }
  void TearDown() override {
    ClearInput();
    // A global flag that a confirmed quit leaves set; the next test must not start with it.
    theApp.quitRequested = false;
    PersistTest::TearDown();
  }
  static void ClearInput() { testsupport::ClearEngineInput(); }
  // Only the held state, with no fresh press, and it stays until it is released; Press sets both.
  static void Hold(int key, bool down) { theInput.keyHeld[key] = down ? 0x80 : 0; }
  static void Press(int key) { theInput.keyHeld[key] = 0x80, theInput.keyPressed[key] = 1; }
  int Frame() {
    const int result = adv->Frame(16);
    theApp.leftClick = theApp.rightClick = false;
    return result;
  }

  std::unique_ptr<CADV> adv;
};

TEST_F(SceneTest, StartUpWithoutOpeningMovieShowsTitleInFirstFrame) {
  EXPECT_TRUE(adv->engineReady);
  EXPECT_EQ(adv->scene, CADV::SCENE_OPENING);
  EXPECT_TRUE(adv->opening.openingFinished);
  EXPECT_FALSE(adv->opening.openingPlaying);
  EXPECT_EQ(Frame(), CADV::kFrameDone);
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
  // The title is drawn in the same frame: its entry state is over.
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
}

TEST_F(SceneTest, NotReadyFrameDoesNothing) {
  // Init is never called on this engine, so the frame must return before it even copies the
  // application's click.
  CADV idle(theApp);
  theApp.leftClick = true;
  EXPECT_EQ(idle.Frame(16), CADV::kFrameNotReady);
  EXPECT_FALSE(idle.leftClick);
  EXPECT_EQ(idle.scene, 0);
}

TEST_F(SceneTest, OpeningMoviePathFollowsQuality) {
  systemRecord.highQualityMovies = 1;
  EXPECT_EQ(adv->OpeningMoviePath(), "DATA\\1\\opening");
  systemRecord.highQualityMovies = 0;
  EXPECT_EQ(adv->OpeningMoviePath(), "DATA\\2\\opening");
}

TEST_F(SceneTest, OnlyCancelSkipsOpening) {
  const struct {
    const char* what;
    // A right click counts only with the cursor inside, and nothing counts in an inactive window:
    // the last case has both a right click and the Cancel key and still must not skip.
    bool left, right, inside, active;
    int key;
    bool skips;
  } cases[] = {
      {"right click", false, true, true, true, 0, true},
      {"right click outside the window", false, true, false, true, 0, false},
      {"Cancel key", false, false, true, true, kX, true},
      {"left click", true, false, true, true, 0, false},
      {"Decide key", false, false, true, true, kSpace, false},
      {"inactive window", false, true, true, false, kX, false},
  };
  for (const auto& c : cases) {
    ClearInput();
    // The rule is asked directly, without a frame that would copy these from the application.
    adv->leftClick = c.left;
    adv->rightClick = c.right;
    adv->mouseInside = c.inside;
    theApp.windowActive = c.active;
    if (c.key != 0) Press(c.key);
    EXPECT_EQ(adv->Opening_SkipRequested(), c.skips) << c.what;
  }
}

TEST_F(SceneTest, AltEnterHeldSwitchesOncePerPress) {
  systemRecord.windowMode = 1;
  Hold(kAlt, true);
  Hold(kEnter, true);
  EXPECT_EQ(Frame(), CADV::kFrameSwitchDisplay);
  EXPECT_EQ(systemRecord.windowMode, 0);
  EXPECT_FALSE(adv->IsDecide(&kClickAnywhere));  // Enter is not also a Decide
  // Both keys are still down, so the switch must wait for Enter to be released. Over the whole
  // test windowMode goes from 1 to 0, stays there while the keys are held, and returns to 1 on the
  // second press.
  EXPECT_EQ(Frame(), CADV::kFrameDone);
  EXPECT_EQ(Frame(), CADV::kFrameDone);
  EXPECT_EQ(systemRecord.windowMode, 0);
  Hold(kEnter, false);
  EXPECT_EQ(Frame(), CADV::kFrameDone);
  Hold(kEnter, true);
  EXPECT_EQ(Frame(), CADV::kFrameSwitchDisplay);
  EXPECT_EQ(systemRecord.windowMode, 1);
}

TEST_F(SceneTest, DialogOpensOnNoSoDecideAnswersNo) {
  adv->RequestQuit();
  EXPECT_TRUE(adv->confirmOpen);
  EXPECT_EQ(adv->dialog.confirmChoice, 1);
  Press(kSpace);
  Frame();
  EXPECT_FALSE(adv->confirmOpen);
  EXPECT_FALSE(theApp.quitRequested);
  // Read text is written when the answer is Yes, so No must leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "text.dat"));
}

TEST_F(SceneTest, RightButtonHeldClosesDialogWithoutAnswer) {
  adv->RequestReturnToTitle();
  adv->RequestQuit();  // already open: keeps the question
  EXPECT_TRUE(adv->dialog.confirmReturnToTitle);
  theInput.mouseState.buttons[1] = 0x80;
  Frame();
  EXPECT_FALSE(adv->confirmOpen);
  EXPECT_FALSE(adv->dialog.confirmReturnToTitle);
  // Closing without an answer does not stop the frame from moving on from the opening, so the
  // title here is no sign of a Yes.
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);  // opening -> title only
  EXPECT_FALSE(theApp.quitRequested);
}

TEST_F(SceneTest, LeftClickCountsOnlyOnAButton) {
  // One entry, so the file written on Yes is one record long.
  readTextMap["startup.scp"] = 12;
  adv->RequestQuit();
  theApp.cursorPos[0] = 400;  // between the buttons
  theApp.cursorPos[1] = 340;
  theApp.leftClick = true;
  Frame();
  EXPECT_TRUE(adv->confirmOpen);
  EXPECT_EQ(adv->dialog.confirmChoice, 1);

  // The height of 340 stays from the first click; only the horizontal position decides between the
  // gap and Yes.
  theApp.cursorPos[0] = 300;  // on Yes
  theApp.leftClick = true;
  Frame();
  EXPECT_TRUE(adv->dialog.quitConfirmed);
  EXPECT_TRUE(theApp.quitRequested);
  EXPECT_EQ(FileBytes("text.dat").size(), kReadTextRecordBytes);
}

TEST_F(SceneTest, YesToReturnToTitleShowsTitleAndKeepsReadText) {
  Frame();                                // into the title
  adv->scene = CADV::SCENE_SCRIPT + 100;  // any scene without handlers
  // Stands for data of the story being left; returning to the title must clear it.
  adv->record.saveComment[0] = 'x';
  adv->RequestReturnToTitle();
  // Both keys go down in the same frame, so the selection has to move before Decide is evaluated;
  // otherwise the answer would be No.
  Press(kA);  // Left selects Yes
  Press(kSpace);
  Frame();
  EXPECT_FALSE(adv->confirmOpen);
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
  EXPECT_EQ(adv->record.saveComment[0], 0);
  EXPECT_FALSE(theApp.quitRequested);
  EXPECT_TRUE(std::filesystem::exists(dir / "text.dat"));
}

}  // namespace
