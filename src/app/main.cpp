// POSIX entry: our own options first, then the game's start.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CheckedBuild.h"
#include "app/CommandLine.h"
#include "app/Lint.h"
#include "app/WinMain.h"
#include "platform/input/InputScript.h"
#include "platform/os/Os.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/window/Window.h"
#include "resources/Log.h"

namespace {

// Once the game has ended, every file it writes is written and closed, the
// window is gone and the instance guard has let go; what remains is memory
// and descriptors, which the system takes back faster than the destructors
// would give them. A sound capture still has its header to finish in its
// device's destructor, so that run ends the normal way.
int EndRun(int code, const RunOptions& run) {
  if (kCheckedBuild || !run.audioCapture.empty()) return code;
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  // Decoded pictures and sound come and go in large blocks. A fixed
  // threshold keeps each of them its own mapping, given back when freed;
  // the default one rises with the first such block freed, and the heap
  // then keeps the peak of every load for the rest of the run.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedCommandLine parsed = ParseCommandLine(args);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case ParsedCommandLine::Action::Version: std::printf("zonar %s\n", ZONAR_VERSION); return 0;
    case ParsedCommandLine::Action::Error:
      std::fprintf(stderr, "zonar: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
      return 2;
    case ParsedCommandLine::Action::Run:
    case ParsedCommandLine::Action::Lint: break;
  }
  // The window needs SDL: its libraries load while the archives and the
  // settings are read.
  if (parsed.action == ParsedCommandLine::Action::Run && !parsed.options.headless) {
    window::PrepareEnvironment();
    sdl::StartLoading();
  }
  // A bad input script stops the run before anything starts.
  if (!parsed.options.inputScript.empty()) {
    std::string error;
    if (!input::LoadInputScript(parsed.options.inputScript, &parsed.options.inputEvents, &error)) {
      std::fprintf(stderr, "zonar: --input %s\n", error.c_str());
      return 2;
    }
  }
  const RunOptions& run = parsed.options;
  if (!run.gameDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(run.gameDir, ec)) {
      std::fprintf(stderr, "zonar: --game-dir: '%s' is not a directory\n", run.gameDir.c_str());
      return 2;
    }
    os::SetGameDir(run.gameDir);
  }
  if (parsed.action == ParsedCommandLine::Action::Lint) return RunLint(stdout);
  os::SetHeadless(run.headless);
  if (run.fixedFrameMs > 0) os::UseFixedFrameClock(static_cast<uint32_t>(run.fixedFrameMs));
  if (run.logStderr) {
    SetLogEcho(true);
    os::SetDebugOutputToStderr(true);
  }
  return EndRun(WinMain(parsed.commandLine, run), run);
}
