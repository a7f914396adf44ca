#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/SjisCut.h"
#include "resources/SjisText.h"

namespace {

// "あ" and "い" are two-byte characters; 0x5C and 0x2C are trail bytes here.
const std::string kA = "\x82\xA0";
const std::string kI = "\x82\xA2";
const std::string kSo = "\x83\x5C";  // "ソ": its trail byte is a backslash
const std::string kKana = "\xB1";    // half-width katakana: counts nothing
const std::string kLeadComma = "\x81\x2C";

TEST(SjisText, CountsByTheByteRules) {
  struct Case {
    std::string text;
    int count;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {kA + "b" + kI, 3},
      {kSo + kSo, 2},
      {"\xE0\x40\xFC\xFC", 2},   // the upper lead range
      {kKana + "a" + kKana, 1},  // 0xA0..0xDF count nothing
      {"\x80\xA0\xDF", 0},
      {"ab\x82", 2},  // a lead byte without its trail byte
      {"\x82", 0},
      {std::string("a\0b", 3), 3},  // a zero byte is an ordinary byte
  };
  for (const Case& c : cases) EXPECT_EQ(SjisCharCount(c.text), c.count) << c.text;
}

TEST(SjisText, TakesTheNthCharacter) {
  const std::string text = "x" + kA + kKana + kSo + "y\x82";
  const std::string expect[] = {"x", kA, kSo, "y", "", ""};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SjisCharAt(text, i), expect[i]) << i;
  EXPECT_EQ(SjisCharAt(text, -1), "");
  EXPECT_EQ(SjisCharAt("", 0), "");
}

TEST(SjisText, SubstringsAndPrefixesByCharacters) {
  // Bytes that count nothing go with the character after them.
  const std::string text = kKana + "a" + kA + kKana + kI + "b" + kKana;
  struct Case {
    int first, count;
    std::string expect;
  };
  const Case cases[] = {
      {0, 0, ""},
      {0, 1, kKana + "a"},
      {1, 1, kA},
      {1, 2, kA + kKana + kI},
      {2, 1, kKana + kI},
      {3, 1, "b" + kKana},
      {3, 5, "b" + kKana},
      {0, 4, text},
      {0, 2147483647, text},
      {4, 1, ""},
      {9, 1, ""},
      {-1, 2, ""},
      {1, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisSubstr(text, c.first, c.count), c.expect) << c.first << "+" << c.count;
  }
  EXPECT_EQ(SjisPrefixBytes(text, 0), 0u);
  EXPECT_EQ(SjisPrefixBytes(text, 2), 4u);
  EXPECT_EQ(SjisPrefixBytes(text, 3), 7u);
  EXPECT_EQ(SjisPrefixBytes(text, 4), text.size());
  EXPECT_EQ(SjisPrefixBytes(text, 99), text.size());
  EXPECT_EQ(SjisSubstr("a\x82", 0, 5), "a\x82");
  EXPECT_EQ(SjisSubstr("a\x82", 1, 5), "");
}

TEST(SjisText, SplitsAtCommasThatAreCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"a,,b,", {"a", "", "b", ""}},
      {",", {"", ""}},
      {kA + "," + kSo + "x,9", {kA, kSo + "x", "9"}},
      {"L," + kLeadComma + ",R", {"L", kLeadComma, "R"}},  // 0x2C as a trail byte
      {kKana + ",x", {kKana, "x"}},
      {"a,\x82", {"a", "\x82"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SjisSplitCommas(c.text), c.fields) << c.text;
}

TEST(SjisText, CuttingAtAByteLimitKeepsCharactersWhole) {
  const std::string text = "a" + kA + kSo;
  EXPECT_EQ(SjisCutLength(text, 5), 5u);
  EXPECT_EQ(SjisCutLength(text, 4), 3u);
  EXPECT_EQ(SjisCutLength(text, 2), 1u);
  EXPECT_EQ(SjisCutLength(kSo + "\\", 2), 2u);
}

}  // namespace
