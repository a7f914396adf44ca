/*
 * Runs the bounded file readers, the loose-name check and the append helper against real objects
 * in temporary directories. Plant puts one kind of object under a name, and the table-driven test
 * passes that name through the whole-file read, the prefix read and the plain open in turn,
 * comparing each outcome with its row. The other tests build their own files for the exact cap,
 * for refused names with their log lines, and for appending.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "resources/Log.h"
#include "resources/SafeFile.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

enum class Kind { Regular, Missing, Folder, Fifo, DevZero, LinkToRegular, Huge };

// Makes `name` in `dir` one of the hostile kinds; a regular file holds "abc".
void Plant(const TempDir& dir, const std::string& name, Kind kind) {
  const std::string path = dir / name;
  switch (kind) {
    case Kind::Regular: dir.Write(name, "abc"); break;
    case Kind::Missing: break;
    case Kind::Folder: std::filesystem::create_directory(path); break;
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so the readers
    // have to recognise it without that wait. A failed ASSERT leaves this helper but not the test
    // that called it.
    case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Kind::DevZero: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
    case Kind::LinkToRegular:
      dir.Write("target", "abc");
      ASSERT_EQ(::symlink((dir / "target").c_str(), path.c_str()), 0);
      break;
    case Kind::Huge:
      dir.Write(name, "");
      ASSERT_EQ(::truncate(path.c_str(), 100 << 20), 0);  // 100 MB, sparse
      break;
  }
}

TEST(SafeFile, ReadsOnlyBoundedRegularFilesAndNeverBlocks) {
  struct Case {
    Kind kind;
    FileProblem whole;   // ReadRegularFile with a 1 KiB cap
    FileProblem prefix;  // ReadRegularFilePrefix with a 1 KiB cap
    size_t prefixBytes;
  } cases[] = {
      {Kind::Regular, FileProblem::None, FileProblem::None, 3},
      {Kind::Missing, FileProblem::Missing, FileProblem::Missing, 0},
      {Kind::Folder, FileProblem::NotRegular, FileProblem::NotRegular, 0},
      {Kind::Fifo, FileProblem::NotRegular, FileProblem::NotRegular, 0},
      {Kind::DevZero, FileProblem::NotRegular, FileProblem::NotRegular, 0},
      {Kind::LinkToRegular, FileProblem::None, FileProblem::None, 3},
      {Kind::Huge, FileProblem::TooLarge, FileProblem::None, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TempDir dir;
    Plant(dir, "f", c.kind);
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadRegularFile(dir / "f", 1024, &bytes), c.whole);
    // A failed whole read has to leave the buffer empty: the huge file yields 0 bytes here, not
    // the first 1024.
    EXPECT_EQ(bytes.size(), c.whole == FileProblem::None ? 3u : 0u);
    bool longer = false;
    EXPECT_EQ(ReadRegularFilePrefix(dir / "f", 1024, &bytes, &longer), c.prefix);
    EXPECT_EQ(bytes.size(), c.prefixBytes);
    EXPECT_EQ(longer, c.kind == Kind::Huge);
    FileProblem problem = FileProblem::None;
    EXPECT_EQ(OpenRegularFile(dir / "f", &problem) != nullptr, c.prefix == FileProblem::None);
    // Opening has no size cap, so its result follows the prefix column: the huge file opens
    // although the whole read calls it too large.
    EXPECT_EQ(problem, c.prefix);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(SafeFile, AFileExactlyAtTheCapIsWhole) {
  TempDir dir;
  dir.Write("f", std::string(300, 'x'));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(ReadRegularFile(dir / "f", 300, &bytes), FileProblem::None);
  EXPECT_EQ(bytes.size(), 300u);
  EXPECT_EQ(ReadRegularFile(dir / "f", 299, &bytes), FileProblem::TooLarge);
  // Starts as true so that the call itself has to clear it for a file that ends exactly at the
  // cap.
  bool longer = true;
  EXPECT_EQ(ReadRegularFilePrefix(dir / "f", 300, &bytes, &longer), FileProblem::None);
  EXPECT_FALSE(longer);
}

TEST(SafeFile, LooseNamesLeavingTheFolderAreRefusedAndLogged) {
  ClearLog();
  for (const char* name : {"SOUND\\SE\\..\\..\\..\\etc\\passwd", "/etc/passwd", "\\etc\\passwd",
                           "C:\\x.wav", "SOUND/../../x"}) {
    EXPECT_FALSE(CheckLooseName(name)) << name;
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find(name), std::string::npos) << LogLines().back();
  }
  // Two dots inside a longer component are part of a file name; a component that is just ".." is
  // what climbs out.
  EXPECT_TRUE(CheckLooseName("SOUND\\SE\\a..b.wav"));
  ClearLog();
}

TEST(SafeFile, AppendingNeverFollowsALinkOrOpensAFifo) {
  TempDir game, outside;
  outside.Write("victim", "precious");
  ASSERT_EQ(::symlink((outside / "victim").c_str(), (game / "link.log").c_str()), 0);
  ASSERT_EQ(::mkfifo((game / "fifo.log").c_str(), 0600), 0);
  std::filesystem::create_directory(game / "dir.log");
  for (const char* name : {"link.log", "fifo.log", "dir.log"}) {
    EXPECT_FALSE(AppendToRegularFile(game / name, "x", 1)) << name;
  }
  // Reads the link's target directly, since a refused append must also have left its bytes
  // unchanged.
  std::ifstream in(outside / "victim");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "precious");

  EXPECT_TRUE(AppendToRegularFile(game / "a.log", "ab", 2));
  EXPECT_TRUE(AppendToRegularFile(game / "a.log", "c", 1));
  // The first append creates the file with 2 bytes and the second adds 1 at the end, giving 3.
  EXPECT_EQ(std::filesystem::file_size(game / "a.log"), 3u);
}

}  // namespace
