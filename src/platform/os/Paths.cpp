// Game paths come from a case-insensitive file system and are written with
// backslashes; here they are matched, one component at a time, against what
// really exists on disk.
#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/os/Os.h"

namespace os {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` spelt like `name` but for ASCII case. Several such
// entries can exist on Linux; the byte-wise smallest wins so the choice is
// the same on every run. Empty when there is none.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::string();
  std::string best;
  while (const dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (!EqualsIgnoringAsciiCase(entry, name)) continue;
    if (best.empty() || entry < best) best = entry;
  }
  closedir(d);
  return best;
}

}  // namespace

std::string ResolvePathIn(const std::string& base, const std::string& path) {
  // An absolute path is resolved from the root by the same rules; its
  // components that exist as spelt come out unchanged.
  std::string result = (!path.empty() && path[0] == '/') ? std::string("/") : base;
  bool searching = true;  // false once a component is missing: nothing below it exists
  for (const std::string& part : SplitComponents(path)) {
    if (part == ".") continue;
    std::string next = Join(result, part);
    if (searching && part != ".." && !Exists(next)) {
      const std::string found = FindIgnoringCase(result, part);
      if (found.empty()) {
        searching = false;
      } else {
        next = Join(result, found);
      }
    }
    result = next;
  }
  return result;
}

std::string ResolveGamePath(const std::string& path) { return ResolvePathIn(GameDir(), path); }

bool IsSafeRelativePath(const std::string& path) {
  if (path.empty() || IsSeparator(path[0])) return false;
  if (path.find('\0') != std::string::npos) return false;
  const bool driveLetter =
      path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (driveLetter) return false;
  for (const std::string& part : SplitComponents(path)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace os
