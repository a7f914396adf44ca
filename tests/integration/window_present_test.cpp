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
#include "support/VirtualDisplay.h"

namespace {

TEST(WindowPresent, FullScreenAndCursorOnBothWaysOfPresenting) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  for (const char* way : {"surface", "renderer"}) {
    for (const char* screen : {"1024x768x24", "1280x720x24"}) {
      auto r =
          testsupport::RunInVirtualDisplay(ZONAR_TESTS_BIN, {"--gtest_filter=SdlWindow.*"},
                                           {std::string("ZONAR_PRESENT=") + way}, 120000, screen);
      EXPECT_EQ(r.exitCode, 0) << way << " on " << screen << "\n" << r.out << r.err;
      // Ran, not skipped for want of a display.
      EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos)
          << way << " on " << screen << "\n"
          << r.out;
    }
  }
}

TEST(WindowPresent, TheProgramEndsWhenItsDisplayGoesAway) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  testsupport::TempDir dir;
  testsupport::WriteMinimalGame(dir, "ディスプレイ");
  testsupport::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "no Xvfb came up";

  testsupport::RunningProcess game =
      testsupport::StartProcess(ZONAR_BIN, {"--game-dir", dir.path(), "-window", "--log-stderr"},
                                display.Env({"ZONAR_PRESENT=surface"}));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  display.Stop();
  // Xlib ends the program when the display is lost; it must not hang on
  // the way out.
  const testsupport::ProcessResult r = testsupport::WaitProcess(game, 10000);
  EXPECT_NE(r.exitCode, -1000) << "still running 10 s after its display went away\n" << r.err;
}

}  // namespace
