// Runs a program with arguments and extra environment, collecting its exit
// code, stdout and stderr. For integration tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exitCode = -1000;  // -1000: did not finish in time (killed)
  std::string out;
  std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Where the programs a test starts keep their single-instance locks: a
// folder of this test process's own, so that the same test running in
// another build tree at the same time cannot take the lock first. A caller's
// own XDG_RUNTIME_DIR in `env` still wins.
inline const std::string& TestRuntimeDir() {
  struct Dir {
    std::string path;
    Dir() {
      char tmpl[] = "/tmp/zonar-test-runXXXXXX";
      if (mkdtemp(tmpl) != nullptr) path = tmpl;
    }
    ~Dir() {
      if (path.empty()) return;
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir;
  return dir.path;
}

struct RunningProcess {
  pid_t pid = -1;
  std::string outPath, errPath;
};

inline RunningProcess StartProcess(const std::string& program, const std::vector<std::string>& args,
                                   const std::vector<std::string>& env = {},
                                   const std::string& cwd = "") {
  RunningProcess p;
  const std::string runtime = "XDG_RUNTIME_DIR=" + TestRuntimeDir();
  char outTmpl[] = "/tmp/zonar-test-outXXXXXX";
  char errTmpl[] = "/tmp/zonar-test-errXXXXXX";
  int outFd = mkstemp(outTmpl);
  int errFd = mkstemp(errTmpl);
  p.outPath = outTmpl;
  p.errPath = errTmpl;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, 1);
    dup2(errFd, 2);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (runtime.size() > sizeof "XDG_RUNTIME_DIR=" - 1) putenv(const_cast<char*>(runtime.c_str()));
    for (const auto& kv : env) putenv(const_cast<char*>(kv.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(outFd);
  close(errFd);
  p.pid = pid;
  return p;
}

inline ProcessResult WaitProcess(RunningProcess& p, int timeoutMs = 240000) {
  ProcessResult r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    pid_t w = waitpid(p.pid, &status, WNOHANG);
    if (w == p.pid) {
      if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
      else if (WIFSIGNALED(status))
        r.exitCode = 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(p.pid, SIGKILL);
      waitpid(p.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.out = ReadWholeFile(p.outPath);
  r.err = ReadWholeFile(p.errPath);
  unlink(p.outPath.c_str());
  unlink(p.errPath.c_str());
  return r;
}

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}, int timeoutMs = 240000) {
  RunningProcess p = StartProcess(program, args, env);
  return WaitProcess(p, timeoutMs);
}

}  // namespace testsupport
