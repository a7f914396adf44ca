/*
 * Loads the application's configuration from small archives and checks the strings it yields.
 * LoadText packs a text as CONFIG\APPDATA.TXT, opens that archive and hands it to LoadAppData. The
 * log is shared by the process, so it is cleared before each test that counts its lines.
 */
#include <gtest/gtest.h>

#include "platform/text/Encoding.h"
#include "resources/AppData.h"
#include "resources/Log.h"
#include "unit/resources/TestArchive.h"

namespace {

class AppDataTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLog(); }
  bool LoadText(const std::string& text, AppData* out) {
    PackArchive archive;
    MakeArchive(dir / "system.pkd", {{"CONFIG\\APPDATA.TXT", text}}, &archive);
    return LoadAppData(out, archive);
  }
  TempDir dir;
};

TEST_F(AppDataTest, KeysTakeTheNextToken) {
  struct Case {
    const char* what;
    const char* text;
    const char* title;
    const char* prefix;
  };
  // A key takes the next token whatever it is, even another key or the line end: APP_TITLE alone
  // on its line gives "\n", and the Name below is not used. A last line without a line end does
  // not count.
  const Case cases[] = {
      {"both keys", "APP_TITLE Zonar\r\nLOG_PREFIX zlog\r\n", "Zonar", "zlog"},
      {"second value skipped", "APP_TITLE one two\r\n", "one", ""},
      {"key as a value", "LOG_PREFIX APP_TITLE\r\n", "", "APP_TITLE"},
      {"key at line end", "APP_TITLE\r\nName\r\n", "\n", ""},
      {"quotes kept", "APP_TITLE \"My Game\"\r\n", "\"My Game\"", ""},
      {"last one wins", "APP_TITLE a\r\nAPP_TITLE b\r\n", "b", ""},
      {"comment and blank lines", "// t\r\n\r\nAPP_TITLE \x82\xA0 // c\r\n", "\x82\xA0", ""},
      {"last line without line end", "LOG_PREFIX p\r\nAPP_TITLE x", "", "p"},
      {"no key", "OTHER value\r\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppData data;
    // The old title must go even where the text has no APP_TITLE.
    data.appTitle = "stale";
    ASSERT_TRUE(LoadText(c.text, &data));
    EXPECT_EQ(data.appTitle, c.title);
    // Both come from the same token and differ only in their length limits.
    EXPECT_EQ(data.className, c.title);
    EXPECT_EQ(data.logPrefix, c.prefix);
  }
}

TEST_F(AppDataTest, MissingOrEmptyFileFailsWithTheMessage) {
  const std::string expected =
      "[ : 0] " + text::J("コンフィグファイル CONFIG\\APPDATA.TXT の読み込みに失敗しました") + "\n";
  AppData data;
  EXPECT_FALSE(LoadText("", &data));
  PackArchive other;
  MakeArchive(dir / "other.pkd", {{"CONFIG\\OTHER.TXT", "APP_TITLE x\r\n"}}, &other);
  EXPECT_FALSE(LoadAppData(&data, other));
  // An empty file and an absent one log the same line, once each.
  ASSERT_EQ(LogLines().size(), 2u);
  EXPECT_EQ(LogLines()[0], expected);
  EXPECT_EQ(LogLines()[1], expected);
}

TEST_F(AppDataTest, OverlongValuesAreCutOnCharacterBoundaries) {
  AppData data;
  // 98 single bytes and a double-byte character: the title keeps 98 bytes,
  // the class name (103 bytes) keeps it whole.
  const std::string title = std::string(98, 't') + "\x82\xA0" + std::string(10, 'u');
  ASSERT_TRUE(
      LoadText("APP_TITLE " + title + "\r\nLOG_PREFIX " + std::string(200, 'p') + "\r\n", &data));
  // The title holds 99 bytes: 98 and a double-byte character make 100, so the whole character is
  // left out. The class name holds 103, which is 98, the character and three of the u's.
  EXPECT_EQ(data.appTitle, std::string(98, 't'));
  EXPECT_EQ(data.className, title.substr(0, 103));
  EXPECT_EQ(data.logPrefix, std::string(103, 'p'));
  EXPECT_EQ(LogLines().size(), 2u);

  ClearLog();
  ASSERT_TRUE(LoadText("APP_TITLE " + std::string(99, 't') + "\r\n", &data));
  EXPECT_EQ(data.appTitle.size(), 99u);
  EXPECT_TRUE(LogLines().empty());
}

}  // namespace
