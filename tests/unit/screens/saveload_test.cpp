// Saving and loading in process, without a device: the slot file's bytes,
// what a load brings back, the files that are refused, and the screen's
// decisions (slot numbers, the overwrite question, the check setting).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/SaveSlots.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/FakeEngineHost.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace {

// Saves and loads a running story in a temporary game directory and checks the result three ways:
// raw little-endian values at fixed offsets of the slot file, the engine state after a load, and
// the screen's reaction to clicks. The fixture packs a script and two pictures into archives,
// opens them and starts the story; a test then calls ToFirstMessage, so that there is a position
// to save. The action game's counters travel through the fake host. systemRecord, the log and the
// archives are global and are set up afresh for each test.
int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

class SaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    // With the check on, saving over a used slot asks first; the screen test switches it off
    // later.
    systemRecord.overwriteCheck = 1;
    ClearLog();
    // Gives a save something of each kind to hold: speaker 1, a background, a character, variables
    // 100 and 5, favourite variable 2 and the comment. The second message is there so that the
    // story can play on past the save.
    const std::string script =
        "@def_text\n{\n1 ミナト 0FF0 on\n}\n"
        "@bg_load BG\\one.png\n@bg_change 0\n@chr_load A,CHR\\a.png\n@chr_swap_screen A\n"
        "@chr_show A\n$[100] = 9\n$[5] = 4\n$FAV[2] = 3\n@SET_COMMENT 港の話\n"
        "@text,1\n{\nあいう\n}\n@text,0\n{\nえ\n}\n";
    ASSERT_TRUE(testsupport::WriteArchive(dir / "system.pkd",
                                          {{"SCP\\s.scp", testsupport::GameText(script)}}));
    ASSERT_TRUE(testsupport::WriteArchive(
        dir / "bg.pkd", {{"BG\\one.png", testsupport::SolidPng(800, 600, 0xFF102030)}}));
    ASSERT_TRUE(testsupport::WriteArchive(
        dir / "chr.pkd", {{"CHR\\a.png", testsupport::SolidPng(512, 600, 0xFFAA0000)}}));
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    ASSERT_TRUE(bgArchive.Open(dir / "bg.pkd"));
    ASSERT_TRUE(chrArchive.Open(dir / "chr.pkd"));
    adv = std::make_unique<CADV>(host);
    adv->InitLayers();
    // Loads its script from systemArchive, so the archives have to be open by now.
    adv->StartNewStory("SCP\\s.scp", true);
  }
  void TearDown() override {
    adv.reset();
    // The archives are globals; empty ones keep the next test from reading this test's files.
    systemArchive = PackArchive();
    bgArchive = PackArchive();
    chrArchive = PackArchive();
    os::SetGameDir(previousGameDir);
  }
  // Runs the dispatcher until the first message shows.
  void ToFirstMessage() {
    // State 1 is a message on show. The limit of 20 turns a script that never gets there into a
    // failure instead of an endless loop.
    for (int i = 0; i < 20 && adv->scriptState != 1; ++i) adv->Script_Exec();
    ASSERT_EQ(adv->scriptState, 1);
  }
  // A missing file gives an empty vector, which the size checks then report.
  std::vector<uint8_t> FileBytes(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Log lines are Shift-JIS while the literals here are UTF-8, so each line is converted before
  // the search.
  bool Logged(const std::string& utf8) const {
    for (const std::string& l : LogLines()) {
      if (text::SjisToUtf8(l).find(utf8) != std::string::npos) return true;
    }
    return false;
  }
  // One frame of the screen with the cursor at (x, y), clicking or not.
  void ScreenFrame(int x, int y, bool click) {
    // Input goes straight into the engine's own members, because the screen is called directly and
    // not through Frame.
    adv->cursor[0] = x;
    adv->cursor[1] = y;
    adv->leftClick = click;
    adv->SaveLoad_Proc();
    // A decision may have left the screen; it is drawn only if it is still the current scene.
    if (adv->scene == CADV::SCENE_SAVELOAD) adv->SaveLoad_Flip();
    adv->leftClick = false;
  }

  testsupport::TempDir dir;
  std::string previousGameDir;
  testsupport::FakeEngineHost host;
  std::unique_ptr<CADV> adv;
};

TEST_F(SaveLoadTest, SlotFileHoldsTheRecordAndTheActionGameCounters) {
  ToFirstMessage();
  // In the order score, round number, boss HP, lives; they follow each other in the file from
  // offset 6636, four bytes each.
  host.counters = {123456, 2, 17000, 3};
  ASSERT_TRUE(adv->SaveLoad_Write(12));
  const std::vector<uint8_t> b = FileBytes("SAVE/12.dat");
  ASSERT_EQ(b.size(), 6656u);
  EXPECT_EQ(Le32(b, 0), 1000);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 4), "SCP\\s.scp");
  // The saved position points at the message command itself, not behind it, so that a load shows
  // the message again.
  EXPECT_NE(adv->script.TokenAt(Le32(b, 68)).find("@text,1"), std::string::npos);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 6137)),
            text::Utf8ToSjis("港の話"));
  EXPECT_EQ(Le32(b, 6224), 9);  // $[100]
  EXPECT_EQ(Le32(b, 6636), 123456);
  EXPECT_EQ(Le32(b, 6640), 2);
  EXPECT_EQ(Le32(b, 6644), 17000);
  EXPECT_EQ(Le32(b, 6648), 3);
}

TEST_F(SaveLoadTest, LoadBringsTheSnapshotBackAndEmptiesTheBacklog) {
  ToFirstMessage();
  host.counters = {500, 1, 20000, 4};
  ASSERT_TRUE(adv->SaveLoad_Write(0));

  // Play on and change everything a load must put back.
  adv->scriptState = 0;
  for (int i = 0; i < 5 && adv->backlog.backlogCount < 2; ++i) adv->Script_Exec();
  ASSERT_EQ(adv->backlog.backlogCount, 2);
  adv->LocalVar(100) = 0;
  adv->LocalVar(5) = 0;
  adv->record.favVars[2] = 0;
  adv->ResetSpeakers();
  adv->characters[0].visible = false;
  adv->background.current = 0;
  adv->windowHiddenByScript = true;
  // Zeroed, so that the counters checked below can only come from the slot file.
  host.counters = {};

  ASSERT_TRUE(adv->SaveLoad_Read(0));
  EXPECT_EQ(adv->LocalVar(100), 9);
  EXPECT_EQ(adv->LocalVar(5), 4);
  EXPECT_EQ(adv->record.favVars[2], 3);
  EXPECT_EQ(std::string(adv->speakers[1].name), text::Utf8ToSjis("ミナト"));
  EXPECT_EQ(adv->speakers[1].color, 0x0FF0);
  // The script loaded its picture into buffer 1 and switched to it; the load must restore both the
  // index and the picture's name.
  EXPECT_EQ(adv->background.current, 1);
  EXPECT_EQ(adv->background.buffers[1].lastName, "BG\\one.png");
  EXPECT_TRUE(adv->characters[0].visible);
  EXPECT_EQ(adv->characters[0].current, 1);
  EXPECT_EQ(adv->characters[0].buffers[1].lastName, "CHR\\a.png");
  EXPECT_EQ(adv->backlog.backlogCount, 0);
  EXPECT_FALSE(adv->windowHiddenByScript);
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_EQ(host.counters.score, 500);
  EXPECT_EQ(host.counters.roundNumber, 1);
  EXPECT_EQ(host.counters.bossHp, 20000);
  EXPECT_EQ(host.counters.lives, 4);
  // The script goes on at the saved message itself.
  adv->Script_Exec();
  EXPECT_EQ(adv->textbox.lines[0], text::Utf8ToSjis("あいう"));
  EXPECT_EQ(adv->backlog.backlogCount, 1);
}

TEST_F(SaveLoadTest, FilesThatAreNoSavedGameLoadNothing) {
  ToFirstMessage();
  ASSERT_TRUE(adv->SaveLoad_Write(1));
  std::vector<uint8_t> other = FileBytes("SAVE/1.dat");
  // 1000 is 0x03E8, stored low byte first as E8 03. Changing E8 to E7 makes it 999 and leaves the
  // size right, so only the version can refuse the file.
  other[0] = 0xE7;  // version 999
  dir.Write("SAVE/2.dat", std::string(other.begin(), other.end()));
  dir.Write("SAVE/3.dat", std::string(100, '\0'));
  // The saved files hold 9 here, so a load that got through even partly would show.
  adv->LocalVar(100) = 1;
  const int restores = host.counterRestores;

  EXPECT_FALSE(adv->SaveLoad_Read(2));
  EXPECT_TRUE(Logged("Savedata version info is Different this version."));
  EXPECT_FALSE(adv->SaveLoad_Read(3));
  EXPECT_TRUE(Logged("SAVE\\3.dat: 100 bytes, not a saved game of 6656 bytes"));
  EXPECT_FALSE(adv->SaveLoad_Read(4));  // missing
  EXPECT_EQ(adv->LocalVar(100), 1);
  EXPECT_EQ(host.counterRestores, restores);

  // Listed: the other version without its picture, the short one and the
  // missing one as never seen.
  adv->OpenSaveLoad(false);
  EXPECT_TRUE(adv->saveLoad.entries[1].present);
  EXPECT_NE(adv->saveLoad.entries[1].status.modifiedSeconds, 0);
  EXPECT_FALSE(adv->saveLoad.entries[2].present);
  EXPECT_FALSE(adv->saveLoad.entries[3].present);
  EXPECT_FALSE(adv->saveLoad.entries[4].present);
  EXPECT_EQ(adv->saveLoad.entries[4].status.modifiedSeconds, 0);
}

TEST_F(SaveLoadTest, CellsOfPageTwoSaveSlotsFiveToNineWithTheQuestionOverUsedOnes) {
  ToFirstMessage();
  adv->OpenSaveLoad(true);
  ScreenFrame(612, 520, true);  // page button 2 (index 1)
  ASSERT_EQ(adv->saveLoad.page, 1);
  // A slot number is page * 5 + cell, here 1 * 5 + 2 = 7.
  ScreenFrame(120, 300, true);  // row 1, column 0: cell 2
  ASSERT_EQ(FileBytes("SAVE/7.dat").size(), 6656u);
  // Without a device the frame's picture is missing: logged, a black
  // thumbnail, the record still written.
  EXPECT_TRUE(Logged("GetBackBuffer()に失敗しました。画像の保存をあきらめます。"));
  // A 57-byte header part and 160 x 120 pixels of 4 bytes: 57 + 76800 = 76857.
  EXPECT_EQ(FileBytes("SAVE/7.bmp").size(), 57u + 160 * 120 * 4);
  EXPECT_TRUE(adv->saveLoad.entries[7].present);
  // The empty sixth place saves nothing.
  ScreenFrame(500, 430, true);
  EXPECT_FALSE(adv->saveLoad.saveNow);
  EXPECT_FALSE(adv->saveLoad.questionOpen);

  // Over a used slot the question comes first; Escape answers No.
  adv->LocalVar(100) = 55;
  ScreenFrame(120, 300, true);
  ASSERT_TRUE(adv->saveLoad.questionOpen);
  EXPECT_EQ(adv->saveLoad.questionChoice, 1);
  host.input.keyPressed[0x01] = 1;
  ScreenFrame(120, 300, false);
  EXPECT_FALSE(adv->saveLoad.questionOpen);
  EXPECT_EQ(Le32(FileBytes("SAVE/7.dat"), 6224), 9);
  // Yes saves.
  ScreenFrame(120, 300, true);
  ScreenFrame(300, 340, true);
  EXPECT_FALSE(adv->saveLoad.questionOpen);
  EXPECT_EQ(Le32(FileBytes("SAVE/7.dat"), 6224), 55);

  // The check switched off: over a used slot it saves at once.
  ScreenFrame(60, 570, true);
  EXPECT_EQ(systemRecord.overwriteCheck, 0);
  adv->LocalVar(100) = 66;
  ScreenFrame(120, 300, true);
  EXPECT_FALSE(adv->saveLoad.questionOpen);
  EXPECT_EQ(Le32(FileBytes("SAVE/7.dat"), 6224), 66);
}

TEST_F(SaveLoadTest, LoadingFromTheScreenReturnsToTheStoryWithModesOff) {
  ToFirstMessage();
  ASSERT_TRUE(adv->SaveLoad_Write(3));
  adv->autoMode = adv->skipMode = true;
  adv->OpenSaveLoad(false);
  // The first page starts at slot 0, so cell 3 is slot 3, written above.
  ScreenFrame(470, 300, true);  // cell 3 of page 1
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_FALSE(adv->autoMode);
  EXPECT_FALSE(adv->skipMode);
  EXPECT_EQ(adv->replayOrigin, CADV::SCENE_TITLE);
  // An empty slot does nothing.
  adv->OpenSaveLoad(false);
  ScreenFrame(120, 160, true);
  EXPECT_EQ(adv->scene, CADV::SCENE_SAVELOAD);
  // Cancel leaves for the script scene.
  adv->rightClick = true;
  ScreenFrame(400, 100, false);
  adv->rightClick = false;
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
}

}  // namespace
