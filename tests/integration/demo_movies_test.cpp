// The demo's movies as mkdemo built them: each name in both folders, at its
// folder's size, playing at 25 frames a second with sound as long as its
// picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/movie/Movie.h"

namespace {

struct DemoMovie {
  const char* folder;
  const char* name;
  int width, height;
  // Counted in pictures; at 40 ms each it also sets how long the sound must last.
  int frames;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its path instead of
// the struct's raw bytes.
void PrintTo(const DemoMovie& m, std::ostream* out) {
  *out << "DATA/" << m.folder << "/" << m.name;
}

// Test names must be unique and hold only letters, digits and underscores; the folder keeps the
// two sizes of a movie apart, as in "folder1_opening".
std::string Describe(const ::testing::TestParamInfo<DemoMovie>& info) {
  return std::string("folder") + info.param.folder + "_" + info.param.name;
}

class DemoMovies : public ::testing::TestWithParam<DemoMovie> {};

TEST_P(DemoMovies, PlaysAtItsFoldersSizeWithSoundAsLongAsItsPicture) {
  const DemoMovie m = GetParam();
  const std::string path = std::string(ZONAR_DEMO_DIR) + "/DATA/" + m.folder + "/" + m.name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  struct stat st;
  ASSERT_EQ(::fstat(fd, &st), 0);
  auto source = movie::FileSource(fd, st.st_size);

  movie::PictureReader picture;
  movie::Problem problem;
  std::string detail;
  ASSERT_TRUE(picture.Open(source.get(), &problem, &detail)) << detail;
  EXPECT_EQ(picture.Width(), m.width);
  EXPECT_EQ(picture.Height(), m.height);
  // In microseconds: 1,000,000 / 25.
  EXPECT_EQ(picture.FrameMicros(), 40000);
  int frames = 0;
  int64_t time = 0;
  // Any step but Frame ends the loop, a failure as well as the end, so the frame count and the
  // empty detail are checked afterwards.
  while (picture.Next(&time, &detail) == movie::PictureReader::Step::Frame) {
    // Times start at zero and must not drift: frame 3 is due at exactly 120000.
    EXPECT_EQ(time, frames * 40000) << "frame " << frames;
    ++frames;
  }
  EXPECT_EQ(frames, m.frames);
  EXPECT_TRUE(detail.empty()) << detail;

  movie::SoundReader sound;
  ASSERT_TRUE(sound.Open(source.get(), &problem, &detail)) << detail;
  EXPECT_EQ(sound.Channels(), 2);
  EXPECT_EQ(sound.Rate(), 44100);
  std::vector<uint8_t> chunk(1 << 16);
  bool failed = false;
  size_t bytes = 0;
  // Zero bytes ends the loop at the end of the sound or on an error; only the flag tells which.
  for (size_t got; (got = sound.Read(chunk.data(), chunk.size(), &failed, &detail)) > 0;)
    bytes += got;
  EXPECT_FALSE(failed) << detail;
  // Four bytes hold one sample for both channels, and 44.1 of those last a millisecond. For 375
  // frames, 2,646,000 bytes give 661,500 samples, or 15,000 ms. The 30 ms tolerance is less than
  // one picture.
  EXPECT_NEAR(bytes / 4 / 44.1, m.frames * 40.0, 30.0);
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Both, DemoMovies,
    ::testing::Values(
        DemoMovie{"1", "opening", 640, 480, 375}, DemoMovie{"2", "opening", 320, 240, 375},
        DemoMovie{"1", "f1add", 640, 480, 100}, DemoMovie{"2", "f1add", 320, 240, 100},
        DemoMovie{"1", "f2add", 640, 480, 100}, DemoMovie{"2", "f2add", 320, 240, 100},
        DemoMovie{"1", "f3add", 640, 480, 100}, DemoMovie{"2", "f3add", 320, 240, 100},
        DemoMovie{"1", "f4add", 640, 480, 100}, DemoMovie{"2", "f4add", 320, 240, 100},
        DemoMovie{"1", "f5add", 640, 480, 100}, DemoMovie{"2", "f5add", 320, 240, 100},
        DemoMovie{"1", "f6add", 640, 480, 100}, DemoMovie{"2", "f6add", 320, 240, 100},
        DemoMovie{"1", "f7add", 640, 480, 100}, DemoMovie{"2", "f7add", 320, 240, 100},
        DemoMovie{"1", "f8add", 640, 480, 100}, DemoMovie{"2", "f8add", 320, 240, 100},
        DemoMovie{"1", "f9add", 640, 480, 100}, DemoMovie{"2", "f9add", 320, 240, 100}),
    Describe);

// The count catches extra files, which the tests by name above would not notice.
TEST(DemoMovieFolders, HoldOnlyTheTenMovies) {
  for (const char* folder : {"1", "2"}) {
    int count = 0;
    for (const auto& item :
         std::filesystem::directory_iterator(std::string(ZONAR_DEMO_DIR) + "/DATA/" + folder)) {
      EXPECT_TRUE(item.is_regular_file()) << item.path();
      EXPECT_FALSE(item.path().has_extension()) << item.path();
      ++count;
    }
    EXPECT_EQ(count, 10) << folder;
  }
}

}  // namespace
