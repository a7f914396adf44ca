// The slot files: what counts as a saved game, writing whole files only,
// and the date text of the slot list.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PersistTestDir.h"
#include "platform/text/Encoding.h"
#include "resources/AtomicFile.h"
#include "saved/SaveSlots.h"

namespace {

using SaveSlotsTest = PersistTest;

std::vector<uint8_t> RecordBytes(const SaveRecord& r) {
  const auto* p = reinterpret_cast<const uint8_t*>(&r);
  return {p, p + sizeof r};
}

TEST_F(SaveSlotsTest, OnlyAWholeRecordOfTheVersionIsASavedGame) {
  SaveRecord r = EmptySaveRecord();
  r.localVars[3] = 42;
  std::vector<uint8_t> good = RecordBytes(r);
  std::vector<uint8_t> otherVersion = good;
  otherVersion[0] = 0xE9;  // 1001
  std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const struct {
    const char* name;
    const std::vector<uint8_t>* bytes;
    SlotRead expected;
  } cases[] = {
      {"good", &good, SlotRead::kOk},
      {"other version", &otherVersion, SlotRead::kOtherVersion},
      {"one byte short", &shorter, SlotRead::kOtherSize},
      {"one byte long", &longer, SlotRead::kOtherSize},
  };
  for (const auto& c : cases) {
    SaveRecord out = EmptySaveRecord();
    out.localVars[3] = -1;
    EXPECT_EQ(ParseSaveSlot(c.bytes->data(), c.bytes->size(), &out), c.expected) << c.name;
    EXPECT_EQ(out.localVars[3], c.expected == SlotRead::kOk ? 42 : -1) << c.name;
    // The same through the file, which is read only one byte past a record.
    dir.Write("SAVE/7.dat", std::string(c.bytes->begin(), c.bytes->end()));
    EXPECT_EQ(ReadSaveSlot(7, &out), c.expected) << c.name;
  }
  EXPECT_TRUE(Logged("SAVE\\7.dat: 6657 bytes or more, not a saved game of 6656 bytes"));
  EXPECT_TRUE(Logged("SAVE\\7.dat: 6655 bytes, not a saved game"));
}

TEST_F(SaveSlotsTest, MissingFifoAndFolderAreNoSavedGames) {
  SaveRecord out;
  EXPECT_EQ(ReadSaveSlot(0, &out), SlotRead::kMissing);
  ASSERT_TRUE(MakeSaveFolder());
  ASSERT_EQ(mkfifo((dir / "SAVE/1.dat").c_str(), 0644), 0);
  EXPECT_EQ(ReadSaveSlot(1, &out), SlotRead::kUnreadable);  // at once: never waits for a writer
  ASSERT_EQ(mkdir((dir / "SAVE/2.dat").c_str(), 0755), 0);
  EXPECT_EQ(ReadSaveSlot(2, &out), SlotRead::kUnreadable);
}

TEST_F(SaveSlotsTest, WriteMakesTheFolderAndAFailedWriteLeavesTheOldSlot) {
  SaveRecord first = EmptySaveRecord();
  first.score = 11;
  ASSERT_TRUE(WriteSaveSlot(24, first));
  EXPECT_EQ(FileBytes("SAVE/24.dat"), RecordBytes(first));

  // A crash just before the rename: the slot still holds the first save.
  SetAtomicWriteHook([](const std::string&) { return false; });
  SaveRecord second = first;
  second.score = 22;
  EXPECT_FALSE(WriteSaveSlot(24, second));
  SetAtomicWriteHook(nullptr);
  EXPECT_EQ(FileBytes("SAVE/24.dat"), RecordBytes(first));

  // Nowhere to put the new file (a folder holds its temporary name, which
  // stops even a user with rights to every folder).
  const std::string temp = AtomicTempPath(dir / "SAVE/24.dat");
  std::remove(temp.c_str());  // what the crash left
  ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
  EXPECT_FALSE(WriteSaveSlot(24, second));
  EXPECT_EQ(FileBytes("SAVE/24.dat"), RecordBytes(first));
}

TEST_F(SaveSlotsTest, DateTextHasTheWeekdayAndTheWholeComment) {
  char comment[kSaveCommentBytes] = {};
  const std::string longComment(62, 'c');  // the most "@SET_COMMENT" keeps
  std::memcpy(comment, longComment.data(), longComment.size());
  const os::LocalTime when{2026, 3, 4, 5, 6, 7, 3};
  const std::string text = SlotDateText(when, comment);
  EXPECT_EQ(text, text::Utf8ToSjis("2026/03/04(水)\n05:06:07\n\n") + longComment);

  // A comment field without its NUL (a damaged file) ends at the field.
  std::memset(comment, 'z', sizeof comment);
  const os::LocalTime sunday{2030, 12, 31, 23, 59, 58, 0};
  EXPECT_EQ(SlotDateText(sunday, comment),
            text::Utf8ToSjis("2030/12/31(日)\n23:59:58\n\n") + std::string(63, 'z'));
}

}  // namespace
