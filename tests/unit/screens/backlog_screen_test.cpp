// The backlog screen in process, frame by frame through the scene
// controller: when it opens, paging and closing with the message window put
// back, what "@rollback_off" hides, and the jump back to an entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/FakeEngineHost.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace {

std::string S(const char* utf8) { return text::Utf8ToSjis(utf8); }

// Two messages that go on by themselves, then one that waits for a click.
constexpr const char* kThreeMessages =
    "@def_text\n{\n1 ミナト 0F0F on\n}\n@textwindow_fast show\n"
    "@bg_load BG\\one.png\n@bg_change 0\n$[1] = 1\n"
    "@text,1\n{\nいちばん\n},nowait\n"
    "@bg_load BG\\two.png\n@bg_change 0\n$[1] = 2\n@rollback_off\n"
    "@text,0\n{\nにばん\n},nowait\n"
    "@rollback_on\n$[1] = 3\n"
    "@text,0\n{\nさんばん\nまだつづく\n}\n@wait 100000\n";

class BacklogScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    systemRecord.textSpeed = 7;
    ClearLog();
    ASSERT_TRUE(testsupport::WriteArchive(
        dir / "bg.pkd", {{"BG\\one.png", testsupport::SolidPng(800, 600, 0xFF102030)},
                         {"BG\\two.png", testsupport::SolidPng(800, 600, 0xFF405060)}}));
    ASSERT_TRUE(bgArchive.Open(dir / "bg.pkd"));
    adv = std::make_unique<CADV>(host);
    adv->InitLayers();
    adv->engineReady = true;
  }
  void TearDown() override {
    adv.reset();
    systemArchive = PackArchive();
    bgArchive = PackArchive();
    os::SetGameDir(previousGameDir);
  }
  void Start(const std::string& utf8) {
    ASSERT_TRUE(testsupport::WriteArchive(dir / "system.pkd",
                                          {{"SCP\\b.scp", testsupport::GameText(utf8)}}));
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    adv->StartNewStory("SCP\\b.scp");
    Frames(30);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      adv->Frame(16);
      // Presses and clicks last one frame, as the input's poll has them.
      host.mouse.leftClick = host.mouse.rightClick = false;
      host.triggered = {};
      for (uint8_t& k : host.input.keyPressed) k = 0;
      host.input.ClearWheel();
    }
  }
  void Key(int code) {
    host.input.keyPressed[code] = 1;
    Frames(1);
  }
  void ClickAt(int x, int y) {
    host.mouse.x = x;
    host.mouse.y = y;
    Frames(1);
    host.mouse.leftClick = true;
    Frames(1);
  }
  // Opens the backlog and waits for the buttons to rest.
  void Open() {
    Key(0xC9);
    ASSERT_EQ(adv->scene, CADV::SCENE_BACKLOG);
    Frames(30);
    ASSERT_EQ(adv->backlogScreen.slideState, 0);
  }
  std::string Line(int i) const { return adv->textbox.lines[i]; }

  testsupport::TempDir dir;
  std::string previousGameDir;
  testsupport::FakeEngineHost host;
  std::unique_ptr<CADV> adv;
};

TEST_F(BacklogScreenTest, OneMessageIsNotEnoughAndTwoOpenOnTheFirst) {
  Start("@textwindow_fast show\n@text,0\n{\nひとつ\n}\n@wait 100000\n");
  ASSERT_EQ(adv->backlog.backlogCount, 1);
  Key(0xC9);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);

  adv->backlog.BackLog_Clear();  // a new story keeps the entries; here they would count
  Start(
      "@textwindow_fast show\n@text,0\n{\nひとつ\n},nowait\n@text,0\n{\nふたつ\n}\n"
      "@wait 100000\n");
  ASSERT_EQ(adv->backlog.backlogCount, 2);
  Key(0x49);  // numeric-pad 9
  ASSERT_EQ(adv->scene, CADV::SCENE_BACKLOG);
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 0);
  EXPECT_EQ(Line(0), S("ひとつ"));
  EXPECT_EQ(adv->textbox.color, 0xFFF0);
  EXPECT_EQ(adv->textbox.cursorLine, -1);  // shown whole at once
  // Page Down on the newest entry closes at once.
  Key(0xD1);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(Line(0), S("ふたつ"));
}

TEST_F(BacklogScreenTest, ClosingPutsTheWindowBackAsFarAsItHadPrinted) {
  Start(kThreeMessages);
  ASSERT_EQ(adv->backlog.backlogCount, 3);
  // The third message half printed: slow text from here on.
  systemRecord.textSpeed = 0;
  adv->textbox.Step(-1);
  adv->textbox.SetColor(0x0F0F);
  adv->textbox.SetLine(0, S("さんばん"));
  adv->textbox.Step(0);
  adv->textbox.Step(0);
  const int printed = adv->textbox.glyphCount;
  ASSERT_EQ(printed, 2);

  Open();
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 1);
  EXPECT_EQ(Line(0), S("にばん"));
  EXPECT_FALSE(adv->textbox.IsNameShown());
  host.input.wheelUp = true;  // back to the first, which has its plate
  Frames(1);
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 0);
  EXPECT_EQ(Line(0), S("いちばん"));
  EXPECT_TRUE(adv->textbox.IsNameShown());
  EXPECT_EQ(adv->textbox.name, S("ミナト"));

  host.mouse.rightClick = true;  // Cancel closes
  Frames(1);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(Line(0), S("さんばん"));
  EXPECT_EQ(adv->textbox.color, 0x0F0F);
  EXPECT_EQ(adv->textbox.glyphCount, printed);
}

TEST_F(BacklogScreenTest, DownArrowStopsAtTheNewestAndTheWheelClosesThere) {
  Start(kThreeMessages);
  Open();
  ASSERT_EQ(adv->backlogScreen.backlogIndex, 1);
  ClickAt(764, 537);  // the down arrow
  EXPECT_EQ(adv->scene, CADV::SCENE_BACKLOG);
  EXPECT_EQ(adv->backlogScreen.selectedItem, BacklogState::kDown);
  ClickAt(764, 450);  // the up arrow
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 0);
  ClickAt(764, 537);
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 1);
  host.input.wheelDown = true;
  Frames(1);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
}

TEST_F(BacklogScreenTest, DraggingOnTheTrackPicksTheEntryUnderTheCursor) {
  Start(kThreeMessages);
  Open();
  ASSERT_EQ(adv->backlogScreen.backlogIndex, 1);
  host.mouse.x = 765;
  host.mouse.y = 470;
  Frames(1);
  EXPECT_TRUE(adv->backlogScreen.dragging);  // over the track, not yet held
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 1);
  host.HoldMouse(true);
  Frames(1);
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 0);
  EXPECT_EQ(Line(0), S("いちばん"));
  host.mouse.y = 525;  // 63 / 2 = 31 pixels an entry
  Frames(1);
  EXPECT_EQ(adv->backlogScreen.backlogIndex, 1);
  host.HoldMouse(false);
  host.mouse.x = 700;  // off the track
  Frames(1);
  EXPECT_FALSE(adv->backlogScreen.dragging);
  EXPECT_EQ(adv->scene, CADV::SCENE_BACKLOG);
}

TEST_F(BacklogScreenTest, AnEntryRecordedUnderRollbackOffOffersNoJump) {
  Start(kThreeMessages);
  Open();
  ASSERT_EQ(adv->backlogScreen.backlogIndex, 1);  // "@rollback_off" was in force
  EXPECT_FALSE(adv->BackLog_JumpAllowed());
  host.triggered[ACTION_LEFT] = true;
  Frames(1);
  EXPECT_EQ(adv->backlogScreen.selectedItem, BacklogState::kReturn);
  ClickAt(640, 580);  // where the jump button would be
  EXPECT_EQ(adv->scene, CADV::SCENE_BACKLOG);
  EXPECT_EQ(adv->LocalVar(1), 3);
  // The first entry offers it; the keyboard can select it there.
  Key(0xC9);
  EXPECT_TRUE(adv->BackLog_JumpAllowed());
  host.triggered[ACTION_LEFT] = true;
  Frames(1);
  EXPECT_EQ(adv->backlogScreen.selectedItem, BacklogState::kJump);
}

TEST_F(BacklogScreenTest, JumpBringsBackTheEarlierMessageAndEmptiesTheBacklog) {
  Start(kThreeMessages);
  Open();
  Key(0xC9);
  ASSERT_EQ(adv->backlogScreen.backlogIndex, 0);
  ASSERT_EQ(adv->LocalVar(1), 3);
  ClickAt(640, 580);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->LocalVar(1), 1);
  const TiledPicture& shown = adv->background.buffers[adv->background.current];
  EXPECT_EQ(shown.lastName, "BG\\one.png");
  // The live setting stays as it was; the backlog starts again from the
  // message jumped to.
  EXPECT_TRUE(adv->rollbackEnabled);
  Frames(1);
  EXPECT_EQ(adv->backlog.backlogCount, 1);
  EXPECT_EQ(Line(0), S("いちばん"));
  Key(0xC9);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);  // one message is not enough
}

}  // namespace
