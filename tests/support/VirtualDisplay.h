// A virtual X display of a test's own, for runs in a real window.
//
// Xvfb is started directly rather than through xvfb-run: with -displayfd it
// takes a free display number itself and says which once it accepts
// connections, so tests running side by side never race for one; -noreset
// keeps it from resetting (and signalling) when the last client leaves; and
// no wrapper's clean-up can put an exit code of its own in place of the
// program's.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RunProcess.h"

namespace testsupport {

inline constexpr const char* kXvfb = "/usr/bin/Xvfb";

inline bool HasVirtualDisplay() { return access(kXvfb, X_OK) == 0; }

class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return;
    }
    pid_ = pid;
    // The display number arrives as digits and a newline once Xvfb listens.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;  // Xvfb ended without a display
      if (c == '\n') {
        if (!number.empty()) display_ = ":" + number;
        break;
      }
      number += c;
    }
    close(fds[0]);
  }

  ~VirtualDisplay() { Stop(); }

  // Ends the server (its clients lose their display).
  void Stop() {
    if (pid_ <= 0) return;
    const pid_t pid = pid_;
    pid_ = -1;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }

  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return !display_.empty(); }
  // ":N", or empty when Xvfb did not come up.
  const std::string& display() const { return display_; }

  // `env` with this display added, and with what a window run under a test
  // needs: no sound device (SDL's dummy), and no leak report for the
  // libdbus allocations SDL's video start-up leaves in sanitizer builds.
  std::vector<std::string> Env(std::vector<std::string> env = {}) const {
    env.insert(env.begin(),
               {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    return env;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs `program` in a window on a virtual display of its own; exit code 125
// with a line on stderr when the display could not be started.
inline ProcessResult RunInVirtualDisplay(const std::string& program,
                                         const std::vector<std::string>& args,
                                         const std::vector<std::string>& env = {},
                                         int timeoutMs = 240000,
                                         const std::string& screen = "1024x768x24") {
  VirtualDisplay display(screen);
  if (!display.ok()) {
    ProcessResult r;
    r.exitCode = 125;
    r.err = "the virtual display (Xvfb) did not start\n";
    return r;
  }
  return RunProcess(program, args, display.Env(env), timeoutMs);
}

}  // namespace testsupport
