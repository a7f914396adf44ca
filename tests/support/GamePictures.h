// Pictures out of a built game's archives, and the order of log lines: what
// the tests that play the demo compare their screenshots and logs with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Png.h"
#include "TempDir.h"
#include "resources/PackArchive.h"

namespace testsupport {

// The picture `name` of the archive at `archive`, decoded through a file in
// `scratch`; false (and `out` untouched) when either is missing.
inline bool ReadArchivePng(const std::string& archive, const std::string& name,
                           const TempDir& scratch, Picture* out) {
  PackArchive pack;
  std::vector<uint8_t> bytes;
  if (!pack.Open(archive) || !pack.ReadAll(PackArchive::FoldName(name), &bytes)) return false;
  scratch.Write("archive-picture.png", std::string(bytes.begin(), bytes.end()));
  return ReadPng(scratch / "archive-picture.png", out);
}

// The log's lines in order: each found after the one before.
inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "not found after the lines before it: " << line << "\n"
                                        << log;
    at = found + line.size();
  }
}

}  // namespace testsupport
