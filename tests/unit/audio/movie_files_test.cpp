// Where movies are found: the name as built or with ".mpg", in any ASCII
// case, and only regular files inside the game folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "audio/MovieFiles.h"
#include "resources/Log.h"
#include "support/TempDir.h"

namespace {

class MovieFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    dir.Write("DATA/1/opening", "plain");
    dir.Write("DATA/1/f1add.mpg", "with extension");
    dir.Write("DATA/2/f2add", "bare");
    dir.Write("DATA/2/f2add.mpg", "the other");
    dir.Write("secret", "outside DATA");
    std::filesystem::create_directories(dir / "DATA/1/folder");
    ::mkfifo((dir / "DATA/1/fifo").c_str(), 0600);
    std::filesystem::create_symlink("/dev/zero", dir / "DATA/1/device");
    std::filesystem::create_symlink(dir / "DATA/1/opening", dir / "DATA/1/linked");
    ClearLog();
  }
  void TearDown() override {
    os::SetGameDir(oldGameDir);
    ClearLog();
  }

  // The opened file's contents, or the problem's text.
  static std::string Opened(const std::string& gamePath) {
    FileProblem problem = FileProblem::None;
    uint64_t size = 0;
    FilePtr file = OpenMovieFile(gamePath, &problem, &size);
    if (!file) {
      std::string why = "<";
      why += FileProblemText(problem);
      return why + ">";
    }
    std::string text(static_cast<size_t>(size), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    return text;
  }

  testsupport::TempDir dir;
  std::string oldGameDir;
};

TEST_F(MovieFilesTest, TheNameAsBuiltElseWithMpg) {
  const struct {
    const char* path;
    const char* found;
  } cases[] = {
      {"DATA\\1\\opening", "plain"},
      {"data\\1\\OPENING", "plain"},  // any case, as the data's file system had it
      {"DATA\\1\\f1add", "with extension"},
      {"DATA\\1\\f1add.mpg", "with extension"},
      {"DATA\\2\\f2add", "bare"},  // the name as built comes first
      {"DATA\\2\\f2add.mpg", "the other"},
      {"DATA\\1\\linked", "plain"},  // a link to a regular file is that file
      {"DATA\\1\\missing", "<not found>"},
      {"DATA\\1\\folder", "<not a regular file>"},
      {"DATA\\1\\fifo", "<not a regular file>"},
      {"DATA\\1\\device", "<not a regular file>"},
      {"DATA\\1\\..\\..\\secret", "<a name that leaves the game folder>"},
      {"/etc/passwd", "<a name that leaves the game folder>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Opened(c.path), c.found) << c.path;
  EXPECT_TRUE(MovieFileExists("DATA\\1\\f1add"));
  EXPECT_FALSE(MovieFileExists("DATA\\1\\fifo"));
}

TEST_F(MovieFilesTest, ANameLeavingTheGameFolderIsLogged) {
  EXPECT_FALSE(MovieFileExists("..\\movie"));
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines().back().find("refused the file name \"..\\movie\""), std::string::npos);
}

TEST(MovieFiles, TheQualitySettingPicksTheFolder) {
  EXPECT_EQ(MovieGamePath(true, "opening"), "DATA\\1\\opening");
  EXPECT_EQ(MovieGamePath(false, "f9add"), "DATA\\2\\f9add");
}

}  // namespace
