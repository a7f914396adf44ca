/*
 * Checks the in-memory log from the format of one line to the file it is written to. Lines gather
 * in a list shared by the process, within a byte budget, until WriteLogFile appends them to a file
 * in the game directory and empties the list. The fixture therefore clears the log and points the
 * game directory at a temporary one for each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "unit/resources/TestArchive.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLog();
    savedGameDir = os::GameDir();
    os::SetGameDir(dir.path());
  }
  void TearDown() override {
    os::SetGameDir(savedGameDir);
    ClearLog();
  }
  std::string FileText(const std::string& name) {
    // Binary mode keeps the carriage returns visible to the comparisons.
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  TempDir dir;
  std::string savedGameDir;
};

TEST_F(LogTest, LineFormats) {
  struct Case {
    const char* source;
    int line;
    const char* message;
    const char* stored;
  };
  // A line feed is added when the message has none at all: "two\nlines" has one in the middle and
  // gets no other at its end.
  const Case cases[] = {
      {"InitInstance", 0, "DirectSound Create", "[InitInstance : 0] DirectSound Create\n"},
      {"SCP\\a.scp", 12, "Stop failed.\n", "[SCP\\a.scp : 12] Stop failed.\n"},
      {"s", -3, "two\nlines", "[s : -3] two\nlines"},
      {"", 0, "", "[ : 0] \n"},
  };
  for (const Case& c : cases) LogAt(2, c.message, c.source, c.line);
  Log(1, "x");
  ASSERT_EQ(LogLines().size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(LogLines()[i], cases[i].stored);
  EXPECT_EQ(LogLines()[4], "[ : 0] x\n");
}

// Text is cut to at most 1023 bytes before the line feed. In the second line the character's lead
// byte would be byte 1023 and its trail byte 1024, so both go and 1022 bytes remain.
TEST_F(LogTest, OverlongLineIsCutOnACharacterBoundaryAndEndsWithLineFeed) {
  Log(0, std::string(2000, 'a'));
  // "[ : 0] " is 7 bytes; put a double-byte character across byte 1023.
  Log(0, std::string(1022 - 7, 'b') + "\x82\xA0" + "tail\n");
  ASSERT_EQ(LogLines().size(), 2u);
  EXPECT_EQ(LogLines()[0], "[ : 0] " + std::string(1023 - 7, 'a') + "\n");
  EXPECT_EQ(LogLines()[1], "[ : 0] " + std::string(1022 - 7, 'b') + "\n");
}

TEST_F(LogTest, WriteLogFileAppendsBlocksEndedByAnEmptyLine) {
  Log(0, "first");
  LogAt(0, "second\n", "src", 4);
  ASSERT_TRUE(WriteLogFile("run.log"));
  EXPECT_TRUE(LogLines().empty());
  // Double-byte text reaches the file unconverted, unlike the echo to stderr.
  Log(0, "\x82\xA0");
  ASSERT_TRUE(WriteLogFile("run.log"));
  EXPECT_EQ(FileText("run.log"),
            "[ : 0] first\r\n[src : 4] second\r\n\r\n"
            "[ : 0] \x82\xA0\r\n\r\n");
}

TEST_F(LogTest, UnopenableFileKeepsTheLines) {
  Log(0, "kept");
  // The missing folder is not created, and the lines stay available for another attempt.
  EXPECT_FALSE(WriteLogFile("no-such-folder/run.log"));
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "[ : 0] kept\n");
}

TEST_F(LogTest, EchoPrintsUtf8ToStderr) {
  testing::internal::CaptureStderr();
  SetLogEcho(true);
  Log(0, "\x82\xA0");
  // Turned off here because TearDown does not do it; the next line is then stored but not printed.
  SetLogEcho(false);
  Log(0, "quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ : 0] \xE3\x81\x82\n");
  EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(LogTest, ALoopingLoggerKeepsTheNewestLinesWithinTheBudget) {
  constexpr int kLines = 100000;  // about 3 MB of text, three times the budget
  for (int i = 0; i < kLines; ++i) Log(0, "line " + std::to_string(i) + std::string(20, '.'));
  size_t bytes = 0;
  // Each line costs its length plus 64. With a five-digit number it is 38 bytes long and costs
  // 102, so a gap below 200 means less than two lines' worth of room is left unused.
  for (const std::string& line : LogLines()) bytes += line.size() + 64;
  EXPECT_LE(bytes, kLogBudgetBytes);
  EXPECT_GT(bytes, kLogBudgetBytes - 200);
  EXPECT_EQ(LogLines().size() + LogDroppedLines(), size_t{kLines});
  EXPECT_EQ(LogLines().back(), "[ : 0] line 99999" + std::string(20, '.') + "\n");

  // Both values are copied before WriteLogFile, which empties the list and sets the dropped count
  // back to 0.
  const std::string firstKept = LogLines().front();
  const size_t dropped = LogDroppedLines();
  ASSERT_TRUE(WriteLogFile("run.log"));
  const std::string text = FileText("run.log");
  const std::string note = "[WriteLogFile : 0] " + std::to_string(dropped) +
                           " older lines were dropped to keep the log within 1024 KiB\r\n";
  ASSERT_EQ(text.substr(0, note.size()), note);
  // Compares without the final line feed, since the file has a carriage return before it.
  EXPECT_EQ(text.compare(note.size(), firstKept.size() - 1, firstKept, 0, firstKept.size() - 1), 0);
  EXPECT_EQ(LogDroppedLines(), 0u);
}

// The year is written in full, month and day padded to two digits: March is 03.
TEST(ExitLogFileNameTest, TwoDigitYearMonthDay) {
  os::LocalTime t{};
  t.year = 2008;
  t.month = 3;
  t.day = 23;
  EXPECT_EQ(ExitLogFileName(t), "zonar_20080323.log");
  t.year = 2031;
  t.month = 12;
  t.day = 1;
  EXPECT_EQ(ExitLogFileName(t), "zonar_20311201.log");
}

}  // namespace
