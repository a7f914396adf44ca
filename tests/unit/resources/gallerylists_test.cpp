// "CONFIG\CGMODE.TXT" and "CONFIG\OMOIDEMODE.TXT": what each reads into its
// list, the limits, the lines each leaves in the log, and the CG lookup of
// "@bg_load".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/GalleryLists.h"
#include "resources/Log.h"
#include "unit/resources/TestArchive.h"

namespace {

// Puts a CR before each LF, so the cases can be written with plain "\n". Text that already has CR
// LF would end up with two CRs.
std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Looks for a part of a line, so an expected text may leave out the script name or the end of a
// message. Lines of an earlier load would match too, which is why tests clear the log before each
// load they check anew.
bool Logged(const std::string& text) {
  for (const std::string& line : LogLines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

class GalleryListsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLog(); }
  // Writes "system.pkd" anew with this single entry, so an archive made for one list does not
  // contain the other.
  void Archive(const std::string& name, const std::string& text) {
    MakeArchive(dir / "system.pkd", {{name, CrLf(text)}}, &archive);
  }
  bool LoadCg(const std::string& text, CgModeList* out) {
    Archive("CONFIG\\CGMODE.TXT", text);
    return LoadCgModeList(out, archive);
  }
  bool LoadOmoide(const std::string& text, OmoideModeList* out) {
    Archive("CONFIG\\OMOIDEMODE.TXT", text);
    return LoadOmoideModeList(out, archive);
  }
  TempDir dir;
  PackArchive archive;
};

// "a<i>,b<i>" and a line end: a thumbnail of two CGs.
std::string PairLine(int i) {
  // Two numbers of at most 11 characters, the four fixed ones and the final zero make 27, which
  // fits into 32.
  char line[32];
  std::snprintf(line, sizeof line, "a%d,b%d\n", i, i);
  return line;
}

// A thumbnail as "first name/CG count/first CG".
std::vector<std::string> Thumbnails(const CgModeList& list) {
  // Flattening the fields into text lets a whole list be compared at once, and a mismatch prints
  // readably.
  std::vector<std::string> out;
  for (const CgModeThumbnail& t : list.thumbnails) {
    out.push_back(t.firstName + "/" + std::to_string(t.cgCount) + "/" + std::to_string(t.firstCg));
  }
  return out;
}

// The names form one flat list and each thumbnail owns a run of it. In the first case sky has
// index 0, the three sea names 1 to 3, and BG\town 4, hence "sea/3/1" and "BG\town/1/4". A name
// that is left out takes no index, so the runs stay without gaps.
TEST_F(GalleryListsTest, CgLinesBecomeThumbnailsAndTheirNamesTheCgList) {
  const struct {
    const char* what;
    const char* text;
    std::vector<std::string> names;
    std::vector<std::string> thumbnails;
    std::vector<const char*> log;  // besides the count line
  } cases[] = {
      {"lines of one and of several names, comments and blank lines",
       "// the list\nsky\n\nsea,sea_dusk,sea_night   // a day\n  BG\\town\n",
       {"sky", "sea", "sea_dusk", "sea_night", "BG\\town"},
       {"sky/1/0", "sea/3/1", "BG\\town/1/4"},
       {}},
      {"two tokens on a line are two thumbnails",
       "a,b c\n",
       {"a", "b", "c"},
       {"a/2/0", "c/1/2"},
       {}},
      {"empty names are left out and logged; a line of commas is no thumbnail",
       "a,,b,\n,,\nc\n",
       {"a", "b", "c"},
       {"a/2/0", "c/1/2"},
       {": 1] \"a,,b,\": an empty picture name; left out", ": 2] \",,\": an empty picture name"}},
      {"a name listed twice: kept, and the log says which place counts",
       "a\nb,A\n",
       {"a", "b", "A"},
       {"a/1/0", "b/2/1"},
       {": 2] \"b,A\": A is listed before; showing it releases only its first place"}},
      {"a last line without its line end is lost", "a\nb", {"a"}, {"a/1/0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    CgModeList list;
    // An old entry that the load has to remove; if it stayed, all indices would be off by one.
    list.cgs.push_back({"stale", 0, 0});
    ASSERT_TRUE(LoadCg(c.text, &list));
    EXPECT_EQ(list.Names(), c.names);
    EXPECT_EQ(Thumbnails(list), c.thumbnails);
    for (size_t k = 0; k < list.cgs.size(); ++k) {
      const CgModeCg& cg = list.cgs[k];
      // Ties both lists together: a CG's index is the first index of its thumbnail plus its
      // position in it. For sea_night that is 1 + 2 = 3.
      const CgModeThumbnail& t = list.thumbnails[static_cast<size_t>(cg.thumbnail)];
      EXPECT_EQ(static_cast<int>(k), t.firstCg + cg.position) << cg.name;
    }
    for (const char* line : c.log) EXPECT_TRUE(Logged(line)) << line;
    // The log holds Shift-JIS while this source is UTF-8, so the expected text is converted before
    // the search.
    EXPECT_TRUE(Logged(text::Utf8ToSjis("CGモード 全CG数 " + std::to_string(c.names.size()) +
                                        "枚/サムネイル枚数 " + std::to_string(c.thumbnails.size()) +
                                        "枚")));
  }
}

TEST_F(GalleryListsTest, ALongerCgListKeepsWhatTheGalleryHolds) {
  // 35 lines: 29 of two CGs, then 6 of one. CGs run out in line 31, which
  // is past the 30 thumbnails anyway.
  std::string text;
  for (int i = 0; i < 29; ++i) text += PairLine(i);
  for (int i = 0; i < 6; ++i) text += std::string("c") + static_cast<char>('0' + i) + "\n";
  CgModeList list;
  ASSERT_TRUE(LoadCg(text, &list));
  // Thumbnails are the limit reached here: 29 pairs and c0 make 30, with 58 + 1 = 59 CGs. One CG
  // place is still free, yet c1 to c5 are left out because they have no thumbnail.
  EXPECT_EQ(list.thumbnails.size(), 30u);
  EXPECT_EQ(list.cgs.size(), 59u);
  EXPECT_EQ(list.thumbnails[29].firstName, "c0");
  EXPECT_TRUE(Logged("5 thumbnail(s) past the 30 the gallery shows were left out"));

  // 31 lines of two CGs and a third name on the thirtieth line: 61 names,
  // the last one dropped, the thumbnail keeps the two that fit.
  text.clear();
  for (int i = 0; i < 29; ++i) text += PairLine(i);
  text += "x,y,z\n";
  // The same list is filled again, but the log only grows, so the lines of the first load have to
  // go.
  ClearLog();
  ASSERT_TRUE(LoadCg(text, &list));
  EXPECT_EQ(list.cgs.size(), 60u);
  EXPECT_EQ(list.cgs.back().name, "y");
  // The count covers the names that were kept, not the three on the line. This thumbnail starts at
  // index 58, so a count of 3 would lead to index 60, one past the end.
  EXPECT_EQ(list.thumbnails.back().cgCount, 2);
  EXPECT_TRUE(Logged("1 CG(s) past the 60 the gallery record holds were left out"));
  EXPECT_TRUE(Logged(text::Utf8ToSjis("CGモード 全CG数 60枚/サムネイル枚数 30枚")));
}

TEST_F(GalleryListsTest, AThumbnailWhoseCgsAllMissTheFlagsIsLeftOut) {
  std::string text;
  // Repeated names each take a place of their own, which is how three names can use up all 60.
  // Only 20 of the 30 thumbnails are taken, so "late" fails for want of a CG, not of a thumbnail.
  for (int i = 0; i < 20; ++i) text += "a,b,c\n";  // 60 CGs in 20 thumbnails
  text += "late\n";
  CgModeList list;
  ASSERT_TRUE(LoadCg(text, &list));
  EXPECT_EQ(list.thumbnails.size(), 20u);
  EXPECT_TRUE(Logged("\"late\": no CG of this thumbnail fits the 60 CG flags; thumbnail left out"));
}

TEST_F(GalleryListsTest, MissingFilesLeaveEmptyGalleriesAndSaySo) {
  // The archive itself is good and just lacks both lists, so the failure comes from the missing
  // entry.
  Archive("CONFIG\\OTHER.TXT", "x\n");
  CgModeList cg;
  cg.cgs.push_back({"stale", 0, 0});
  EXPECT_FALSE(LoadCgModeList(&cg, archive));
  EXPECT_TRUE(cg.cgs.empty());
  EXPECT_TRUE(
      Logged(text::Utf8ToSjis("コンフィグファイル CONFIG\\CGMODE.TXT の読み込みに失敗しました")));
  OmoideModeList omoide;
  // Set beforehand to show that a failed load resets the list instead of keeping the old numbers.
  omoide.total = 5;
  EXPECT_FALSE(LoadOmoideModeList(&omoide, archive));
  EXPECT_EQ(omoide.total, 0);
  EXPECT_EQ(omoide.Pages(), 0);
  EXPECT_TRUE(Logged(
      text::Utf8ToSjis("コンフィグファイル CONFIG\\OMOIDEMODE.TXT の読み込みに失敗しました")));
}

// Each good token replaces the one before, and a bad one leaves the last good pair in force. Pages
// are rounded up: 9 memories at 4 a page need 3. A page size that does not fit is replaced, not
// refused: 20 at 2 a page would need 10 pages, and 7 is the smallest size that manages with 3,
// since 6 would need 4.
TEST_F(GalleryListsTest, MemoriesTakeTheLastGoodTokenWithinWhatTheScreenHolds) {
  const struct {
    const char* what;
    const char* text;
    int total, perPage, pages;
    std::vector<const char*> log;
  } cases[] = {
      {"one token", "8,4\n", 8, 4, 2, {}},
      {"a partly filled last page", "9,4\n", 9, 4, 3, {}},
      {"the last token wins", "8,4\n12,6\n", 12, 6, 2, {}},
      {"a token without two numbers is ignored",
       "8,4\n9\n9,\n,4\nx,4\n9,4,2\n9,4x\n",
       8,
       4,
       2,
       {": 2] \"9\": not <total>,<per page>; ignored", ": 3] \"9,\": not", ": 4] \",4\": not",
        ": 5] \"x,4\": not", ": 6] \"9,4,2\": not", ": 7] \"9,4x\": not"}},
      {"a per-page number of 0 or below is ignored",
       "8,4\n8,0\n8,-2\n",
       8,
       4,
       2,
       {"\"8,0\": 0 thumbnails a page cannot make pages; ignored", "\"8,-2\": -2 thumbnails"}},
      {"a total above 20 is cut", "25,10\n", 20, 10, 2, {"25 memories, the gallery holds 20"}},
      {"more per page than the screen holds",
       "12,12\n",
       12,
       10,
       2,
       {"12 thumbnails a page for 12 memories does not fit the screen; 10 a page"}},
      {"more pages than there are page buttons",
       "20,2\n",
       20,
       7,
       3,
       {"2 thumbnails a page for 20 memories does not fit the screen; 7 a page"}},
      {"no memories", "0,4\n", 0, 4, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty log, because the same fragments, such as the count line for 8 and
    // 4, occur in several cases.
    ClearLog();
    OmoideModeList list;
    ASSERT_TRUE(LoadOmoide(c.text, &list));
    EXPECT_EQ(list.total, c.total);
    EXPECT_EQ(list.perPage, c.perPage);
    EXPECT_EQ(list.Pages(), c.pages);
    for (const char* line : c.log) EXPECT_TRUE(Logged(line)) << line;
    // The count line gives the numbers after all corrections, for "25,10" a total of 20.
    EXPECT_TRUE(Logged(text::Utf8ToSjis("思いでモード 全サムネイル枚数 " + std::to_string(c.total) +
                                        "枚/1ページの表示サムネイル数 " +
                                        std::to_string(c.perPage) + "枚")));
  }
}

// Place in the list beats spelling: "SEA" finds index 1, although index 2 matches it exactly. The
// whole name is compared, so "Black2" is found while "black" is turned away in any case, even
// though the list contains it.
TEST(CgModeFind, FirstMatchInAnyCaseAndNeverBlack) {
  const std::vector<std::string> names = {"BG\\Sky", "sea", "SEA", "black", "Black2"};
  const struct {
    const char* name;
    int index;
  } cases[] = {
      {"BG\\Sky", 0}, {"bg\\sky", 0}, {"BG\\SKY", 0}, {"Sea", 1},       {"SEA", 1},
      {"black", -1},  {"BLACK", -1},  {"Black2", 4},  {"BG\\Sky2", -1}, {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CgModeFind(names, c.name), c.index) << c.name;
  // The flag blocks' lookup knows no exception for black.
  EXPECT_EQ(CgModeIndex(names, "BLACK"), 3);
}

}  // namespace
