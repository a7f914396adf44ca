// Starting the real program on tiny game directories.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/text/Encoding.h"
#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunProcess;
using testsupport::TempDir;

// Starts the real program as a child process, mostly on a fresh temporary directory, and judges it
// by exit code, by its output streams and by the files it leaves. Headless builds the arguments
// shared by most tests, with the log sent to stderr so that it can be searched in r.err; a test's
// own options follow them. The directory has to be filled before the child starts. A --frames
// option makes a run end by itself, while the second-start test leaves it out for its first child
// and stops that one by hand.
std::vector<std::string> Headless(const TempDir& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--game-dir", dir.path(), "--headless", "--log-stderr"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(Startup, EmptyDirectoryHasNoSystemArchive) {
  TempDir dir;
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}));
  // A POSIX exit status keeps the low eight bits, so -1 arrives as 255.
  EXPECT_EQ(r.exitCode, 255);  // -1
  EXPECT_NE(r.err.find("system.pkd not found. Initialize failed."), std::string::npos) << r.err;
}

TEST(Startup, SystemArchiveWithoutSettings) {
  TempDir dir;
  // With system.pkd present the start gets past the check of the test above and fails at the next
  // step, the settings, which this archive lacks.
  testsupport::WriteArchive(dir / "system.pkd", {{"SCP\\startup.scp", "x\r\n"}});
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}));
  EXPECT_EQ(r.exitCode, 255);
  // The message says that getting the application's initialisation information failed.
  EXPECT_NE(r.err.find("アプリケーション初期化情報の取得に失敗しました。"), std::string::npos)
      << r.err;
}

TEST(Startup, EachMissingArchiveHasItsMessage) {
  for (const char* missing : {"thumb.pkd", "bg.pkd", "chr.pkd"}) {
    // A new directory for each round, so that exactly one archive is absent at a time.
    TempDir dir;
    testsupport::WriteMinimalGame(dir, "ミッシング");
    std::filesystem::remove(dir / missing);
    auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}));
    EXPECT_EQ(r.exitCode, 255) << missing;
    EXPECT_NE(r.err.find(std::string(missing) + " not found. Initialize failed."),
              std::string::npos)
        << r.err;
  }
}

TEST(Startup, RunsItsFramesAndWritesScreenshots) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "テスト");
  const std::string shot = dir / "shot.png";
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5", "--fixed-frame-ms", "16",
                                                "--screenshot", "4:" + shot}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The title given to WriteMinimalGame comes back in this line, which ties the log to this
  // directory's game.
  EXPECT_NE(r.err.find("[ : 0] テスト Version 1.01 BUILD 2 (2008/03/23)を起動しました。"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("フルインストール"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(shot));
  // The size check catches an empty or cut-off file without decoding the picture.
  EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

// A screenshot of a frame the run never reached is no silent success.
TEST(Startup, AScreenshotPastTheLastFrameFailsTheRun) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "撮影");
  const std::string shot = dir / "late.png";
  // Headless is not used here: without --log-stderr the message must still reach stderr.
  auto r = RunProcess(ZONAR_BIN, {"--game-dir", dir.path(), "--headless", "--frames", "5",
                                  "--fixed-frame-ms", "16", "--screenshot", "9:" + shot});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("zonar: screenshot " + shot +
                       ": frame 9 was never reached (the run ended after 5 frames)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(Startup, TwentyFourBitDesktopShowsTheColourModeMessage) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "色");
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}), {"ZONAR_DESKTOP_BPP=24"});
  // Unlike a missing archive, the refused colour mode still ends with 0, so the messages are what
  // tells the two outcomes apart.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("16bit/32bit色モード以外でDirectXは動作できません"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("DirectX Create Failed..."), std::string::npos);
}

TEST(Startup, CommandLineErrorsAndHelp) {
  auto help = RunProcess(ZONAR_BIN, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
  auto bad = RunProcess(ZONAR_BIN, {"--no-such-option"});
  // Usage errors give 2, apart from the 255 of a failed start and the 1 of a missed screenshot.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("unknown option"), std::string::npos);
  EXPECT_NE(bad.err.find("usage:"), std::string::npos);
  auto noDir = RunProcess(ZONAR_BIN, {"--game-dir", "/nonexistent/zonar", "--headless"});
  EXPECT_EQ(noDir.exitCode, 2);
}

TEST(Startup, SecondStartBringsTheFirstForward) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "ひとつだけ");
  // No --frames here: the first copy has to outlive the second.
  auto first = testsupport::StartProcess(ZONAR_BIN, Headless(dir));
  // Wait until the first copy runs its frames (its window exists): under the
  // sanitizers and a busy parallel suite its start-up can take seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  // Same directory as the first copy; the frame limit ends this one even if it wrongly starts a
  // game of its own.
  auto second = RunProcess(ZONAR_BIN, Headless(dir, {"--frames", "5"}));
  // The first copy runs on until it is stopped here.
  auto firstResult = testsupport::WaitProcess(first, 500);
  EXPECT_EQ(second.exitCode, 0);
  // The second copy never got as far as its own window.
  EXPECT_EQ(second.err.find("フルインストール"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("another copy of the game is running"), std::string::npos)
      << second.err;
  EXPECT_NE(firstResult.err.find("brought to the front"), std::string::npos) << firstResult.err;
}

}  // namespace
