// A fresh game directory for the persistent-data tests, with the records
// as a new process has them (all zero) and the log cleared.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/ReadText.h"
#include "saved/SystemData.h"
#include "support/TempDir.h"

class PersistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    galleryRecord = GalleryRecord{};
    readTextMap.clear();
    ClearLog();
  }
  void TearDown() override {
    os::SetGameDir(savedGameDir);
    systemRecord = SystemRecord{};
    galleryRecord = GalleryRecord{};
    readTextMap.clear();
    ClearLog();
  }
  std::vector<uint8_t> FileBytes(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    dir.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : LogLines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  std::string savedGameDir;
  bool windowed = true;  // the application's window mode, as the record functions take it
};

inline int32_t Le32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 |
                              uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24);
}
