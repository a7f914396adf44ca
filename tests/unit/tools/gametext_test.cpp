/*
 * Checks how UTF-8 game text becomes code page 932 text with CR LF line ends, how a failed
 * conversion is reported, and which file names count as text. Each test walks a table of cases and
 * prints the failing case's input, name or message.
 */
#include <gtest/gtest.h>

#include <string>

#include "mkdemo/GameText.h"

namespace {

TEST(GameText, ConvertsToCodePage932WithCrLf) {
  const struct {
    std::string utf8, sjis;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},          // CR LF stays one line end; no end added
      {"\xEF\xBB\xBFx\n", "x\r\n"},  // the byte-order mark goes
      {"\n\n", "\r\n\r\n"},
      {"", ""},
      {"あ〜①?\n", "\x82\xA0\x81\x60\x87\x40?\r\n"},  // "?" is kept, not taken for a loss
      {"a\rb\n", "a\rb\r\n"},                         // a lone CR is text
  };
  for (const auto& c : cases) {
    std::string sjis, error;
    ASSERT_TRUE(ConvertGameText(c.utf8, "t.scp", &sjis, &error)) << c.utf8 << ": " << error;
    EXPECT_EQ(sjis, c.sjis) << c.utf8;
  }
}

TEST(GameText, NamesFileLineAndCharacterOfWhatCannotBeConverted) {
  const struct {
    std::string utf8, where, what;
  } cases[] = {
      {"ok\nok?\nハート❤\n", "f.scp:3: ", "(U+2764)"},
      {"café", "f.scp:1: ", "(U+00E9)"},
      {"a\n\xFF\n", "f.scp:2: ", "UTF-8"},
      {"a\n\xE3\x81", "f.scp:2: ", "UTF-8"},  // cut inside a character
  };
  for (const auto& c : cases) {
    // The old content shows that a failed call empties the output instead of leaving it alone.
    std::string sjis = "stale", error;
    EXPECT_FALSE(ConvertGameText(c.utf8, "f.scp", &sjis, &error)) << c.utf8;
    // rfind from position 0 matches only at the very start, so the message has to begin with the
    // file and line.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
    EXPECT_EQ(sjis, "");
  }
}

TEST(GameText, TextFilesByExtension) {
  const struct {
    const char* name;
    bool text;
  } cases[] = {{"start.scp", true},  {"APPDATA.TXT", true}, {"stage1.conf", true},
               {"Notes.Txt", true},  {"sky.png", false},    {"txt", false},
               {"a.scp.png", false}, {"se.wav", false}};
  // Case is ignored, only the last extension counts, and a bare "txt" has no extension at all.
  for (const auto& c : cases) EXPECT_EQ(IsGameTextFile(c.name), c.text) << c.name;
}

}  // namespace
