#include "resources/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os/Os.h"
#include "resources/Log.h"

namespace {

// Opens for reading without blocking and checks what was opened: the stat
// before the open keeps a device from being opened at all (opening some has
// side effects), the fstat after it closes the race with a swap in between.
int OpenRegularFd(const std::string& path, FileProblem* problem, uint64_t* size) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    *problem = FileProblem::Missing;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *problem = FileProblem::NotRegular;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *problem = FileProblem::Missing;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *problem = FileProblem::NotRegular;
    return -1;
  }
  // Regular files ignore O_NONBLOCK; cleared anyway so the stream reads plainly.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  *problem = FileProblem::None;
  return fd;
}

// Reads up to `limit` bytes, retrying interrupted reads. -1 on an error.
ssize_t ReadUpTo(int fd, uint8_t* into, size_t limit) {
  size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, into + got, limit - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Reads at most maxBytes + 1 so that a file longer than its size said at
// opening (still being written, or a /proc file reporting 0) is noticed.
FileProblem ReadBounded(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                        bool* longer) {
  out->clear();
  *longer = false;
  FileProblem problem = FileProblem::None;
  uint64_t size = 0;
  const int fd = OpenRegularFd(path, &problem, &size);
  if (fd < 0) return problem;
  constexpr size_t kChunk = 64 * 1024;
  const size_t wanted = size < maxBytes ? static_cast<size_t>(size) : maxBytes;
  out->resize(wanted < kChunk ? kChunk : wanted + 1);
  size_t got = 0;
  while (true) {
    const size_t room = std::min(out->size(), maxBytes + 1) - got;
    const ssize_t n = ReadUpTo(fd, out->data() + got, room);
    if (n < 0) {
      ::close(fd);
      out->clear();
      return FileProblem::Unreadable;
    }
    got += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < room || got > maxBytes) break;
    out->resize(std::min(out->size() * 2, maxBytes + 1));
  }
  ::close(fd);
  if (got > maxBytes) {
    *longer = true;
    got = maxBytes;
  }
  out->resize(got);
  return FileProblem::None;
}

}  // namespace

std::string_view FileProblemText(FileProblem problem) {
  switch (problem) {
    case FileProblem::None: return "no problem";
    case FileProblem::UnsafeName: return "a name that leaves the game folder";
    case FileProblem::Missing: return "not found";
    case FileProblem::NotRegular: return "not a regular file";
    case FileProblem::TooLarge: return "too large";
    case FileProblem::Unreadable: return "unreadable";
  }
  return "unknown problem";
}

FilePtr OpenRegularFile(const std::string& path, FileProblem* problem, uint64_t* size) {
  const int fd = OpenRegularFd(path, problem, size);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    ::close(fd);
    *problem = FileProblem::Unreadable;
  }
  return FilePtr(f);
}

FileProblem ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out) {
  bool longer = false;
  const FileProblem problem = ReadBounded(path, maxBytes, out, &longer);
  if (problem != FileProblem::None) return problem;
  if (longer) {
    out->clear();
    return FileProblem::TooLarge;
  }
  return FileProblem::None;
}

FileProblem ReadRegularFilePrefix(const std::string& path, size_t maxBytes,
                                  std::vector<uint8_t>* out, bool* wasLonger) {
  bool longer = false;
  const FileProblem problem = ReadBounded(path, maxBytes, out, &longer);
  if (wasLonger != nullptr) *wasLonger = longer;
  return problem;
}

bool CheckLooseName(const std::string& gamePath) {
  if (os::IsSafeRelativePath(gamePath)) return true;
  Log(kLogFailure, "refused the file name \"" + gamePath + "\": it leaves the game folder");
  return false;
}

bool AppendToRegularFile(const std::string& path, const void* data, size_t size) {
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting.
  const int fd =
      ::open(path.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const char* p = static_cast<const char*>(data);
  bool ok = true;
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}
