// "CONFIG\SOUNDMODE.TXT": which tokens become entries, and the line each bad
// one leaves in the log.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/SoundModeList.h"
#include "unit/resources/TestArchive.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // title, file

// Builds the summary line in the encoding that the log holds. The fixed text on both sides of the
// number keeps a search exact: Count(2) does not match a line that reports 20 or 12.
std::string Count(int n) {
  return text::J("サウンドモード 全BGM数 ") + std::to_string(n) + text::J("曲");
}

// n lines "<k>,m<k>.ogg" from 1.
std::string Numbered(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) text += std::to_string(k) + ",m" + std::to_string(k) + ".ogg\r\n";
  return text;
}

class SoundModeListTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so lines from an earlier test would upset the counts
  // below.
  void SetUp() override { ClearLog(); }

  // Packs the text into an archive made anew for this call, so one test can load several texts in
  // turn. The archive object ends with the call, and the checks then work from the list and the
  // log.
  bool Load(const std::string& text, SoundModeList* out) {
    PackArchive archive;
    MakeArchive(dir / "system.pkd", {{"CONFIG\\SOUNDMODE.TXT", text}}, &archive);
    return LoadSoundModeList(out, archive);
  }

  // How many log lines hold `part`.
  static int Lines(const std::string& part) {
    // The comparison adds 0 or 1, so a line that holds the part twice still counts once.
    int n = 0;
    for (const std::string& line : LogLines()) n += line.find(part) != std::string::npos;
    return n;
  }

  TempDir dir;
};

TEST_F(SoundModeListTest, TokensBecomeEntriesOrAreLoggedAndSkipped) {
  // The second title contains a full-width space, which has to stay inside the token. The ASCII
  // space in the next row does separate two tokens.
  const std::string morning = text::J("朝の港"), night = text::J("夜　の港");
  const struct {
    const char* what;
    std::string text;
    Entries entries;
    std::vector<std::string> log;  // each held by some line
  } cases[] = {
      {"titles and files, comments and blank lines passed over",
       morning + ",title.ogg // first\r\n\r\n" + night + ",sub\\night.ogg\r\n",
       {{morning, "title.ogg"}, {night, "sub\\night.ogg"}},
       {Count(2)}},
      {"two tokens on a line, an empty title",
       "a,a.ogg b,b.ogg\r\n,c.ogg\r\n",
       {{"a", "a.ogg"}, {"b", "b.ogg"}, {"", "c.ogg"}},
       {Count(3)}},
      {"a token without a comma",
       "lonely\r\nb,b.ogg\r\n",
       {{"b", "b.ogg"}},
       {"[CONFIG\\SOUNDMODE.TXT : 1] \"lonely\": not <title>,<music file>; skipped", Count(1)}},
      {"no file name, or one that leaves the game folder",
       "a,\r\nb,..\\..\\secret.ogg\r\nc,/etc/passwd\r\nd,ok.ogg\r\n",
       {{"d", "ok.ogg"}},
       {": 1] \"a,\": no music file name; skipped",
        ": 2] \"b,..\\..\\secret.ogg\": music file name leaves the game folder; skipped",
        ": 3] \"c,/etc/passwd\": music file name leaves the game folder; skipped", Count(1)}},
      {"items after the file name",
       "a,a.ogg,extra\r\n",
       {{"a", "a.ogg"}},
       {": 1] \"a,a.ogg,extra\": items after the music file name ignored", Count(1)}},
      {"a last line without its line end is lost",
       "a,a.ogg\r\nb,b.ogg",
       {{"a", "a.ogg"}},
       {Count(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    SoundModeList list;
    // Index 5 lies beyond the largest result in the table, which has 3 entries. If loading reset
    // just the count, the stale file name would be found by the loop over the unused tail.
    list.entries[5] = {"stale", "stale.ogg"};
    list.count = 6;
    ASSERT_TRUE(Load(c.text, &list));
    // Stops the test on a mismatch, because the loops below use both sizes as index limits.
    ASSERT_EQ(list.count, static_cast<int>(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(list.entries[i].title, c.entries[i].first) << i;
      EXPECT_EQ(list.entries[i].file, c.entries[i].second) << i;
    }
    for (int i = list.count; i < SoundModeList::kMaxEntries; ++i) {
      EXPECT_TRUE(list.entries[i].file.empty()) << "left over in " << i;
    }
    // Exactly one match is required, so a message that is missing and one that is repeated both
    // fail.
    for (const std::string& part : c.log) EXPECT_EQ(Lines(part), 1) << part;
  }
}

TEST_F(SoundModeListTest, TwentyEntriesAreKeptAndTheRestDroppedWithOneLine) {
  // 20 fills the list exactly, 21 is the first count that overflows, and 23 shows that three
  // surplus tokens still give a single line.
  for (int n : {20, 21, 23}) {
    SCOPED_TRACE(n);
    ClearLog();
    SoundModeList list;
    ASSERT_TRUE(Load(Numbered(n), &list));
    ASSERT_EQ(list.count, 20);
    // Index 19 is the twentieth entry, made from k = 20 in Numbered. It shows that the first
    // entries are kept, not the last.
    EXPECT_EQ(list.entries[19].title, "20");
    EXPECT_EQ(list.entries[19].file, "m20.ogg");
    EXPECT_EQ(Lines(Count(20)), 1);
    EXPECT_EQ(Lines("dropped"), n > 20 ? 1 : 0);
    if (n > 20) {
      EXPECT_EQ(Lines(": 21] \"21,m21.ogg\": the list holds 20 entries; this one and all after it "
                      "are dropped"),
                1);
    }
  }
}

TEST_F(SoundModeListTest, AMissingOrEmptyFileLeavesTheListEmpty) {
  const std::string failure =
      text::J("コンフィグファイル CONFIG\\SOUNDMODE.TXT の読み込みに失敗しました");
  SoundModeList list;
  // Seeded so that a failed load has to clear the list as well, not just return false.
  list.entries[0] = {"stale", "stale.ogg"};
  list.count = 1;
  EXPECT_FALSE(Load("", &list));
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(list.entries[0].file.empty());

  PackArchive other;
  MakeArchive(dir / "other.pkd", {{"CONFIG\\APPDATA.TXT", "APP_TITLE x\r\n"}}, &other);
  EXPECT_FALSE(LoadSoundModeList(&list, other));
  EXPECT_EQ(list.count, 0);
  // Both causes give the same message: the first load found an empty text, the second an archive
  // without the entry. The log is not cleared between them, hence 2.
  EXPECT_EQ(Lines(failure), 2);
  EXPECT_EQ(Lines(Count(0)), 0) << "no count without a list";
}

TEST(SoundModeMusicPath, EntriesPlayFromTheMusicFolder) {
  EXPECT_EQ(SoundModeMusicPath({"t", "daily.ogg"}), "SOUND\\BGM\\daily.ogg");
  // A subfolder in the entry is kept below the music folder, not cut down to the bare file name.
  EXPECT_EQ(SoundModeMusicPath({"t", "sub\\x.ogg"}), "SOUND\\BGM\\sub\\x.ogg");
}

}  // namespace
