// A scratch file of the fuzz target's own, for code under test that reads
// from a path: made once per process, rewritten with every input.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/fuzz-scratch-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

// Writes the input to the scratch file; false when it cannot.
inline bool WriteScratch(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}
