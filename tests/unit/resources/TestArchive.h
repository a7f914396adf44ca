// Archives for the resource and script tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/PackArchive.h"
#include "support/TempDir.h"

using testsupport::TempDir;

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The ASSERT macros need a function returning void. A failure leaves only this function, and the
// calling test runs on.
inline void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  // The data pointer of an empty vector may be null, so it is kept from fwrite; the file is still
  // created, with no bytes.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Writes an archive of (name, contents) pairs and opens it.
inline void MakeArchive(const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& files,
                        PackArchive* archive) {
  std::vector<PackEntry> entries;
  for (const auto& [name, data] : files) entries.push_back({name, Bytes(data)});
  std::string error;
  ASSERT_TRUE(WritePackArchive(path, entries, &error)) << error;
  ASSERT_TRUE(archive->Open(path));
}
