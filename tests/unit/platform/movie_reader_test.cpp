// The movie readers on the test pattern: pictures in order at the movie's
// rate, rows bottom first, the sound from the first picture on and as long
// as the pictures, and bytes that are no movie or a damaged one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/movie/Movie.h"
#include "unit/audio/MovieTestSupport.h"

namespace {

using movie::PictureReader;
using movie::Problem;

// Wraps the string's bytes as a source. The tests keep the string in a named variable for as long
// as they read from the source.
std::unique_ptr<movie::Source> Bytes(const std::string& bytes) {
  return movie::MemorySource(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A pixel of a 24-bit frame as 0xRRGGBB, at picture point (x, y) in 640 x
// 480 units: the frame holds its bottom row first.
uint32_t FramePixel(const uint8_t* frame, int width, int height, double x, double y) {
  // Scaling rounds down and is clamped to the last pixel. In a 108 x 80 frame the point (360, 440)
  // gives column 60 (60.75) and picture row 73, which is stored as row 79 - 73 = 6. The three
  // bytes of a pixel lie blue, green, red.
  const int px = std::min(static_cast<int>(x * width / 640.0), width - 1);
  const int row = height - 1 - std::min(static_cast<int>(y * height / 480.0), height - 1);
  const uint8_t* p = frame + static_cast<size_t>(row) * movie::FramePitch(width) + px * 3;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Reads the number the test pattern paints into each picture as a row of cells at height 440,
// highest bit on the left, white for 1. Each cell is sampled at its centre with a wide tolerance,
// so compression blur at the edges does not flip a bit. Last cells of white, black, white with the
// rest black give 5.
int FrameNumber(const uint8_t* frame, int width, int height) {
  int n = 0;
  const double cell = 640.0 / kTestPatternBits;
  for (int bit = 0; bit < kTestPatternBits; ++bit) {
    const uint32_t c = FramePixel(frame, width, height, (bit + 0.5) * cell, 440);
    n = n * 2 + (movietest::Near(c, 0xFFFFFF, 60) ? 1 : 0);
  }
  return n;
}

TEST(MovieReader, PicturesComeInOrderAtTheMoviesRateBottomRowFirst) {
  for (const auto& [width, height] : {std::pair{320, 240}, std::pair{108, 80}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::string& bytes = movietest::TestPattern(30, width, height);
    auto source = Bytes(bytes);
    PictureReader reader;
    // Starts as a failure value, so that None afterwards proves Open wrote it.
    Problem problem = Problem::NotAMovie;
    std::string detail;
    ASSERT_TRUE(reader.Open(source.get(), &problem, &detail)) << detail;
    EXPECT_EQ(problem, Problem::None);
    EXPECT_EQ(reader.Width(), width);
    EXPECT_EQ(reader.Height(), height);
    EXPECT_EQ(reader.FrameMicros(), 40000);
    EXPECT_EQ(reader.Convert(), nullptr);  // nothing decoded yet
    int frames = 0;
    int64_t time = -1;
    while (reader.Next(&time, &detail) == PictureReader::Step::Frame) {
      // At 40000 microseconds a picture, 25 a second, the times start at 0 and picture 29 comes at
      // 1160000. Comparing the painted number as well catches pictures that are dropped, repeated
      // or out of order even if their times look right.
      EXPECT_EQ(time, frames * 40000);
      const uint8_t* frame = reader.Convert();
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(FrameNumber(frame, width, height), frames);
      ++frames;
    }
    EXPECT_EQ(frames, 30);
    // The loop has already used up the first End; asking again must give the same answer.
    EXPECT_EQ(reader.Next(&time, &detail), PictureReader::Step::End);
  }
}

// A width of 108 is no multiple of 8 or 16, so a conversion that works in blocks has to handle a
// remainder. The corner pixels of the last column are therefore read straight from the frame,
// without the clamping of FramePixel.
TEST(MovieReader, TheRowsReachTheLastPixelOfAnyWidth) {
  const std::string& bytes = movietest::TestPattern(2, 108, 80);
  auto source = Bytes(bytes);
  PictureReader reader;
  Problem problem;
  std::string detail;
  ASSERT_TRUE(reader.Open(source.get(), &problem, &detail));
  int64_t time = 0;
  ASSERT_EQ(reader.Next(&time, &detail), PictureReader::Step::Frame);
  ASSERT_EQ(reader.Next(&time, &detail), PictureReader::Step::Frame);  // frame 1: the last bit set
  const uint8_t* frame = reader.Convert();
  ASSERT_NE(frame, nullptr);
  for (int bar = 0; bar < 8; ++bar) {
    // Samples the middle of each 80-unit bar: bar 7 is read at 600, which is column 101 of 108.
    EXPECT_TRUE(
        movietest::Near(FramePixel(frame, 108, 80, bar * 80 + 40, 100), kTestPatternBars[bar]))
        << "bar " << bar;
  }
  const int last = 107;
  const uint8_t* bottom = frame + last * 3;  // row 0 is the picture's bottom row
  EXPECT_TRUE(movietest::Near(uint32_t{bottom[2]} << 16 | uint32_t{bottom[1]} << 8 | bottom[0],
                              0xFFFFFF, 60));
  const uint8_t* top = frame + static_cast<size_t>(79) * movie::FramePitch(108) + last * 3;
  EXPECT_TRUE(movietest::Near(uint32_t{top[2]} << 16 | uint32_t{top[1]} << 8 | top[0], 0, 60));
}

TEST(MovieReader, TheSoundStartsWithTheFirstPictureAndLastsAsLong) {
  const std::string& bytes = movietest::TestPattern(50, 320, 240);
  auto source = Bytes(bytes);
  movie::SoundReader reader;
  Problem problem = Problem::NotAMovie;
  std::string detail;
  ASSERT_TRUE(reader.Open(source.get(), &problem, &detail)) << detail;
  EXPECT_EQ(reader.Channels(), 2);
  EXPECT_EQ(reader.Rate(), 44100);
  std::vector<int16_t> samples;
  // 10001 is 2500 sample frames of 4 bytes and one byte over, which Read must leave unused.
  std::vector<uint8_t> chunk(10001);  // not a whole sample frame: the reader keeps to them
  bool failed = false;
  // Read returns 0 both at the end and on failure; only the flag checked after the loop tells them
  // apart.
  for (size_t got; (got = reader.Read(chunk.data(), chunk.size(), &failed, &detail)) > 0;) {
    EXPECT_EQ(got % 4, 0u);
    // Steps over whole stereo frames and keeps the first channel only, joined from low and high
    // byte, so the count of samples equals the count of sample frames.
    for (size_t i = 0; i + 1 < got; i += 4)
      samples.push_back(static_cast<int16_t>(chunk[i] | chunk[i + 1] << 8));
  }
  EXPECT_FALSE(failed);
  // Two seconds, give or take the last frame of 1152 samples.
  EXPECT_GE(samples.size(), 88200u - 1152);
  // 50 pictures of 40 ms last 2 seconds, and 2 x 44100 is 88200.
  EXPECT_LE(samples.size(), 88200u + 1152);
  const auto rmsAt = [&](double ms) {
    return movietest::Rms(samples, soundtest::AtMs(ms), soundtest::AtMs(ms + 10));
  };
  // These windows of 10 ms would miss the beeps if the sound were shifted against the pictures,
  // for instance by a decoder's leading silence.
  EXPECT_GT(rmsAt(5), 5000);    // the first beep at once
  EXPECT_LT(rmsAt(110), 3500);  // then the tone alone
  EXPECT_GT(rmsAt(1005), 5000);
}

TEST(MovieReader, AMovieWithoutSoundHasNoSoundReader) {
  const std::string& bytes = movietest::TestPattern(5, 320, 240, false);
  auto source = Bytes(bytes);
  movie::SoundReader reader;
  Problem problem = Problem::NotAMovie;
  std::string detail;
  EXPECT_FALSE(reader.Open(source.get(), &problem, &detail));
  // Open returns false, yet the problem is None: a movie without sound is not an error, and a
  // caller has to look at both.
  EXPECT_EQ(problem, Problem::None);
  EXPECT_EQ(detail, "no audio stream");
  bool failed = true;
  uint8_t out[16];
  EXPECT_EQ(reader.Read(out, sizeof out, &failed, &detail), 0u);
}

std::string FixtureBytes(const std::string& name) {
  std::ifstream f(soundtest::Fixture(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Only the program stream demuxer reads: playlists and scripts that other
// demuxers would follow to files and addresses are no movies.
TEST(MovieReader, BytesThatAreNoMovieAreRefused) {
  // The last case gives its length because its zero bytes would otherwise end the string at once.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"text", std::string(3000, 'a')},
      {"a playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile:///etc/passwd\n"},
      {"a concat script", "ffconcat version 1.0\nfile /etc/passwd\n"},
      {"an Ogg file", FixtureBytes("short.ogg")},
      {"start codes only", std::string("\x00\x00\x01\xBA\x00\x00\x01\xB9", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = Bytes(c.bytes);
    PictureReader reader;
    Problem problem = Problem::None;
    std::string detail;
    EXPECT_FALSE(reader.Open(source.get(), &problem, &detail));
    EXPECT_TRUE(problem == Problem::NotAMovie || problem == Problem::NoPicture)
        << static_cast<int>(problem) << ": " << detail;
    EXPECT_FALSE(detail.empty());
    int64_t time = 0;
    // After a refused Open the reader reports Failed rather than End, so a caller cannot take it
    // for a movie that is over.
    EXPECT_EQ(reader.Next(&time, &detail), PictureReader::Step::Failed);
    EXPECT_EQ(reader.Convert(), nullptr);
  }
}

TEST(MovieReader, DamageEndsTheReadingWithItsReason) {
  // A copy, since the bytes are overwritten below. The noise comes from a fixed seed, so every run
  // damages the third quarter of the file in the same way and leaves the last quarter whole.
  std::string bytes = movietest::TestPattern(50, 320, 240);
  uint32_t noise = 7;
  for (size_t i = bytes.size() / 2; i < bytes.size() * 3 / 4; ++i) {
    noise = noise * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(noise >> 24);
  }
  auto source = Bytes(bytes);
  PictureReader pictures;
  Problem problem;
  std::string detail;
  ASSERT_TRUE(pictures.Open(source.get(), &problem, &detail));
  int frames = 0;
  int64_t time = 0, last = -1;
  PictureReader::Step step;
  while ((step = pictures.Next(&time, &detail)) == PictureReader::Step::Frame) {
    EXPECT_GT(time, last);
    last = time;
    ++frames;
  }
  // The intact last quarter must not be picked up again: damage ends the reading as Failed, and
  // both Next and Convert stay that way afterwards.
  EXPECT_EQ(step, PictureReader::Step::Failed);
  EXPECT_NE(detail.find("cannot be decoded"), std::string::npos) << detail;
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 50);
  EXPECT_EQ(pictures.Next(&time, &detail), PictureReader::Step::Failed);
  EXPECT_EQ(pictures.Convert(), nullptr);

  movie::SoundReader sound;
  ASSERT_TRUE(sound.Open(source.get(), &problem, &detail));
  std::vector<uint8_t> chunk(4096);
  bool failed = false;
  size_t total = 0;
  // The limit of 1000 calls stops the test if the reader never fails. It allows 4096000 bytes, far
  // more than the 352800 of the undamaged sound, so it cannot cut a proper reading short.
  for (int i = 0; i < 1000 && !failed; ++i)
    total += sound.Read(chunk.data(), 4096, &failed, &detail);
  EXPECT_TRUE(failed);
  EXPECT_LT(total, 88200u * 4);
  // Failure lasts: another Read yields nothing and still sets the flag.
  EXPECT_EQ(sound.Read(chunk.data(), 4096, &failed, &detail), 0u);
  EXPECT_TRUE(failed);
}

}  // namespace
