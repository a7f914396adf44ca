// The two places a movie's bytes come from: an open file and memory.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/movie/Movie.h"

namespace movie {
namespace {

// Serves byte ranges at given offsets through one interface, from a descriptor or from a memory
// block. Neither class copies or releases what it reads from, so the caller must keep the
// descriptor open and the memory alive while the source is in use.
class FileBytes final : public Source {
 public:
  FileBytes(int fd, int64_t size) : fd_(fd), size_(size) {}
  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, void* out, int64_t bytes) override {
    if (offset < 0 || bytes < 0) return -1;
    for (;;) {
      // pread leaves the descriptor's own file position alone. It may return fewer bytes than
      // asked, and 0 at the end.
      const ssize_t n = ::pread(fd_, out, static_cast<size_t>(bytes), offset);
      if (n >= 0) return n;
      if (errno != EINTR) return -1;
    }
  }

 private:
  const int fd_;
  const int64_t size_;
};

class MemoryBytes final : public Source {
 public:
  MemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, void* out, int64_t bytes) override {
    if (offset < 0 || bytes < 0) return -1;
    if (offset >= size_) return 0;
    // With 100 bytes held, a read of 20 at offset 90 returns 10.
    const int64_t n = std::min(bytes, size_ - offset);
    std::memcpy(out, data_ + offset, static_cast<size_t>(n));
    return n;
  }

 private:
  const uint8_t* const data_;
  const int64_t size_;
};

}  // namespace

std::unique_ptr<Source> FileSource(int fd, int64_t size) {
  return std::make_unique<FileBytes>(fd, size);
}

std::unique_ptr<Source> MemorySource(const uint8_t* data, size_t size) {
  return std::make_unique<MemoryBytes>(data, size);
}

}  // namespace movie
