// system.dat across real starts of the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::RunProcess;
using testsupport::TempDir;

// Returns once the program has exited after two frames, so a test can read the system.dat it left
// and start it again on the same folder.
testsupport::ProcessResult Start(const TempDir& dir, const std::string& gameSwitch = "") {
  std::vector<std::string> args = {"--game-dir", dir.path(), "--headless", "--frames", "2"};
  if (!gameSwitch.empty()) args.push_back(gameSwitch);
  return RunProcess(ZONAR_BIN, args);
}

TEST(PersistentData, WithoutSystemDatTheDefaultsAreWrittenAndLowMovieIsRemembered) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "設定");
  auto r = Start(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string b = ReadWholeFile(dir / "system.dat");
  ASSERT_EQ(b.size(), 300u);
  EXPECT_EQ(b[0], 1);    // windowed
  EXPECT_EQ(b[4], 5);    // text speed
  EXPECT_EQ(b[109], 1);  // high-quality movies
  EXPECT_EQ(b[28], 0);   // kept by a reset, so it starts from 0

  // The switch is given to this start only. Byte 109 drops from 1 to 0, and the plain start after
  // it must still leave 0, which shows the value came from the file and not from the default of 1.
  r = Start(dir, "-low_movie");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(dir / "system.dat")[109], 0);
  r = Start(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  b = ReadWholeFile(dir / "system.dat");
  EXPECT_EQ(b[109], 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "system.dat.tmp"));
}

}  // namespace
