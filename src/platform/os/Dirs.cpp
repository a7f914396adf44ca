// The program's own folder and the game directory the program plays.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/os/Os.h"

namespace os {
namespace {

// Finds the program's folder from its running executable and keeps a game directory that can be
// set. While none is set, GameDir looks up the current directory anew on each call. The mutex
// guards the stored path.
std::mutex g_mutex;
std::string g_gameDir;  // empty: follow the current directory

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string CurrentDir() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return "/";
  return WithoutTrailingSlash(cwd.string());
}

}  // namespace

std::string ProgramDir() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CurrentDir();
  const std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return CurrentDir();
  if (slash == 0) return "/";
  return exe.substr(0, slash);
}

void SetGameDir(const std::string& dir) {
  std::string absolute;
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    if (ec) p = std::filesystem::path(CurrentDir()) / dir;
    // Resolves dots in the text without asking the disk: "/games/a/../b/" becomes "/games/b".
    absolute = WithoutTrailingSlash(p.lexically_normal().string());
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_gameDir = absolute;
}

std::string GameDir() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_gameDir.empty()) return g_gameDir;
  }
  return CurrentDir();
}

}  // namespace os
