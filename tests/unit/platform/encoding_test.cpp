#include <gtest/gtest.h>

#include "platform/text/Encoding.h"

namespace {

TEST(EncodingTest, RoundTripsCodePage932Characters) {
  struct Case {
    const char* utf8;
    const char* sjis;
  };
  const Case cases[] = {
      {"abc 123", "abc 123"},
      {"あ", "\x82\xA0"},
      {"～", "\x81\x60"},            // full-width tilde: code page 932, not plain Shift-JIS
      {"①", "\x87\x40"},             // NEC extension
      {"表示", "\x95\x5C\x8E\xA6"},  // trail byte 0x5C
      {"ｱ", "\xB1"},                 // half-width katakana, one byte
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(text::SjisToUtf8(c.sjis), c.utf8) << c.utf8;
  }
}

TEST(EncodingTest, UnconvertibleInputBecomesOneQuestionMarkPerCharacter) {
  EXPECT_EQ(text::SjisToUtf8("a\x85\x40"
                             "b"),
            "a?b");                            // unassigned double-byte code
  EXPECT_EQ(text::SjisToUtf8("a\x82"), "a?");  // lead byte cut off
  EXPECT_EQ(text::Utf8ToSjis("a\xF0\x9F\x98\x80"
                             "b"),
            "a?b");  // emoji
  EXPECT_EQ(text::Utf8ToSjis("a\xFF"
                             "b"),
            "a?b");  // not UTF-8
}

TEST(EncodingTest, JConvertsOnceAndKeepsItsAnswer) {
  const std::string& first = text::J("ラベル");
  EXPECT_EQ(first, "\x83\x89\x83\x78\x83\x8B");
  EXPECT_EQ(&text::J("ラベル"), &first);
  char copy[] = "ラベル";
  EXPECT_EQ(text::J(copy), first);
  copy[0] = 'x';  // a reused buffer with new text must not get the old answer
  EXPECT_EQ(text::J(copy), text::Utf8ToSjis(copy));
}

}  // namespace
