// The window layer's tests that need a display (SdlWindow.*), on virtual
// displays: through the window's own surface and through SDL's renderer,
// each on a screen of the picture's shape and on a wider one, where full
// screen letterboxes the picture and the cursor is mapped through it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

TEST(WindowPresent, FullScreenAndCursorOnBothWaysOfPresenting) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  for (const char* way : {"surface", "renderer"}) {
    for (const char* screen : {"1024x768x24", "1280x720x24"}) {
      auto r = testsupport::RunProcess("/usr/bin/xvfb-run",
                                       {"-a", "-s", std::string("-screen 0 ") + screen,
                                        ZONAR_TESTS_BIN, "--gtest_filter=SdlWindow.*"},
                                       {std::string("ZONAR_PRESENT=") + way,
                                        "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                                       120000);
      EXPECT_EQ(r.exitCode, 0) << way << " on " << screen << "\n" << r.out << r.err;
      // Ran, not skipped for want of a display.
      EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos)
          << way << " on " << screen << "\n"
          << r.out;
    }
  }
}

TEST(WindowPresent, TheProgramEndsWhenItsDisplayGoesAway) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::TempDir dir;
  testsupport::WriteMinimalGame(dir, "ディスプレイ");
  // A display of our own, at a number no other run is likely to hold.
  testsupport::RunningProcess server;
  std::string display;
  for (int n = 300 + getpid() % 400, tries = 0; tries < 20 && display.empty(); ++n, ++tries) {
    std::string name = ":", socket = "/tmp/.X11-unix/X";
    name += std::to_string(n);
    socket += std::to_string(n);
    if (std::filesystem::exists(socket)) continue;
    server = testsupport::StartProcess("/usr/bin/Xvfb", {name, "-nolisten", "tcp"});
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (std::filesystem::exists(socket)) {
      display = name;
    } else {
      testsupport::WaitProcess(server, 1);
    }
  }
  ASSERT_FALSE(display.empty()) << "no Xvfb came up";

  testsupport::RunningProcess game =
      testsupport::StartProcess(ZONAR_BIN, {"--game-dir", dir.path(), "-window", "--log-stderr"},
                                {"DISPLAY=" + display, "ZONAR_PRESENT=surface",
                                 "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  std::this_thread::sleep_for(std::chrono::seconds(2));
  kill(server.pid, SIGTERM);
  testsupport::WaitProcess(server, 10000);
  // Xlib ends the program when the display is lost; it must not hang on
  // the way out.
  const testsupport::ProcessResult r = testsupport::WaitProcess(game, 10000);
  EXPECT_NE(r.exitCode, -1000) << "still running 10 s after its display went away\n" << r.err;
}

}  // namespace
