// The options screen through the story engine's frame: what each button
// stores and system.dat keeps, the reset question, the window-mode row,
// which system sounds a decision plays, and volumes taking effect at once.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "platform/audio/AudioDevice.h"
#include "screens/CADV.h"
#include "screens/OptionsTable.h"
#include "support/EngineInput.h"
#include "unit/audio/SoundTestSupport.h"
#include "unit/saved/PersistTestDir.h"

namespace {

// Drives the options screen by whole engine frames. A test puts the cursor, a click or keys into
// the globals theApp and theInput, runs one frame, and then reads the scene, systemRecord, the
// sound objects or system.dat. ClickButton picks the page and finds the button's rectangle,
// ClickAt turns a rectangle into a cursor position, and Frame runs the engine and takes the input
// back. Since these globals outlive a test, SetUp starts from a reset record and TearDown detaches
// the sounds before their device goes.
constexpr int kSpace = 0x39, kX = 0x2D, kA = 0x1E;

// The members are public because the reset test's lambdas reach them through an OptionsTest&. A
// class derived from the fixture may not use protected members through a reference to the base.
class OptionsTest : public PersistTest {
 public:
  void SetUp() override {
    PersistTest::SetUp();
    // One AdvanceFrame is then one millisecond, which the run() helper of the capture test counts
    // on.
    os::UseFixedFrameClock(1);
    ClearInput();
    // Must come before the reset, which is handed the address of this flag.
    theApp.windowed = true;
    SystemData_Reset(&theApp.windowed);
    adv = std::make_unique<CADV>(theApp);
    adv->Init(nullptr);
    // Init leaves the engine in the opening scene, so the options scene is entered by hand.
    // Closing the screen or right-clicking leads to optionReturnScene.
    adv->optionReturnScene = CADV::SCENE_TITLE;
    adv->scene = CADV::SCENE_OPTION;
  }
  void TearDown() override {
    // The sounds are globals holding a raw pointer to the fixture's device, so they let go of it
    // before soundDevice is reset. The list covers the sounds that tests here attach; a test that
    // attaches another one must add it.
    for (CSoundEffect* se :
         {&storySystemSe[kSystemSeOk], &storySystemSe[kSystemSeCancel], &storyScriptSe[0]}) {
      se->LoadWav(dir / "none.wav");  // a failed load unloads what the test loaded
      se->SetDevice(nullptr);
    }
    soundDevice.reset();
    ClearInput();
    os::UseFixedFrameClock(0);
    PersistTest::TearDown();
  }
  static void ClearInput() { testsupport::ClearEngineInput(); }
  static void Press(int key) { theInput.keyHeld[key] = 0x80, theInput.keyPressed[key] = 1; }
  // Clicks and keys last exactly one frame. The cursor position and mouseState.buttons are left as
  // they are, so a test that holds a mouse button has to release it itself.
  int Frame() {
    const int result = adv->Frame(16);
    theApp.leftClick = theApp.rightClick = false;
    for (int k = 0; k < 256; ++k) theInput.keyHeld[k] = theInput.keyPressed[k] = 0;
    return result;
  }
  // A left click with the cursor box in the middle of `r`.
  int ClickAt(const ClickRect& r) {
    // cursorPos lies 4 pixels up and left of the point aimed at. For the reset button {53, 560,
    // 85, 592} the middle is (69, 576), so the cursor goes to (65, 572).
    theApp.cursorPos[0] = (r.left + r.right) / 2 - 4;
    theApp.cursorPos[1] = (r.top + r.bottom) / 2 - 4;
    theApp.leftClick = true;
    return Frame();
  }
  // Sets the page directly, without a click on its tab, and returns the frame's result, which the
  // window-mode test needs.
  int ClickButton(int page, int row, int button) {
    adv->options.optionPage = page;
    return ClickAt(OptionButtonRect(kOptionRows[page][row], row, button));
  }
  void ClickClose() { ClickAt({728, 528, 792, 592}); }
  // The OK and cancel sounds, loaded on a silent device whose clock stands
  // still: a sound that was played keeps playing.
  void LoadSystemSounds() {
    soundDevice = audio::CreateSilentDevice();
    const std::string wav = dir / "beep.wav";
    dir.Write("beep.wav", soundtest::SquareWav(4410, 8000));
    for (int slot : {kSystemSeOk, kSystemSeCancel}) {
      storySystemSe[slot].SetDevice(soundDevice.get());
      ASSERT_TRUE(storySystemSe[slot].LoadWav(wav));
    }
  }

  std::unique_ptr<CADV> adv;
  // Owned here; the sound objects only borrow the pointer.
  std::unique_ptr<audio::Device> soundDevice;
};

TEST_F(OptionsTest, EachButtonStoresItsValueAndClosingWritesIt) {
  const struct {
    int page, row, button;
    // Position in system.dat, counted from the start of the file.
    size_t offset;
    int size;  // 1 a flag byte, 4 an int32
    // Usually the button's own index. Row 7 of page 0 differs: its buttons 0, 1 and 2 store 2, 0
    // and 1.
    int32_t stored;
  } cases[] = {
      {0, 1, 6, 4, 4, 6},                          // text speed "7"
      {0, 2, 2, 16, 4, 2},                         // "縁取り"
      {0, 2, 0, 16, 4, 0},                         // "装飾なし"
      {0, 3, 0, 12, 4, 0},                         // auto-click speed "1"
      {0, 4, 1, 20, 1, 1},                         // "未読でもスキップ"
      {0, 5, 1, 28, 1, 1},                         // auto mode at a choice "継続"
      {0, 6, 1, 29, 1, 1},                         // skip mode at a choice "継続"
      {0, 6, 0, 29, 1, 0},                         // "解除"
      {0, 7, 0, 24, 4, 2},                         // "なし"
      {0, 7, 1, 24, 4, 0},                         // "通常"
      {0, 7, 2, 24, 4, 1},                         // "高速"
      {1, 0, 0, 32, 4, 0},                         // music "ＯＦＦ"
      {1, 1, 4, 40, 4, 4},                         // effects "4"
      {1, 2, 8, 48, 4, 8},                         // voice "8"
      {1, 2, 3, 48, 4, 3},  {1, 3, 2, 124, 4, 2},  // "アナログB"
      {1, 3, 1, 124, 4, 1},                        // "アナログA"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "page " << c.page << " row " << c.row << " button " << c.button);
    // The previous case closed the screen and left the engine in the title.
    adv->scene = CADV::SCENE_OPTION;
    ClickButton(c.page, c.row, c.button);
    EXPECT_EQ(OptionValue(kOptionRows[c.page][c.row].setting), c.stored);
    EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
    ClickClose();
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
    const std::vector<uint8_t> bytes = FileBytes("system.dat");
    // Has to hold before any offset is used as an index, hence the assertion that ends the test.
    ASSERT_EQ(bytes.size(), kSystemRecordBytes);
    // A flag must be read as one byte: the flags at 28 and 29 are neighbours, so a 32-bit read at
    // 28 would take in the other one as well.
    EXPECT_EQ(c.size == 1 ? bytes[c.offset] : Le32At(bytes, c.offset), c.stored);
  }
}

TEST_F(OptionsTest, TextStyleReachesTheMessageWindowAtOnce) {
  // Each style differs from the one before it, so a text box that kept its old style could not
  // pass all three rounds.
  for (int button : {2, 0, 1}) {
    ClickButton(0, 2, button);
    EXPECT_EQ(adv->textbox.style, button);
  }
}

TEST_F(OptionsTest, VolumesReachEverySoundObjectAtOnce) {
  ClickButton(1, 0, 3);  // music level 3: 42 %
  // The volume member stands one above the percentage: 42 gives 43, 70 gives 71 and off gives 1,
  // just as SetVolume(50) gives 51 in the reset test.
  EXPECT_EQ(storyBgm.volume, 43.0f);
  EXPECT_EQ(gameBgm.volume, 43.0f);
  ClickButton(1, 1, 0);  // effects off
  // A sample from the story's and the action game's effects, since one setting has to reach both
  // groups.
  for (const CSoundEffect* se :
       {&storySystemSe[0], &storySystemSe[15], &storyScriptSe[7], &gameCutSe, &gameCaptureSe,
        &gameHitSe, &gameSe[19], &gameStageVoices[0]}) {
    EXPECT_EQ(se->volume, 1.0f);
  }
  ClickButton(1, 2, 5);  // voice level 5: 70 %
  EXPECT_EQ(storyVoices[0].volume, 71.0f);
  EXPECT_EQ(storyVoices[15].volume, 71.0f);
  // The music level set first must survive the clicks on effects and voice.
  EXPECT_EQ(storyBgm.volume, 43.0f);
}

TEST_F(OptionsTest, ResetQuestionAnswers) {
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as an argument.
    // The question opens on No: Left (kA) moves to Yes, and Decide (kSpace) in the same frame then
    // answers Yes. The Cancel case also moves to Yes first, to show that Cancel resets nothing
    // even there.
    void (*answer)(OptionsTest&);
    bool resets;
  } cases[] = {
      {"Left, then Decide", [](OptionsTest& t) { Press(kA), Press(kSpace), t.Frame(); }, true},
      {"click on Yes",
       [](OptionsTest& t) {
         t.ClickAt({256, 332, 384, 364});
       },
       true},
      {"Decide on No", [](OptionsTest& t) { Press(kSpace), t.Frame(); }, false},
      {"click on No",
       [](OptionsTest& t) {
         t.ClickAt({416, 332, 544, 364});
       },
       false},
      {"Cancel", [](OptionsTest& t) { Press(kA), Press(kX), t.Frame(); }, false},
      {"right button held",
       [](OptionsTest& t) {
         // The question reacts to the held button, not only to theApp.rightClick. Frame does not
         // clear this state, so it is released by hand before the checks run another frame.
         theInput.mouseState.buttons[1] = 0x80;
         t.Frame();
         theInput.mouseState.buttons[1] = 0;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SystemData_Reset(&theApp.windowed);
    // Changed after the record was reset, so the record can disagree with the display until the
    // next frame, which must bring windowMode to 0.
    theApp.windowed = false;  // shown full screen
    SystemRecord& r = systemRecord;
    // These two differ from the values a reset gives, 5 and 8, so both outcomes can be told apart.
    // The three flags below must stay 1 whatever the answer.
    r.textSpeed = 0;
    r.effectsVolume = 2;
    r.skipUnread = r.autoAtChoice = r.skipAtChoice = 1;
    for (int i = 0; i < kSysVarCount; ++i) r.sysVars[i] = 7;
    // Writing effectsVolume into the record does not touch the sound objects. This 50, seen as 51,
    // shows whether the answer applied the volumes: a reset makes it 99, any other answer leaves
    // it.
    storyScriptSe[3].SetVolume(50);

    adv->options.optionPage = 0;
    // 0 means that no display switch is asked for; the window-mode test gets 1 for that.
    EXPECT_EQ(ClickAt({53, 560, 85, 592}), 0);
    ASSERT_TRUE(adv->dialog.resetDialogOpen);
    EXPECT_EQ(adv->dialog.resetChoice, 1);
    EXPECT_EQ(r.windowMode, 0);
    c.answer(*this);
    EXPECT_FALSE(adv->dialog.resetDialogOpen);
    EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
    EXPECT_EQ(r.textSpeed, c.resets ? 5 : 0);
    EXPECT_EQ(r.effectsVolume, c.resets ? 8 : 2);
    EXPECT_EQ(storyScriptSe[3].volume, c.resets ? 99.0f : 51.0f);
    EXPECT_EQ(r.skipUnread, 1);
    EXPECT_EQ(r.autoAtChoice, 1);
    EXPECT_EQ(r.skipAtChoice, 1);
    // A reset clears sysVars 0 to 7 and keeps those from 8 on, so the checks sit at both ends of
    // the cleared range and just past it.
    EXPECT_EQ(r.sysVars[0], c.resets ? 0 : 7);
    EXPECT_EQ(r.sysVars[7], c.resets ? 0 : 7);
    EXPECT_EQ(r.sysVars[8], 7);
    // The display stays as it is, and the record says so.
    EXPECT_FALSE(theApp.windowed);
    EXPECT_EQ(r.windowMode, 0);
    EXPECT_EQ(Frame(), CADV::kFrameDone);
    EXPECT_EQ(r.windowMode, 0);
  }
}

TEST_F(OptionsTest, ScreenTakesNoInputWhileTheQuestionIsOpen) {
  systemRecord.textSpeed = 2;
  // Opened through the flag, without the reset button, so the clicks that follow meet an open
  // question from the first frame.
  adv->dialog.resetDialogOpen = true;
  // Without the question this click would store 6.
  ClickButton(0, 1, 6);
  EXPECT_EQ(systemRecord.textSpeed, 2);
  ClickAt({53, 560, 85, 592});
  EXPECT_EQ(adv->dialog.resetChoice, 1);
  theApp.rightClick = true;  // the question takes it; the screen stays
  theInput.mouseState.buttons[1] = 0x80;
  Frame();
  theInput.mouseState.buttons[1] = 0;
  EXPECT_FALSE(adv->dialog.resetDialogOpen);
  EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
  // A frame without input: the right click that closed the question must not reach the screen
  // afterwards, where it would lead to the title.
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
}

TEST_F(OptionsTest, OnlyTheOtherWindowModeSwitchesTheDisplayOnce) {
  const struct {
    bool windowed;
    int button;  // 0 "ウィンドウモード", 1 "フルスクリーン"
    bool switches;
  } cases[] = {{true, 0, false}, {true, 1, true}, {false, 1, false}, {false, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << " button " << c.button);
    theApp.windowed = c.windowed;
    const int before = c.windowed ? 1 : 0;
    // The frame returns 1 to ask the application for a switch, and the record already holds the
    // new mode. With windowed true and button 1, before is 1, the result is 1 and windowMode
    // becomes 0. Nothing here changes theApp.windowed, so the next frame sets windowMode back to
    // 1.
    EXPECT_EQ(ClickButton(0, 0, c.button), c.switches ? 1 : 0);
    EXPECT_EQ(systemRecord.windowMode, c.switches ? 1 - before : before);
    EXPECT_EQ(Frame(), CADV::kFrameDone);  // the application switched nothing: shown as before
    EXPECT_EQ(systemRecord.windowMode, before);
    EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
  }
}

TEST_F(OptionsTest, WhichSystemSoundADecisionPlays) {
  LoadSystemSounds();
  const struct {
    const char* what;
    // Written to cursorPos as it stands, so the 4 pixels are already taken off. The close button
    // ends at 792 and 592; the edge cases aim at x 790 and y 590, still inside.
    int x, y;  // the cursor
    bool left, right;
    bool ok, cancel;
    int scene;
  } cases[] = {
      {"a row's button", 60, 132, true, false, true, false, CADV::SCENE_OPTION},
      {"a tab", 736, 200, true, false, true, false, CADV::SCENE_OPTION},
      {"the reset button", 65, 572, true, false, true, false, CADV::SCENE_OPTION},
      {"the close button", 756, 556, true, false, false, true, CADV::SCENE_TITLE},
      // Past the quiet area, still on the close button.
      {"the close button's right edge", 786, 556, true, false, false, true, CADV::SCENE_TITLE},
      {"the close button's lower edge", 756, 586, true, false, false, true, CADV::SCENE_TITLE},
      {"nothing", 400, 580, true, false, false, false, CADV::SCENE_OPTION},
      {"a right click", 400, 300, false, true, false, true, CADV::SCENE_TITLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The device's clock stands still, so a sound from the previous case would go on playing and
    // be counted again.
    for (int slot : {kSystemSeOk, kSystemSeCancel}) storySystemSe[slot].Stop();
    // Cases may leave the title scene, an open question or another page behind, so all three are
    // put back.
    adv->scene = CADV::SCENE_OPTION;
    adv->dialog.resetDialogOpen = false;
    adv->options.optionPage = 0;
    theApp.cursorPos[0] = c.x;
    theApp.cursorPos[1] = c.y;
    theApp.leftClick = c.left;
    theApp.rightClick = c.right;
    Frame();
    EXPECT_EQ(storySystemSe[kSystemSeOk].IsPlaying(), c.ok);
    EXPECT_EQ(storySystemSe[kSystemSeCancel].IsPlaying(), c.cancel);
    EXPECT_EQ(adv->scene, c.scene);
  }
}

// What the capture device mixes: an effect that loops goes silent at the
// effects volume "ＯＦＦ" and comes back with the next frame's click.
TEST_F(OptionsTest, EffectsVolumeOffIsSilenceAndAChangeIsHeardAtOnce) {
  const std::string heard = dir / "heard.wav";
  soundDevice = audio::CreateCaptureDevice(heard);
  ASSERT_TRUE(soundDevice);
  dir.Write("loop.wav", soundtest::SquareWav(4410, 16000));
  CSoundEffect& loop = storyScriptSe[0];
  loop.SetDevice(soundDevice.get());
  ASSERT_TRUE(loop.LoadWav(dir / "loop.wav"));
  loop.SetVolume(98);
  // Looped, so that the sound is still there to come back after the silent stretch.
  ASSERT_TRUE(loop.Play(true));
  // The clock moves before the device is pumped, so each round mixes the millisecond that has just
  // passed.
  const auto run = [&](int ms) {
    for (int i = 0; i < ms; ++i) {
      os::AdvanceFrame();
      soundDevice->Pump();
    }
  };
  const auto left = [&] {
    const std::string bytes = testsupport::ReadWholeFile(heard);
    std::vector<int16_t> samples;
    // Skips the 44-byte header and steps over 4-byte frames of two 16-bit samples, low byte first.
    // At i = 44 the left sample is bytes 44 and 45, while 46 and 47 belong to the right. The bound
    // drops an incomplete last frame.
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
      samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                             static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return samples;
  };
  using soundtest::AtMs;
  run(20);
  ClickButton(1, 1, 0);  // "ＯＦＦ"
  run(40);
  ClickButton(1, 1, 8);  // "8"
  run(20);
  const std::vector<int16_t> samples = left();
  EXPECT_GT(soundtest::Peak(samples, 0, AtMs(20)), 12000);
  // The effect is on for 20 ms, off for 40 and on for 20, so silence runs from 20 to 60. The quiet
  // and the final window each start one millisecond late, leaving the change itself out.
  EXPECT_LE(soundtest::Peak(samples, AtMs(21), AtMs(60)), 1);
  EXPECT_GT(soundtest::Peak(samples, AtMs(61), AtMs(80)), 12000);
}

}  // namespace
