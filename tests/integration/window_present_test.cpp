// The window layer's tests that need a display (SdlWindow.*), on virtual
// displays: through the window's own surface and through SDL's renderer,
// each on a screen of the picture's shape and on a wider one, where full
// screen letterboxes the picture and the cursor is mapped through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/RunProcess.h"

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

}  // namespace
