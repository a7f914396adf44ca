#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/AtomicFile.h"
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

// A game folder can ship a link, a FIFO or a folder under the temporary
// name or the target's name: the write must land in a new regular file of
// that name and leave whatever the link names untouched.
TEST(AtomicFile, PlantedEntriesNeverRedirectTheWrite) {
  enum class Plant { TempLinkOutside, TargetLinkOutside, DanglingTempLink, TempFifo };
  for (Plant plant : {Plant::TempLinkOutside, Plant::TargetLinkOutside, Plant::DanglingTempLink,
                      Plant::TempFifo}) {
    SCOPED_TRACE(static_cast<int>(plant));
    testsupport::TempDir game, outside;
    const std::string victim = outside / "victim";
    outside.Write("victim", "precious");
    struct stat before {};
    ASSERT_EQ(::stat(victim.c_str(), &before), 0);
    const std::string path = game / "system.dat";
    const std::string temp = AtomicTempPath(path);
    switch (plant) {
      case Plant::TempLinkOutside: ASSERT_EQ(::symlink(victim.c_str(), temp.c_str()), 0); break;
      case Plant::TargetLinkOutside: ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0); break;
      case Plant::DanglingTempLink:
        ASSERT_EQ(::symlink((outside / "created").c_str(), temp.c_str()), 0);
        break;
      case Plant::TempFifo: ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); break;
    }

    ASSERT_TRUE(WriteFileAtomically(path, "new", 3));
    EXPECT_EQ(Contents(path), "new");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
    EXPECT_EQ(Contents(victim), "precious");
    struct stat after {};
    ASSERT_EQ(::stat(victim.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(std::filesystem::exists(outside / "created"));
  }
}

}  // namespace
