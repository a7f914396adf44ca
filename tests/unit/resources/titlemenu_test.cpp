// "CONFIG\TITLEMENU.TXT": which tokens bind what, and the line each bad one
// leaves in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/Log.h"
#include "resources/TitleMenu.h"
#include "unit/resources/TestArchive.h"

namespace {

// Lets the cases below be written with a plain \n. Each one gains a \r before it, so the input
// must not contain \r\n already. A last line without \n stays without its line end, which one of
// the cases relies on.
std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A default link, which is what a slot holds when nothing has been bound to it.
constexpr TitleLink kUnbound{};
// Takes the number as the file writes it and stores it counted from zero: Special(99) holds 98,
// which SpecialScriptPath turns back into special99.scp.
TitleLink Special(int number) { return {TitleTarget::kSpecial, number - 1}; }
TitleLink To(TitleTarget target) { return {target, 0}; }

class TitleMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLog(); }

  // The file among three special scenarios: 01, 02 and 99.
  bool Load(const std::string& text, TitleMenu* out) {
    // A binding to a special scenario is accepted only if its script is in the archive. These
    // three cover the lowest and highest numbers and one between, while special03 is left out so
    // that a case can ask for it.
    PackArchive archive;
    MakeArchive(dir / "system.pkd",
                {{"CONFIG\\TITLEMENU.TXT", CrLf(text)},
                 {"SCP\\special01.scp", "@wait 1\r\n"},
                 {"SCP\\special02.scp", "@wait 1\r\n"},
                 {"SCP\\special99.scp", "@wait 1\r\n"}},
                &archive);
    return LoadTitleMenu(out, archive);
  }

  TempDir dir;
};

struct Binding {
  int slot;  // 1 to 4 an entry, 101 to 112 key F1 to F12
  TitleLink link;
};

// Maps the table's slot numbers to the menu: 101 reads keys[0], 112 reads keys[11], and 1 to 4 go
// to Entry, which counts from one.
TitleLink Bound(const TitleMenu& menu, int slot) {
  return slot > 100 ? menu.keys[slot - 101] : menu.Entry(slot);
}

TEST_F(TitleMenuTest, TokensBindEntriesAndKeysOrAreLoggedAndIgnored) {
  // Names have to match exactly. A special target is SPECIAL in capitals with two digits from 01
  // to 99, and a key is a capital F with 1 to 12 and no leading zero. Quotes have no special
  // meaning: the quoted token splits at its comma into "1 and SPECIAL01", and the entry is the
  // half reported. A rejected token leaves an earlier binding of the same entry in place.
  const struct {
    const char* what;
    const char* text;
    std::vector<Binding> bound;    // everything else stays unbound
    std::vector<const char*> log;  // each line holds its text, in this order
  } cases[] = {
      {"an entry to a special scenario",
       "1,SPECIAL01\n",
       {{1, Special(1)}},
       {"[CONFIG\\TITLEMENU.TXT : 1] entry 1 opens SPECIAL01"}},
      {"every kind of target, the highest special number",
       "2,CGMODE // targets\n3,OMOIDEMODE\n4,SOUNDMODE\nF5,MOVIEMODE\n1,SPECIAL99\n",
       {{2, To(TitleTarget::kCgMode)},
        {3, To(TitleTarget::kOmoideMode)},
        {4, To(TitleTarget::kSoundMode)},
        {105, To(TitleTarget::kMovieMode)},
        {1, Special(99)}},
       {": 1] entry 2 opens CGMODE", ": 2] entry 3 opens OMOIDEMODE",
        ": 3] entry 4 opens SOUNDMODE", ": 4] key F5 opens MOVIEMODE",
        ": 5] entry 1 opens SPECIAL99"}},
      {"the first and the last function key, two tokens on a line",
       "F1,SPECIAL02 F12,SPECIAL01 // keys\n",
       {{101, Special(2)}, {112, Special(1)}},
       {"key F1 opens SPECIAL02", "key F12 opens SPECIAL01"}},
      {"an entry named twice: the later one counts",
       "1,SPECIAL01\n1,CGMODE\n",
       {{1, To(TitleTarget::kCgMode)}},
       {"entry 1 opens SPECIAL01",
        ": 2] \"1,CGMODE\": entry 1 was bound to SPECIAL01 before; the later binding counts",
        "entry 1 opens CGMODE"}},
      {"unknown targets",
       "1,GALLERY\n1,special01\n1,SPECIAL00\n1,SPECIAL1\n1,SPECIAL100\n1,SPECIALx1\n1,\n",
       {},
       {": 1] \"1,GALLERY\": unknown target \"GALLERY\"", "\"1,special01\": unknown target",
        "\"1,SPECIAL00\": unknown target", "\"1,SPECIAL1\": unknown target",
        "\"1,SPECIAL100\": unknown target", "\"1,SPECIALx1\": unknown target",
        ": 7] \"1,\": unknown target \"\""}},
      {"entries that keep their own action",
       "0,SPECIAL01\n5,SPECIAL01\n6,CGMODE\n7,CGMODE\n",
       {},
       {"\"0,SPECIAL01\": title entry 0 cannot be bound", "title entry 5 cannot be bound",
        "title entry 6 cannot be bound", "title entry 7 cannot be bound"}},
      {"unknown entries and keys",
       "F0,SPECIAL01\nF13,SPECIAL01\nF01,SPECIAL01\n01,SPECIAL01\nf1,SPECIAL01\n,SPECIAL01\n",
       {},
       {"\"F0,SPECIAL01\": unknown entry \"F0\"", "unknown entry \"F13\"", "unknown entry \"F01\"",
        "\"01,SPECIAL01\": title entry 01 cannot be bound", "unknown entry \"f1\"",
        "\",SPECIAL01\": unknown entry \"\""}},
      {"malformed tokens",
       "1SPECIAL01\n1,SPECIAL01,2\n\"1,SPECIAL01\"\n",
       {},
       {"\"1SPECIAL01\": not <entry>,<target>; ignored",
        "\"1,SPECIAL01,2\": not <entry>,<target>; ignored",
        "\"\"1,SPECIAL01\"\": unknown entry \"\"1\""}},
      {"a special scenario that is not there leaves the earlier binding",
       "1,SPECIAL01\n1,SPECIAL03\nF2,SPECIAL03\n",
       {{1, Special(1)}},
       {"entry 1 opens SPECIAL01",
        ": 2] \"1,SPECIAL03\": SCP\\special03.scp is not in the archive; ignored",
        ": 3] \"F2,SPECIAL03\": SCP\\special03.scp is not in the archive; ignored"}},
      {"a last line without its line end is lost",
       "2,CGMODE\n1,SPECIAL01",
       {{2, To(TitleTarget::kCgMode)}},
       {"entry 2 opens CGMODE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    TitleMenu menu;
    menu.entries[0] = Special(2);  // stale: loading starts from nothing
    ASSERT_TRUE(Load(c.text, &menu));
    // Goes through all 16 slots, not just those the row lists, so a token that binds the wrong
    // slot fails too.
    for (int slot : {1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}) {
      TitleLink expected = kUnbound;
      for (const Binding& b : c.bound) {
        if (b.slot == slot) expected = b.link;
      }
      EXPECT_TRUE(Bound(menu, slot) == expected) << "slot " << slot;
    }
    // The number of lines has to match as well, so an unexpected extra message fails. Binding an
    // entry twice gives three lines: the first binding, the notice that it is replaced, and the
    // second binding. Stopping here also keeps the loop below within the log.
    ASSERT_EQ(LogLines().size(), c.log.size());
    for (size_t i = 0; i < c.log.size(); ++i) {
      EXPECT_NE(LogLines()[i].find(c.log[i]), std::string::npos) << LogLines()[i];
    }
  }
}

TEST_F(TitleMenuTest, MissingOrEmptyFileBindsNothing) {
  TitleMenu menu;
  // A key bound beforehand shows that a failed load also resets the menu.
  menu.keys[0] = Special(1);
  EXPECT_FALSE(Load("", &menu));
  EXPECT_TRUE(menu.keys[0] == kUnbound);

  PackArchive other;
  // This archive has a special script but no menu file, so the second load fails for a missing
  // entry where the first failed for an empty one.
  MakeArchive(dir / "other.pkd", {{"SCP\\special01.scp", "@wait 1\r\n"}}, &other);
  EXPECT_FALSE(LoadTitleMenu(&menu, other));
  // One line from each failed load, with the same wording for both causes.
  ASSERT_EQ(LogLines().size(), 2u);
  for (const std::string& line : LogLines()) {
    EXPECT_NE(line.find("CONFIG\\TITLEMENU.TXT missing or empty"), std::string::npos) << line;
  }
}

TEST(TitleMenuNames, TargetsAndScriptsAreNamedAsWritten) {
  EXPECT_EQ(TitleTargetName(Special(1)), "SPECIAL01");
  EXPECT_EQ(TitleTargetName(Special(99)), "SPECIAL99");
  EXPECT_EQ(TitleTargetName(To(TitleTarget::kSoundMode)), "SOUNDMODE");
  // An unbound link has no name, so the result is empty.
  EXPECT_EQ(TitleTargetName(kUnbound), "");
  // The argument counts from zero and the file name from one, padded to two digits: 0 gives 01 and
  // 98 gives 99.
  EXPECT_EQ(SpecialScriptPath(0), "SCP\\special01.scp");
  EXPECT_EQ(SpecialScriptPath(98), "SCP\\special99.scp");
}

}  // namespace
