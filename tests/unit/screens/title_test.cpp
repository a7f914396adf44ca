// The title's state machine in-process: the entry states, the menu's
// entries, what the title menu file binds to entries 1 to 4 and the function
// keys, the fade into the story, the music on a return to the title and what
// a new story starts from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "platform/audio/AudioDevice.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "screens/CADV.h"
#include "support/EngineInput.h"
#include "support/GameDir.h"
#include "unit/saved/PersistTestDir.h"

namespace {

// Codes that index theInput's key tables, as Press does.
constexpr int kSpace = 0x39, kX = 0x2D;  // the Decide and Cancel keys
constexpr int kF1 = 0x3B, kF3 = 0x3D, kF5 = 0x3F, kF6 = 0x40, kF12 = 0x58;

// A point well inside entry i's hit rectangle (32, 224 + 36i)-(288, 256 + 36i).
int EntryY(int entry) { return 224 + 36 * entry + 12; }

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, not an
// error.
std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(ZONAR_FIXTURES) + "/audio/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SetUp stops right after Init, before any frame, so that tests can watch the entry states; those
// that need the menu call ToMenu. Press only sets input for the next Frame, while ClickEntry runs
// the frame itself.
class TitleTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    ClearInput();
    // The two pieces differ in name, and the music tests look for that name in storyBgm.path.
    dir.Write("SOUND/BGM/title.ogg", FixtureBytes("short.ogg"));
    dir.Write("SOUND/BGM/gallery.ogg", FixtureBytes("long.ogg"));
    testsupport::WriteMinimalGame(dir, "タイトル単体",
                                  {{"SCP\\startup.scp", testsupport::GameText("$[1] = 7\n")}});
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    sound = audio::CreateSilentDevice();
    ASSERT_NE(sound, nullptr);
    storyBgm.SetDevice(sound.get());
    adv = std::make_unique<CADV>(theApp);
    adv->Init(nullptr);
  }
  void TearDown() override {
    // The screens are destroyed before the music stops, and the device is detached last because
    // storyBgm outlives the fixture that owns it.
    adv.reset();
    storyBgm.Stop();
    storyBgm.SetDevice(nullptr);
    ClearInput();
    // theApp is shared by all tests, so a quit asked for in one must not reach the next.
    theApp.quitRequested = false;
    PersistTest::TearDown();
  }
  // Starts again in a game whose system archive also holds `entries`.
  void Restart(std::vector<std::pair<std::string, std::string>> entries) {
    // The old CADV goes before the game's files are replaced and the archive is opened again.
    adv.reset();
    // The list was passed by value, so adding the start script leaves the caller's copy alone.
    // Every restarted game can therefore begin a new story.
    entries.emplace_back("SCP\\startup.scp", testsupport::GameText("$[1] = 7\n"));
    testsupport::WriteMinimalGame(dir, "タイトル単体", entries);
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    // Clearing before construction and Init keeps what they log about the title menu file, which
    // tests look for straight after Restart.
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
    adv->Init(nullptr);
  }
  static void ClearInput() { testsupport::ClearEngineInput(); }
  // Sets both the held state and the press. Nothing happens until the next Frame, which also
  // clears them.
  static void Press(int key) { theInput.keyHeld[key] = 0x80, theInput.keyPressed[key] = 1; }
  void Frame() {
    adv->Frame(16);
    ClearInput();
  }
  // From start-up through the opening and the entry state into the menu.
  void ToMenu() {
    Frame();  // opening -> title, entry state -> kEntryDone
    Frame();  // kEntryDone -> kMenu, the music starts
    ASSERT_EQ(adv->title.titleState, TitleState::kMenu);
  }
  void ClickEntry(int entry) {
    theApp.cursorPos[0] = 100;
    // Entry 1 gives y = 224 + 36 + 12 = 272, inside its span from 260 to 292; x = 100 lies between
    // 32 and 288.
    theApp.cursorPos[1] = EntryY(entry);
    theApp.leftClick = true;
    Frame();
  }

  std::unique_ptr<audio::Device> sound;
  std::unique_ptr<CADV> adv;
};

TEST_F(TitleTest, EntryStatesOnlySkipToTwenty) {
  const struct {
    const char* what;
    int key;
    bool left, right;
  } cases[] = {
      {"nothing", 0, false, false},     {"Decide key", kSpace, false, false},
      {"Cancel key", kX, false, false}, {"left click", 0, true, false},
      {"right click", 0, false, true},
  };
  for (const auto& c : cases) {
    // Scene and state are put back by hand, because the case before has ended in the menu.
    adv->scene = CADV::SCENE_TITLE;
    adv->title.titleState = TitleState::kEntering;
    // Zero stands for no key and must not be passed on, since Press would set the flags of key 0.
    if (c.key != 0) Press(c.key);
    theApp.leftClick = c.left;
    theApp.rightClick = c.right;
    Frame();
    EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone) << c.what;
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE) << c.what;
    // This frame has no input, as the last one cleared it. Had the press or click been remembered,
    // the title would go past the menu here.
    Frame();
    EXPECT_EQ(adv->title.titleState, TitleState::kMenu)
        << c.what << ": the menu follows, nothing was chosen";
    // The first case starts the music; later ones may find it still playing, which is equally
    // right.
    EXPECT_TRUE(storyBgm.IsPlaying()) << c.what;
  }
}

TEST_F(TitleTest, DimmedEntriesCannotBeHoveredOrChosen) {
  ToMenu();
  for (int entry = 1; entry <= 4; ++entry) {
    ClickEntry(entry);
    // ClickEntry hovers and clicks in the same frame, so a selection of 0 rules out both.
    EXPECT_EQ(adv->title.titleSelection, 0) << entry;
    EXPECT_EQ(adv->title.titleState, TitleState::kMenu) << entry;
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE) << entry;
    EXPECT_FALSE(adv->confirmOpen) << entry;
  }
}

TEST_F(TitleTest, ActiveEntriesAct) {
  ToMenu();
  ClickEntry(5);
  EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
  EXPECT_EQ(adv->optionReturnScene, CADV::SCENE_TITLE);

  // The option screen has taken over the scene, so the title is put back directly to try the next
  // entry.
  adv->scene = CADV::SCENE_TITLE;
  ClickEntry(6);
  EXPECT_TRUE(adv->confirmOpen);
  // False marks the question as the one about quitting, not the one about going back to the title.
  EXPECT_FALSE(adv->dialog.confirmReturnToTitle);
  // The dialog opens on choice 1; choice 0 is the one that goes through with the question, as the
  // return to the title below shows.
  EXPECT_EQ(adv->dialog.confirmChoice, 1);
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
}

TEST_F(TitleTest, DecideActsOnTheEntryLastHovered) {
  ToMenu();
  theApp.cursorPos[0] = 100;
  theApp.cursorPos[1] = EntryY(6);
  Frame();  // hover only
  // The selection outlives the hover: it is still 6 when the key is pressed with the cursor
  // elsewhere.
  EXPECT_EQ(adv->title.titleSelection, 6);
  theApp.cursorPos[1] = 10;  // away from every entry
  Press(kSpace);
  Frame();
  EXPECT_TRUE(adv->confirmOpen);
}

TEST_F(TitleTest, DecideWithNothingHoveredFadesIntoTheStory) {
  ToMenu();
  Press(kSpace);
  Frame();
  ASSERT_EQ(adv->title.titleState, TitleState::kFadeToStory);
  // 0.512 per millisecond: past 256 after 32 frames of 16 ms, not before.
  for (int i = 0; i < 31; ++i) Frame();
  // The frame with the key only starts the fade. After 31 more it stands at 31 x 16 x 0.512, about
  // 254; the 32nd brings it to about 262.
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_FALSE(adv->specialScenario);
  EXPECT_EQ(adv->replayOrigin, 6);
  EXPECT_EQ(adv->script.GetName(), "SCP\\startup.scp");
}

TEST_F(TitleTest, BoundEntryIsChosenAndOpensItsSpecialScenario) {
  Restart({{"CONFIG\\TITLEMENU.TXT", testsupport::GameText("1,SPECIAL02\n")},
           {"SCP\\special02.scp", testsupport::GameText("$[1] = 9\n")}});
  ToMenu();
  theApp.cursorPos[0] = 100;
  theApp.cursorPos[1] = EntryY(1);
  Frame();  // hovered
  EXPECT_EQ(adv->title.titleSelection, 1);
  ClickEntry(1);
  ASSERT_EQ(adv->title.titleState, TitleState::kFadeToSpecial);
  // Counted from zero: SPECIAL02 is number 1, while the log line below prints it as 2.
  EXPECT_EQ(adv->title.specialNumber, 1);
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->script.GetName(), "SCP\\special02.scp");
  EXPECT_TRUE(adv->specialScenario);
  EXPECT_EQ(adv->replayOrigin, 6);
  EXPECT_TRUE(Logged("special scenario 2: SCP\\special02.scp"));

  // Back at the title the binding still holds, and Decide acts on the entry
  // last hovered.
  adv->ReturnToTitle();
  // The return leaves the title in an entry state, so the same two frames as at start-up lead to
  // the menu.
  ToMenu();
  theApp.cursorPos[1] = 10;
  Press(kSpace);
  Frame();
  // The key finds entry 1 again, so the selection has survived the story and the return.
  EXPECT_EQ(adv->title.titleState, TitleState::kFadeToSpecial);
}

TEST_F(TitleTest, FunctionKeyOpensItsSpecialScenarioOnlyFromTheMenu) {
  Restart({{"CONFIG\\TITLEMENU.TXT", testsupport::GameText("F3,SPECIAL01 F12,SPECIAL01\n")},
           {"SCP\\special01.scp", testsupport::GameText("$[1] = 9\n")}});
  // Skips the opening by hand, so that F3 meets the title while it is still in an entry state.
  adv->scene = CADV::SCENE_TITLE;
  Press(kF3);
  Frame();  // an entry state: the key does nothing
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
  Frame();
  ASSERT_EQ(adv->title.titleState, TitleState::kMenu);

  Press(kF1);  // bound to nothing
  Frame();
  EXPECT_EQ(adv->title.titleState, TitleState::kMenu);

  adv->RequestQuit();
  Press(kF3);
  Frame();  // the quit question is open
  EXPECT_EQ(adv->title.titleState, TitleState::kMenu);
  // Closes the question without answering it, so the next key reaches the menu again.
  adv->confirmOpen = false;

  Press(kF12);
  Frame();
  ASSERT_EQ(adv->title.titleState, TitleState::kFadeToSpecial);
  // SPECIAL01 is number 0, so zero here is a real scenario and does not mean none.
  EXPECT_EQ(adv->title.specialNumber, 0);
  EXPECT_EQ(adv->title.titleSelection, 0) << "a key moves no selection";
  // The whole fade takes 32 frames of 16 ms, the same pace as for the story.
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->script.GetName(), "SCP\\special01.scp");
  EXPECT_TRUE(adv->specialScenario);
}

TEST_F(TitleTest, WhatCannotOpenStaysInert) {
  // The galleries and modes have no screens; SPECIAL05 has no script.
  Restart({{"CONFIG\\TITLEMENU.TXT",
            testsupport::GameText("2,CGMODE\n3,OMOIDEMODE\n4,SOUNDMODE\n1,SPECIAL05\n"
                                  "F5,MOVIEMODE\nF6,SPECIAL05\n")}});
  // No frame has run since Restart, so this is reported while CADV is built or initialised, not
  // when the entry is chosen.
  EXPECT_TRUE(Logged("CONFIG\\TITLEMENU.TXT: entry 2 names CGMODE, which has no screen here"));
  EXPECT_TRUE(Logged("CONFIG\\TITLEMENU.TXT: key F5 names MOVIEMODE, which has no screen here"));
  ToMenu();
  for (int entry = 1; entry <= 4; ++entry) {
    ClickEntry(entry);
    EXPECT_EQ(adv->title.titleSelection, 0) << entry;
    EXPECT_EQ(adv->title.titleState, TitleState::kMenu) << entry;
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE) << entry;
  }
  // The function keys get the same check as the entries: a binding that cannot open leaves the
  // menu as it was.
  for (int key : {kF5, kF6}) {
    Press(key);
    Frame();
    EXPECT_EQ(adv->title.titleState, TitleState::kMenu) << key;
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE) << key;
  }
}

TEST_F(TitleTest, MusicThatStillPlaysIsKeptAtStateTwenty) {
  ToMenu();
  ASSERT_TRUE(storyBgm.IsPlaying());
  // Another piece playing, as when a gallery closes back to the title.
  storyBgm.Stop();
  // Open reports success with 0, whereas Play returns true.
  ASSERT_EQ(storyBgm.Open("SOUND\\BGM\\gallery.ogg"), 0);
  ASSERT_TRUE(storyBgm.Play(true));
  // Going back to this state repeats the step that starts the title's music. It must find
  // gallery.ogg playing and leave it alone.
  adv->title.titleState = TitleState::kEntryDone;
  Frame();
  EXPECT_EQ(adv->title.titleState, TitleState::kMenu);
  EXPECT_TRUE(storyBgm.IsPlaying());
  EXPECT_NE(storyBgm.path.find("gallery.ogg"), std::string::npos) << storyBgm.path;
}

TEST_F(TitleTest, ReturnToTitleFromTheStoryStartsTheTitleMusic) {
  adv->StartNewStory("SCP\\startup.scp");
  // Left showing buffer 1 in the middle of a cross-fade: the title picture
  // goes into buffer 0 and must be what shows.
  adv->background.current = 1;
  adv->background.fadeActive = true;
  adv->RequestReturnToTitle();
  // Picks the choice that accepts the return, so the Decide key below confirms it.
  adv->dialog.confirmChoice = 0;
  Press(kSpace);
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
  // One frame both answers the question and runs the title's entry state; the music follows only
  // in the next.
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
  EXPECT_FALSE(adv->confirmOpen);
  EXPECT_EQ(adv->background.current, 0);
  EXPECT_FALSE(adv->background.fadeActive);
  EXPECT_EQ(adv->background.buffers[0].lastName, "SYSTEM\\TITLE\\title.png");
  Frame();
  EXPECT_EQ(adv->title.titleState, TitleState::kMenu);
  EXPECT_TRUE(storyBgm.IsPlaying());
  EXPECT_NE(storyBgm.path.find("title.ogg"), std::string::npos) << storyBgm.path;
}

TEST_F(TitleTest, NewStoryStartsFromBlankLayersAndAClosedWindow) {
  // Both kinds of story must reset the same things, and only specialScenario may differ.
  const struct { bool special; } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    // Every value set from here to the call is the opposite of what is expected after it, so a
    // field that StartNewStory forgets fails the test. They are set again for the second case
    // because the first call has reset them.
    adv->background.buffers[1].lastName = "BG\\old.png";
    adv->characters[2].buffers[1].lastName = "CHR\\old.png";
    adv->characters[1].visible = true;
    adv->background.fadeActive = true;
    adv->inGameMenuOpen = true;
    adv->windowHiddenByScript = false;
    adv->windowAlpha = 0.0f;
    adv->autoMode = adv->skipMode = true;
    adv->replayOrigin = 8;
    adv->rollbackEnabled = false;
    EXPECT_TRUE(adv->StartNewStory("SCP\\startup.scp", c.special));
    EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
    EXPECT_EQ(adv->scriptState, 0);
    EXPECT_EQ(adv->specialScenario, c.special);
    for (const TiledPicture& b : adv->background.buffers) EXPECT_TRUE(b.lastName.empty());
    for (const CharacterSlot& slot : adv->characters) {
      EXPECT_FALSE(slot.visible);
      for (const TiledPicture& b : slot.buffers) EXPECT_TRUE(b.lastName.empty());
    }
    EXPECT_FALSE(adv->background.fadeActive);
    EXPECT_FALSE(adv->inGameMenuOpen);
    // The window is closed through this flag while its alpha is full, so the two must be checked
    // apart.
    EXPECT_TRUE(adv->windowHiddenByScript);
    EXPECT_EQ(adv->windowAlpha, 255.0f);
    EXPECT_FALSE(adv->autoMode);
    EXPECT_FALSE(adv->skipMode);
    EXPECT_EQ(adv->replayOrigin, 6);
    EXPECT_TRUE(adv->rollbackEnabled);
  }
}

}  // namespace
