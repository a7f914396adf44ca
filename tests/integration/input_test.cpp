// The real program driven by input scripts: the exit log kept by S and W,
// scripts refused before the start, and the pad settings it needs.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunProcess;
using testsupport::TempDir;

// The extra options go after the common ones. The 16 ms fixed frame step ties script frame numbers
// to frames run, not to the speed of the machine.
std::vector<std::string> Headless(const TempDir& dir, std::vector<std::string> extra) {
  std::vector<std::string> args = {"--game-dir", dir.path(), "--headless", "--fixed-frame-ms",
                                   "16"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The search resumes one character after each hit, so overlapping matches count too:
// "\r\n\r\n\r\n" holds "\r\n\r\n" twice, at 0 and 2. An extra empty line in a log therefore raises
// the count.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The dated log of a run, whichever side of midnight it ended on.
std::string ExitLog(const TempDir& dir, const std::string& before) {
  const std::string after = ExitLogFileName(os::GetLocalTime());
  // Today's name is tried first, then the one the caller took before its runs.
  for (const std::string& name : {after, before}) {
    if (std::filesystem::exists(dir / name)) return testsupport::ReadWholeFile(dir / name);
  }
  // With neither file there, the empty text makes the callers' counts 0, so their expectations
  // fail.
  return "";
}

TEST(Input, HoldingSAndWAtTheEndWritesTheDatedLogAndASecondRunAppends) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "入力その一");
  // One key is given by name and the other by code, so both spellings are exercised. Neither is
  // released, so both are still down when the run ends after 10 frames.
  dir.Write("holdsw.txt", "# hold S and W until the end\n1 key S down\n1 key 0x11 down\n");
  const std::string before = ExitLogFileName(os::GetLocalTime());
  for (int run = 1; run <= 2; ++run) {
    auto r =
        RunProcess(ZONAR_BIN, Headless(dir, {"--input", dir / "holdsw.txt", "--frames", "10"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string log = ExitLog(dir, before);
    // The version line stands once in each run's block: 1 after the first run, 2 after the second.
    // A log overwritten by the second run would still give 1.
    EXPECT_EQ(Count(log, "Version 1.01 BUILD 2 (2008/03/23)"), static_cast<size_t>(run)) << log;
    // Each run's block ends with an empty line; the file has CR LF line ends.
    EXPECT_EQ(Count(log, "\r\n\r\n"), static_cast<size_t>(run));
  }
}

TEST(Input, OneOfTheTwoKeysOrAReleaseWritesNothing) {
  // In the second script both keys are down from frame 1, but W goes up at frame 5, before the
  // end: what counts is the state at the end.
  for (const char* script : {"1 key S down\n", "1 key S down\n1 key W down\n5 key W up\n"}) {
    TempDir dir;
    testsupport::WriteMinimalGame(dir, "入力その二");
    dir.Write("keys.txt", script);
    auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--input", dir / "keys.txt", "--frames", "10"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Looking for the extension rather than a dated name keeps this independent of the day.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_NE(entry.path().extension(), ".log") << script;
    }
  }
}

TEST(Input, AMalformedScriptIsRefusedWithItsFileAndLine) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "入力その三");
  dir.Write("bad.txt", "0 key S down\n\n3 pad 0 axis x 70000\n");
  auto r = RunProcess(
      ZONAR_BIN, Headless(dir, {"--input", dir / "bad.txt", "--frames", "10", "--log-stderr"}));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(dir / "bad.txt:3: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("axis value"), std::string::npos) << r.err;
  // This absence means something only because --log-stderr is passed above.
  EXPECT_EQ(r.err.find("を起動しました"), std::string::npos) << "the game started";
}

TEST(Input, WithoutPadSettingsTheStartFails) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "パッド");
  std::filesystem::remove(dir / "padsetting.txt");
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}));
  EXPECT_EQ(r.exitCode, 255);  // -1
  // The message reaches stderr without --log-stderr, headed by the title given to
  // WriteMinimalGame.
  EXPECT_NE(r.err.find("パッド: padsetting.txt not found. Initialize failed."), std::string::npos)
      << r.err;
}

TEST(Input, PadSettingComplaintsAreShownAndTheGameRunsOn) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "パッドその二");
  // Two bad values, 4 outside 1-3 and an unknown button: both complaints must appear, so the first
  // must not end the reading.
  dir.Write("padsetting.txt", ":PAD_NO\r\n4\r\n:BUTTON_1\r\nBUTTON_99\r\n");
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(":PAD_NOに指定できるのは1-3の数値です。"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(":BUTTON_1のパラメーターが異常です。"), std::string::npos) << r.err;
}

}  // namespace
