// The demo's lighthouse chapter through the real program, headless with
// 16 ms frames: its background and characters where they should be.
#include <gtest/gtest.h>

#include <string>

#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

int R(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(uint32_t p) { return static_cast<int>(p & 0xFF); }

TEST(Layers, DemoChapterShowsBackgroundAndCharacters) {
  TempDir dir;
  const std::string source = dir / "demo";
  std::filesystem::copy(std::string(ZONAR_FIXTURES) + "/../../demo", source,
                        std::filesystem::copy_options::recursive);
  dir.Write("demo/system/CONFIG/APPDATA.TXT", "APP_TITLE 層の試験\nLOG_PREFIX layers\n");
  const std::string game = dir / "game";
  const ProcessResult built = testsupport::RunProcess(MKDEMO_BIN, {source, game}, {}, 240000);
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const ProcessResult r = testsupport::RunProcess(
      ZONAR_BIN, {"--game-dir", game, "--headless", "--log-stderr", "--fixed-frame-ms", "16",
                  "--start-script", "lighthouse.scp", "--frames", "210", "--screenshot",
                  "20:" + (dir / "black.png"), "--screenshot", "200:" + (dir / "two.png")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("BG_INIT"), std::string::npos);
  EXPECT_NE(r.err.find("@chr_load. no(2) channel(1) : CHR\\kai_1.png"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;

  Picture black, two;
  ASSERT_TRUE(testsupport::ReadPng(dir / "black.png", &black));
  ASSERT_TRUE(testsupport::ReadPng(dir / "two.png", &two));
  // Before the first change nothing is loaded: a black screen.
  EXPECT_EQ(black.At(400, 20) & 0xFFFFFF, 0u);
  // The harbour's evening sky behind; Minato (blue) at place 1, Kai (green)
  // faded in at place 4.
  const uint32_t sky = two.At(400, 20);
  EXPECT_GT(B(sky), G(sky));
  const uint32_t minato = two.At(256, 500);
  EXPECT_GT(B(minato), R(minato) + 60);
  const uint32_t kai = two.At(376 + 256, 500);
  EXPECT_GT(G(kai), R(kai) + 30);
  EXPECT_GT(G(kai), B(kai) + 30);
}

}  // namespace
