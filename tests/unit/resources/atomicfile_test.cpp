#include "resources/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TempDir.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool CrashBeforeRename(const std::string&) { return false; }

TEST(AtomicFile, ACrashBeforeTheRenameLeavesTheOldFile) {
  testsupport::TempDir dir;
  const std::string path = dir / "system.dat";
  ASSERT_TRUE(WriteFileAtomically(path, "old", 3));

  SetAtomicWriteHook(CrashBeforeRename);
  EXPECT_FALSE(WriteFileAtomically(path, "new!", 4));
  SetAtomicWriteHook(nullptr);
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(Contents(AtomicTempPath(path)), "new!");  // what the crash left

  // The next write replaces both the leftover and the file.
  ASSERT_TRUE(WriteFileAtomically(path, "n", 1));
  EXPECT_EQ(Contents(path), "n");
  EXPECT_FALSE(std::filesystem::exists(AtomicTempPath(path)));
}

TEST(AtomicFile, FailuresReportFalseAndLeaveNoTemporaryFile) {
  testsupport::TempDir dir;
  EXPECT_FALSE(WriteFileAtomically(dir / "missing/x.dat", "a", 1));

  // A non-empty directory in the way: the rename fails.
  const std::string blocked = dir / "blocked";
  std::filesystem::create_directories(blocked + "/child");
  EXPECT_FALSE(WriteFileAtomically(blocked, "a", 1));
  EXPECT_FALSE(std::filesystem::exists(AtomicTempPath(blocked)));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

}  // namespace
