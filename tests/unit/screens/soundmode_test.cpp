// The sound mode in-process: opened from the title, its bar of buttons
// driving the music, the Decide button on what was hovered last, and the
// ways back to the title.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "input/CInput.h"
#include "platform/audio/AudioDevice.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "screens/CADV.h"
#include "support/EngineInput.h"
#include "support/GameDir.h"
#include "unit/saved/PersistTestDir.h"

namespace {

constexpr int kSpace = 0x39, kX = 0x2D;  // the Decide and Cancel keys

// Points inside the bar's buttons and the close button.
struct Point {
  // Client coordinates in the same space as theApp.cursorPos, which At copies them into unchanged.
  int x, y;
};
constexpr Point kPrevious = {288, 556}, kPlay = {352, 556}, kStop = {448, 556}, kNext = {508, 556},
                kClose = {748, 548}, kNowhere = {400, 100};

// Playing returns storyBgm.path, which keeps the backslashes, so the comparison needs this exact
// spelling although SetUp writes the file with forward slashes.
const char* const kTitleMusic = "SOUND\\BGM\\title.ogg";

// Reads the whole file in binary mode. A fixture that cannot be opened yields an empty string
// rather than an error, so the failure shows later, when the music does not play.
std::string FixtureBytes(const std::string& name) {
  std::ifstream in(std::string(ZONAR_FIXTURES) + "/audio/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own game directory, a silent audio device and a CADV already standing in the
// title's menu. The helpers set input first and then run one frame, since Frame wipes the input
// again once the frame has seen it.
class SoundModeTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    testsupport::ClearEngineInput();
    dir.Write("SOUND/BGM/title.ogg", FixtureBytes("long.ogg"));
    // All pieces share the same sound data, so tests tell them apart by path alone. The list below
    // also names missing.ogg, which is deliberately not written here.
    for (const char* name : {"a.ogg", "b.ogg", "c.ogg"}) {
      dir.Write(std::string("SOUND/BGM/") + name, FixtureBytes("long.ogg"));
    }
    sound = audio::CreateSilentDevice();
    ASSERT_NE(sound, nullptr);
    // storyBgm is global and only borrows the device that this fixture owns, so TearDown must
    // detach it before the fixture is destroyed.
    storyBgm.SetDevice(sound.get());
    Start("一,a.ogg\n二,b.ogg\n三,c.ogg\n四,missing.ogg\n");
  }
  void TearDown() override {
    // The order matters: the screens go first, then the music stops while its device is still
    // attached, and only then is the device taken away.
    adv.reset();
    storyBgm.Stop();
    storyBgm.SetDevice(nullptr);
    testsupport::ClearEngineInput();
    PersistTest::TearDown();
  }
  // A game whose title entry 4 opens the sound mode with `list` (none when
  // nullptr), up to the title's menu.
  void Start(const char* list) {
    // Tests call Start again in mid-test, so the old CADV is dropped before the game's files are
    // rewritten and the archive is opened anew.
    adv.reset();
    std::vector<std::pair<std::string, std::string>> entries = {
        {"CONFIG\\TITLEMENU.TXT", testsupport::GameText("4,SOUNDMODE\n")}};
    if (list != nullptr) entries.emplace_back("CONFIG\\SOUNDMODE.TXT", testsupport::GameText(list));
    testsupport::WriteMinimalGame(dir, "サウンドモード単体", entries);
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    // Cleared before CADV is built, so that Lines counts only what this start and the frames after
    // it log.
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
    adv->Init(nullptr);
    Frame();  // opening -> title, entry state -> 20
    Frame();  // 20 -> the menu, the title music starts
    ASSERT_EQ(adv->title.titleState, TitleState::kMenu);
  }
  void Frame() {
    adv->Frame(16);
    // Clearing after every frame makes a click or key press last exactly one frame.
    testsupport::ClearEngineInput();
  }
  void At(Point p) {
    theApp.cursorPos[0] = p.x;
    theApp.cursorPos[1] = p.y;
  }
  void Click(Point p) {
    At(p);
    theApp.leftClick = true;
    Frame();
  }
  void Press(int key) {
    theInput.keyHeld[key] = 0x80;
    theInput.keyPressed[key] = 1;
    Frame();
  }
  // Chooses title entry 4; the next frame opens the sound mode.
  void Open() {
    // For entry 4 this gives y = 224 + 144 + 12 = 380.
    At({100, 224 + 36 * 4 + 12});
    theApp.leftClick = true;
    Frame();
    ASSERT_EQ(adv->title.titleState, TitleState::kSoundMode);
    Frame();
    ASSERT_EQ(adv->scene, CADV::SCENE_SOUNDMODE);
  }
  // The music that plays, "" when none does.
  static std::string Playing() { return storyBgm.IsPlaying() ? storyBgm.path : ""; }
  static int Lines(const std::string& part) {
    int n = 0;
    // Each comparison adds 0 or 1, so a line that holds the text twice still counts once.
    for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos;
    return n;
  }

  std::unique_ptr<audio::Device> sound;
  std::unique_ptr<CADV> adv;
};

TEST_F(SoundModeTest, TheTitleOpensItAtTheFirstEntryWithTheMusicVolume) {
  // Changed while the title's music already plays. The volume expected below is the table's value
  // for step 3 plus one.
  systemRecord.musicEnabled = 1;
  systemRecord.musicVolume = 3;
  adv->soundMode.soundEntry = 2;  // as left by an earlier visit
  Open();
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
  EXPECT_EQ(adv->replayOrigin, CADV::SCENE_TITLE);
  EXPECT_EQ(adv->soundMode.soundEntry, 0);
  // The entry whose file is missing counts too: the list is not checked against the files.
  EXPECT_EQ(adv->soundMode.list.count, 4);
  EXPECT_EQ(storyBgm.volume.load(), static_cast<float>(kMusicVolumeTable[3] + 1));
  EXPECT_EQ(Playing(), kTitleMusic) << "the title's music goes on until something else plays";
}

TEST_F(SoundModeTest, TheBarDrivesTheMusic) {
  Open();
  // The rows form one sequence: each starts from the entry and the music that the row before it
  // left, so their order cannot change.
  const struct {
    const char* what;
    Point button;
    int entry;
    const char* playing;  // "" for silence
  } steps[] = {
      {"play gives the title's music way", kPlay, 0, "SOUND\\BGM\\a.ogg"},
      {"next while playing switches", kNext, 1, "SOUND\\BGM\\b.ogg"},
      {"previous while playing switches", kPrevious, 0, "SOUND\\BGM\\a.ogg"},
      {"previous from the first wraps to the last, whose file is missing", kPrevious, 3, ""},
      {"next from the last wraps to the first and starts nothing", kNext, 0, ""},
      {"next while silent only moves", kNext, 1, ""},
      {"play", kPlay, 1, "SOUND\\BGM\\b.ogg"},
      {"play again keeps the entry's music", kPlay, 1, "SOUND\\BGM\\b.ogg"},
      {"stop", kStop, 1, ""},
      {"stop while silent", kStop, 1, ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    Click(s.button);
    EXPECT_EQ(adv->scene, CADV::SCENE_SOUNDMODE);
    EXPECT_EQ(adv->soundMode.soundEntry, s.entry);
    EXPECT_EQ(Playing(), s.playing);
  }
  // Only the step from entry 0 back to 3 tries this file. It leaves silence, and the next steps
  // merely move.
  EXPECT_EQ(Lines("sound mode: SOUND\\BGM\\missing.ogg cannot be played"), 1);
  // The two are the switch from a.ogg and the first play after the silence.
  EXPECT_EQ(Lines("sound mode plays SOUND\\BGM\\b.ogg"), 2) << "the second play restarted nothing";
}

TEST_F(SoundModeTest, TheDecideButtonActsOnWhatWasHoveredLast) {
  Open();
  Press(kSpace);  // nothing hovered yet: the previous button
  EXPECT_EQ(adv->soundMode.soundEntry, 3);
  EXPECT_EQ(Playing(), "") << "the title's music gave way to the last entry's, which is missing";
  // One frame over the next button is enough for it to be remembered after the cursor has left.
  At(kNext);
  Frame();
  At(kNowhere);
  Frame();
  EXPECT_EQ(adv->soundMode.soundEntry, 3) << "hovering alone does nothing";
  Click(kNowhere);
  EXPECT_EQ(adv->soundMode.soundEntry, 3) << "a click on nothing does nothing";
  // Each press acts as the next button: from 3 the selection wraps to 0, then goes on to 1.
  Press(kSpace);
  Press(kSpace);
  EXPECT_EQ(adv->soundMode.soundEntry, 1);
  EXPECT_EQ(Playing(), "") << "moving the selection while silent starts nothing";
}

TEST_F(SoundModeTest, AnOpenDialogHoldsTheScreen) {
  Open();
  adv->RequestQuit();
  // Without the dialog this click would move to entry 1, and the Cancel key would leave for the
  // title.
  Click(kNext);
  Press(kX);
  EXPECT_EQ(adv->scene, CADV::SCENE_SOUNDMODE);
  EXPECT_EQ(adv->soundMode.soundEntry, 0);
  EXPECT_EQ(adv->soundMode.soundHoveredButton, SoundModeState::kPrevious) << "no hover either";
}

TEST_F(SoundModeTest, LeavingStopsTheMusicAndTheTitleStartsItsOwn) {
  // A key of 0 means that no key is pressed. The right click is made over the play button to show
  // that it leaves wherever the cursor is.
  const struct {
    const char* what;
    bool rightClick;
    int key;
    Point at;
  } ways[] = {
      {"close button", false, 0, kClose},
      {"right click", true, 0, kPlay},
      {"Cancel key", false, kX, kNowhere},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    Start("一,a.ogg\n");
    Open();
    Click(kPlay);
    ASSERT_EQ(Playing(), "SOUND\\BGM\\a.ogg");
    At(w.at);
    // Only the close button's row, with neither a key nor a right click, uses the left button.
    theApp.leftClick = w.key == 0 && !w.rightClick;
    theApp.rightClick = w.rightClick;
    if (w.key != 0)
      Press(w.key);
    else
      Frame();
    // The title is drawn in the same frame, in state 20: its music starts.
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
    EXPECT_EQ(adv->title.titleState, TitleState::kMenu);
    EXPECT_EQ(Playing(), kTitleMusic);
    EXPECT_EQ(adv->blackSprite.alpha[0], 255);
  }
}

TEST_F(SoundModeTest, WithoutAListNothingPlaysAndTheScreenStillCloses) {
  Start(nullptr);
  EXPECT_EQ(Lines(text::J("コンフィグファイル CONFIG\\SOUNDMODE.TXT の読み込みに失敗しました")), 0)
      << "read when the screen first opens";
  Open();
  EXPECT_EQ(Lines(text::J("コンフィグファイル CONFIG\\SOUNDMODE.TXT の読み込みに失敗しました")), 1);
  // With an empty list, previous and next have nowhere to wrap to and the entry stays 0. Stop
  // comes last, so silence is what must remain.
  for (Point p : {kPrevious, kNext, kPlay, kStop}) Click(p);
  EXPECT_EQ(adv->soundMode.soundEntry, 0);
  EXPECT_EQ(Playing(), "") << "stop silenced the title's music; nothing else played";
  Click(kClose);
  EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
  EXPECT_EQ(Playing(), kTitleMusic);
}

}  // namespace
