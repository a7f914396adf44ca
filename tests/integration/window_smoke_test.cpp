// The program in a real window on a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

TEST(WindowSmoke, RunsFramesInARealWindowUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  testsupport::TempDir dir;
  // A copy of the demo, so that what the run writes (system.dat, the read
  // text) never lands in the built game folder a player runs.
  std::string game = dir / "game";
  const bool demo = testsupport::CopyDemoGame(game, "スモーク");
  if (!demo) {
    testsupport::WriteMinimalGame(dir, "スモーク");
    game = dir.path();
  }
  const std::string shot = dir / "window.png";
  std::vector<std::string> args = {
      "-a",       "-s",  "-screen 0 1024x768x24", ZONAR_BIN,     "--game-dir",  game,
      "--frames", "200", "--screenshot",          "199:" + shot, "--log-stderr"};
  // The demo's story opens with its message window.
  if (demo) args.insert(args.end(), {"--start-script", "startup.scp"});
  auto r =
      testsupport::RunProcess("/usr/bin/xvfb-run", args,
                              // SDL's video start-up under a display leaves libdbus allocations
                              // that the leak checker of sanitizer builds would report as ours.
                              {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, 120000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  testsupport::Picture pic;
  ASSERT_TRUE(testsupport::ReadPng(shot, &pic));
  EXPECT_EQ(pic.width, 800);
  EXPECT_EQ(pic.height, 600);
  if (demo) {
    std::set<uint32_t> colours;
    for (int y = 400; y < 600; y += 4)
      for (int x = 0; x < 800; x += 4) colours.insert(pic.At(x, y));
    EXPECT_GT(colours.size(), 4u) << "the message window is not on the screen";
  }
}

}  // namespace
