#include "resources/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

AtomicWriteHook writeHook = nullptr;

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string ParentDir(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable. A failure here is not reported: the new
// file is already in place for every reader.
void SyncDir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string AtomicTempPath(const std::string& path) { return path + ".tmp"; }

void SetAtomicWriteHook(AtomicWriteHook hook) { writeHook = hook; }

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  const std::string temp = AtomicTempPath(path);
  // The temporary name may already be taken by a stale file from a crash or
  // by a planted link: remove the entry itself (never what a link names) and
  // create a fresh file that cannot be a link, so the bytes land nowhere else.
  ::unlink(temp.c_str());
  const int fd =
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written) {
    std::remove(temp.c_str());
    return false;
  }
  if (writeHook != nullptr && !writeHook(temp)) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  SyncDir(ParentDir(path));
  return true;
}
