/*
 * Checks the UTF-8 decoder on good and malformed byte strings, then the encoder one code point at
 * a time, with results of one to four bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf8.h"

namespace {

TEST(Utf8, DecodesAndRefusesBadSequences) {
  const struct {
    std::string bytes;
    bool ok;
    std::u32string chars;  // up to the first bad sequence
    size_t badOffset;
  } cases[] = {
      {"aé表😀", true, U"aé表😀", 0},
      {"", true, U"", 0},
      {"a\x80", false, U"a", 1},              // stray continuation byte
      {"ab\xC0\xAF", false, U"ab", 2},        // overlong "/"
      {"\xED\xA0\x80", false, U"", 0},        // a surrogate
      {"x\xF4\x90\x80\x80", false, U"x", 1},  // above U+10FFFF
      {"\xE8\xA1", false, U"", 0},            // cut off
      {"\xFF", false, U"", 0},
  };
  for (const auto& c : cases) {
    std::u32string out;
    // 99 is no offset in the table, so a failing decode that leaves it unwritten is noticed.
    size_t bad = 99;
    EXPECT_EQ(text::DecodeUtf8(c.bytes, &out, &bad), c.ok) << c.bytes;
    EXPECT_EQ(out, c.chars) << c.bytes;
    if (!c.ok) {
      EXPECT_EQ(bad, c.badOffset) << c.bytes;
    }
  }
}

TEST(Utf8, EncodesEveryLength) {
  EXPECT_EQ(text::EncodeUtf8(U'a') + text::EncodeUtf8(U'é') + text::EncodeUtf8(U'表') +
                text::EncodeUtf8(U'😀'),
            "aé表😀");
  // A surrogate has no UTF-8 form; it comes out as the three bytes of U+FFFD, the replacement
  // character.
  EXPECT_EQ(text::EncodeUtf8(0xD800), "\xEF\xBF\xBD");
}

}  // namespace
