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
#include "support/VirtualDisplay.h"

namespace {

TEST(WindowSmoke, RunsFramesInARealWindowUnderXvfb) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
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
  std::vector<std::string> args = {"--game-dir",   game,          "--frames",    "200",
                                   "--screenshot", "199:" + shot, "--log-stderr"};
  // The demo's story opens with its message window.
  if (demo) args.insert(args.end(), {"--start-script", "startup.scp"});
  auto r = testsupport::RunInVirtualDisplay(ZONAR_BIN, args, {}, 120000);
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

// A start-up error on a display without zenity: SDL's box cannot come up
// there, so ours must, and it waits for the player (here: until `timeout`
// ends it), with the message on stderr as well.
TEST(WindowSmoke, AStartUpErrorWaitsInAMessageBox) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::TempDir dir;  // no system.pkd in it
  auto r = testsupport::RunInVirtualDisplay(
      "/bin/sh",
      {"-c", "timeout 3 \"$0\" --game-dir \"$1\"; echo \"exit=$?\"", ZONAR_BIN, dir.path()}, {},
      60000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("system.pkd not found"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("exit=124"), std::string::npos) << "the box did not wait: " << r.out;
}

}  // namespace
