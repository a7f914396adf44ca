// The current record: the variables living in it, and the snapshot every
// message takes of the scene, read back as the bytes a slot file holds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "saved/SaveRecord.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace {

int32_t IntAt(const SaveRecord& r, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
  return v;
}

std::string TextAt(const SaveRecord& r, size_t offset) {
  return std::string(reinterpret_cast<const char*>(&r) + offset);
}

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    GalleryData_Clear();
    ClearLog();
    testsupport::WriteArchive(dir / "bg.pkd", {{"BG\\one.png", SolidPng(800, 600, 0xFF102030)}});
    testsupport::WriteArchive(dir / "chr.pkd", {{"CHR\\a.png", SolidPng(512, 600, 0xFFAA0000)}});
    ASSERT_TRUE(bgArchive.Open(dir / "bg.pkd"));
    ASSERT_TRUE(chrArchive.Open(dir / "chr.pkd"));
    adv = std::make_unique<CADV>(theApp);
    adv->scene = CADV::SCENE_SCRIPT;
    adv->InitLayers();
    adv->StartNewStory("SCP\\none.scp");
  }
  void Run(const std::string& utf8, int frames) {
    ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
    for (int i = 0; i < frames; ++i) adv->Script_Exec();
  }
  static std::string SolidPng(int w, int h, uint32_t argb) {
    return testsupport::SolidPng(w, h, argb);
  }

  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

TEST_F(SnapshotTest, MessageRecordsTheSceneAtItsOwnToken) {
  Run("@bg_load BG\\one.png\n@bg_change 0\n@chr_load B,CHR\\a.png\n@chr_setpos B,3\n"
      "@chr_swap_screen B\n@chr_show B\n@rollback_off\n$[100] = 7\n$[99] = 6\n$FAV[5] = 5\n"
      "@SET_COMMENT 港\n@text,0\n{\nあ\n}\n",
      12);
  ASSERT_EQ(adv->scriptState, 1);
  const SaveRecord& r = adv->record;
  EXPECT_EQ(IntAt(r, 0), 1000);
  EXPECT_EQ(TextAt(r, 4), "SCP\\t.scp");
  // The resume position names the message command itself.
  EXPECT_NE(adv->script.TokenAt(IntAt(r, 68)).find("@text,"), std::string::npos);
  // Layer names without their folders; slot B is index 1, buffer 1.
  EXPECT_EQ(TextAt(r, 509 + 64), "one.png");
  EXPECT_EQ(r.backgroundCurrent, 1);
  EXPECT_EQ(TextAt(r, 72 + (1 * 2 + 1) * 64), "a.png");
  EXPECT_EQ(IntAt(r, 456 + 4), 1);  // slot B's current buffer
  EXPECT_EQ(IntAt(r, 492 + 4), 3);  // its standing place
  EXPECT_EQ(r.characterVisible[1], 1);
  EXPECT_EQ(IntAt(r, 704), 1);  // opaque backgrounds
  // $[100] in the reserved bytes, never in the score's.
  EXPECT_EQ(IntAt(r, 6224), 7);
  EXPECT_EQ(IntAt(r, 6236 + 99 * 4), 6);
  EXPECT_EQ(IntAt(r, 6636), 0);
  EXPECT_EQ(IntAt(r, 6200 + 5 * 4), 5);
  EXPECT_EQ(r.rollbackEnabled, 0);
  EXPECT_FALSE(adv->rollbackEnabled);
  EXPECT_EQ(TextAt(r, 6137), text::Utf8ToSjis("港"));
  // The backlog's entry holds the same snapshot.
  ASSERT_EQ(adv->backlog.backlogCount, 1);
  EXPECT_EQ(std::memcmp(&adv->backlog.entries[0].snapshot, &r, sizeof r), 0);
}

TEST_F(SnapshotTest, NewStoryStartsFromAnEmptyRecordThatAllowsJumps) {
  adv->LocalVar(100) = 3;
  adv->record.favVars[0] = 2;
  adv->record.saveComment[0] = 'x';
  adv->StartNewStory("SCP\\none.scp");
  EXPECT_EQ(adv->LocalVar(100), 0);
  EXPECT_EQ(adv->record.favVars[0], 0);
  EXPECT_EQ(adv->record.saveComment[0], 0);
  EXPECT_EQ(adv->record.version, 1000);
  EXPECT_EQ(adv->record.rollbackEnabled, 1);
  // The default speakers are in the record too: white text, no plate.
  EXPECT_EQ(adv->record.speakers[0].color, 0xFFFF);
}

TEST_F(SnapshotTest, LoopingAndOneShotEffectsAreBothRecordedAsStarted) {
  Run("@se_play 1\n@se_loop 2\n@text,0\n{\nあ\n}\n", 1);
  EXPECT_EQ(adv->record.effectPlaying[1], 1);
  EXPECT_EQ(adv->record.effectLooping[1], 0);
  EXPECT_EQ(adv->record.effectPlaying[2], 1);
  EXPECT_EQ(adv->record.effectLooping[2], 1);
}

TEST(SaveRecordText, StoredNamesAreCutOnACharacterBoundaryAndReadWithinTheirField) {
  char field[4];
  StoreRecordText(field, std::string("\x82\xA0\x82\xA2", 4));  // two double-byte characters
  EXPECT_EQ(std::string(field), "\x82\xA0");
  char full[4] = {'a', 'b', 'c', 'd'};  // no NUL, as a damaged file may hold
  EXPECT_EQ(RecordText(full), "abcd");
}

}  // namespace
