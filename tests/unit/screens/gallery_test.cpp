// The CG and memories galleries in-process: what can be chosen, how many
// pages there are, which replay a cell starts and how the replay sets the
// story up, "#cg_quit" and the end of a replay, closing, and the dialog
// that holds a gallery's input.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "screens/CADV.h"
#include "support/EngineInput.h"
#include "support/GameDir.h"
#include "unit/saved/PersistTestDir.h"

namespace {

constexpr int kSpace = 0x39;  // the Decide key

// The CG list: thumbnail 0 is "one"; thumbnail 1 has three CGs; 2 to 10
// (eleven in all) one each. CG numbers: one 0, two 1, two_b 2, two_c 3,
// then t2 4 ... t10 12.
std::string CgModeText() {
  std::string text = "one\ntwo,two_b,two_c\n";
  for (int t = 2; t < 11; ++t) {
    char line[8];
    std::snprintf(line, sizeof line, "t%d\n", t);
    text += line;
  }
  return text;
}

class GalleryTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    testsupport::ClearEngineInput();
    Start({});
  }
  void TearDown() override {
    adv.reset();
    testsupport::ClearEngineInput();
    PersistTest::TearDown();
  }
  // A game whose system archive holds the two lists and `entries`.
  void Start(std::vector<std::pair<std::string, std::string>> entries,
             const std::string& omoide = "8,4\n") {
    adv.reset();
    entries.emplace_back("CONFIG\\CGMODE.TXT", testsupport::GameText(CgModeText()));
    entries.emplace_back("CONFIG\\OMOIDEMODE.TXT", testsupport::GameText(omoide));
    testsupport::WriteMinimalGame(dir, "ギャラリー単体", entries);
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
    adv->Init(nullptr);
  }
  void Frame() {
    adv->Frame(16);
    testsupport::ClearEngineInput();
  }
  void Open(int titleState) {
    adv->scene = CADV::SCENE_TITLE;
    adv->title.titleState = titleState;
    Frame();
  }
  void ClickAt(int x, int y) {
    theApp.cursorPos[0] = x;
    theApp.cursorPos[1] = y;
    theApp.leftClick = true;
    Frame();
  }
  // Cell k of the page, and page button i.
  void ClickCell(int k) { ClickAt(53 + 177 * (k % 4) + 80, 144 + 135 * (k / 4) + 60); }
  void ClickPage(int i) { ClickAt(608 + 32 * i + 12, 520); }

  std::unique_ptr<CADV> adv;
};

TEST_F(GalleryTest, TheTitleStatesOpenTheGalleriesWithTheListsReadAtStartUp) {
  EXPECT_EQ(adv->cgList.size(), 13u);
  EXPECT_EQ(adv->cgList[1], "two");
  Open(TitleState::kCgMode);
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
  EXPECT_EQ(adv->replayOrigin, CADV::SCENE_TITLE);
  Open(TitleState::kOmoideMode);
  EXPECT_EQ(adv->scene, CADV::SCENE_OMOIDEMODE);
}

TEST_F(GalleryTest, AnUnseenFirstCgKeepsTheThumbnailShutButItsCaptionCounts) {
  // The later two CGs of thumbnail 1 have been shown, not its first.
  ASSERT_TRUE(GalleryData_SetCg(2));
  ASSERT_TRUE(GalleryData_SetCg(3));
  Open(TitleState::kCgMode);
  EXPECT_EQ(adv->cgMode.captions[0], "0/1");
  EXPECT_EQ(adv->cgMode.captions[1], "2/3");
  EXPECT_EQ(adv->cgMode.captions[2], "0/1");
  ClickCell(1);
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  EXPECT_NE(adv->cgMode.hoveredItem, GalleryPageState::kItemThumbnail);
  // Decide by key on the last thing hovered chooses nothing either.
  theInput.keyHeld[kSpace] = 0x80, theInput.keyPressed[kSpace] = 1;
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);

  ASSERT_TRUE(GalleryData_SetCg(1));
  Open(TitleState::kCgMode);
  EXPECT_EQ(adv->cgMode.captions[1], "3/3");
  ClickCell(1);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->script.GetName(), "SCP\\CG\\02.scp");
}

TEST_F(GalleryTest, ElevenThumbnailsMakeTwoPagesAndThe11thStartsReplay11) {
  ASSERT_TRUE(GalleryData_SetCg(0));
  ASSERT_TRUE(GalleryData_SetCg(12));  // t10, thumbnail 10: page 2, cell 0
  Open(TitleState::kCgMode);
  ClickPage(2);  // no third page
  EXPECT_EQ(adv->cgMode.page, 0);
  ClickPage(1);
  EXPECT_EQ(adv->cgMode.page, 1);
  ClickCell(1);  // no twelfth thumbnail
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  ClickCell(0);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->script.GetName(), "SCP\\CG\\11.scp");
  EXPECT_TRUE(Logged("CG replay: SCP\\CG\\11.scp"));

  Open(TitleState::kCgMode);  // page 1 again
  EXPECT_EQ(adv->cgMode.page, 0);
  ClickCell(0);
  EXPECT_EQ(adv->script.GetName(), "SCP\\CG\\01.scp");
}

TEST_F(GalleryTest, ACgReplayStartsClean) {
  Start({{"SCP\\CG\\01.scp", testsupport::GameText("@wait 100000\n")}});
  ASSERT_TRUE(GalleryData_SetCg(0));
  adv->specialScenario = true;
  adv->autoMode = adv->skipMode = true;
  adv->characters[1].visible = true;
  adv->background.buffers[0].lastName = "BG\\old.png";
  theApp.RestoreCaptureCounters({1234, 0, 0, 3});
  Open(TitleState::kCgMode);
  ClickCell(0);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->replayOrigin, CADV::SCENE_CGMODE);
  EXPECT_FALSE(adv->specialScenario);
  EXPECT_FALSE(adv->autoMode);
  EXPECT_FALSE(adv->skipMode);
  EXPECT_FALSE(adv->characters[1].visible);
  EXPECT_TRUE(adv->windowHiddenByScript);
  EXPECT_EQ(adv->background.buffers[0].lastName, "");
  // A CG replay leaves the action game's score alone; a memory clears it.
  EXPECT_EQ(theApp.GetCaptureCounters().score, 1234);
}

TEST_F(GalleryTest, MemoriesPagesAreTotalOverPerPageAndAReplayClearsTheScore) {
  Start({{"SCP\\OMOIDE\\05.scp", testsupport::GameText("@wait 100000\n")}}, "8,4\n");
  ASSERT_TRUE(GalleryData_SetMemory(5));
  Open(TitleState::kOmoideMode);
  ClickPage(2);  // 8 at 4 a page: two pages, not three
  EXPECT_EQ(adv->omoideMode.page, 0);
  ClickCell(0);  // memory 1, not released
  EXPECT_EQ(adv->scene, CADV::SCENE_OMOIDEMODE);
  ClickPage(1);
  EXPECT_EQ(adv->omoideMode.page, 1);
  theApp.RestoreCaptureCounters({1234, 0, 0, 3});
  adv->characters[0].visible = true;
  ClickCell(0);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->script.GetName(), "SCP\\OMOIDE\\05.scp");
  EXPECT_EQ(adv->replayOrigin, CADV::SCENE_OMOIDEMODE);
  EXPECT_EQ(theApp.GetCaptureCounters().score, 0);
  EXPECT_FALSE(adv->characters[0].visible);
}

TEST_F(GalleryTest, OnePageOfMemoriesHasNoPageButtons) {
  Start({}, "4,4\n");
  Open(TitleState::kOmoideMode);
  adv->omoideMode.page = 0;
  ClickPage(0);
  EXPECT_NE(adv->omoideMode.hoveredItem, GalleryPageState::kItemPageButton);
}

TEST_F(GalleryTest, CgQuitReturnsAtOnceAndTheEndOfAReplayBringsFreshCounts) {
  Start({{"SCP\\CG\\01.scp", testsupport::GameText("#cg_quit\n@bg_load two_b.png\n")},
         {"SCP\\CG\\02.scp", testsupport::GameText("@bg_load TWO_C.png\n")}});
  ASSERT_TRUE(GalleryData_SetCg(0));
  ASSERT_TRUE(GalleryData_SetCg(1));
  Open(TitleState::kCgMode);
  EXPECT_EQ(adv->cgMode.captions[1], "1/3");
  ClickCell(0);
  ASSERT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  EXPECT_TRUE(Logged("#cg_quit: back to the CG gallery"));
  EXPECT_FALSE(GalleryData_CgReleased(2)) << "nothing after #cg_quit ran";

  ClickCell(1);
  ASSERT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  for (int i = 0; i < 5 && adv->scene == CADV::SCENE_SCRIPT; ++i) Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  EXPECT_EQ(adv->replayOrigin, CADV::SCENE_TITLE);
  EXPECT_EQ(adv->title.titleState, TitleState::kEntryDone);
  EXPECT_TRUE(GalleryData_CgReleased(3));
  EXPECT_EQ(adv->cgMode.captions[1], "2/3");
}

TEST_F(GalleryTest, AMissingReplayScriptEndsAtOnce) {
  ASSERT_TRUE(GalleryData_SetMemory(1));
  Open(TitleState::kOmoideMode);
  ClickCell(0);
  ASSERT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_TRUE(Logged("ERROR: Load fail [SCP\\OMOIDE\\01.scp]"));
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_OMOIDEMODE);
}

TEST_F(GalleryTest, CloseAndCancelLeaveForTheTitle) {
  for (const bool viaClose : {true, false}) {
    SCOPED_TRACE(viaClose ? "close button" : "right click");
    Open(TitleState::kCgMode);
    adv->background.current = 1;  // as a replay may leave it
    if (viaClose) {
      ClickAt(750, 550);
    } else {
      theApp.rightClick = true;
      Frame();
    }
    EXPECT_EQ(adv->scene, CADV::SCENE_TITLE);
    EXPECT_EQ(adv->title.titleState, TitleState::kMenu);  // 20 ran in the same frame
    EXPECT_EQ(adv->background.current, 0);
    EXPECT_EQ(adv->background.buffers[0].lastName, "SYSTEM\\TITLE\\title.png");
  }
}

TEST_F(GalleryTest, TheDialogHoldsTheGallerysInput) {
  ASSERT_TRUE(GalleryData_SetCg(0));
  Open(TitleState::kCgMode);
  adv->RequestQuit();
  ClickCell(0);
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  theApp.rightClick = true;  // not a Cancel of the gallery either
  Frame();
  EXPECT_EQ(adv->scene, CADV::SCENE_CGMODE);
  adv->confirmOpen = false;
  ClickCell(0);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
}

}  // namespace
