// Movies through the real program, headless on the fixed 16 ms clock: the
// opening, the script's movie commands and movie mode, each showing the
// demo's test pattern (colour bars over the frame number in ten bit cells)
// so that a screenshot tells which frame is on the screen and which way up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

constexpr int kFrameMs = 16;
constexpr int kMovieFrameMs = 40;  // the demo's movies run at 25 frames a second
constexpr uint32_t kTitleGrey = 0x404040, kBackgroundGreen = 0x208020, kPanel = 0x333333;

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 12) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(Channel(pixel, shift) - Channel(rgb, shift)) > tolerance) return false;
  }
  return true;
}

// The pattern full screen: 640 x 480 scaled to 800 x 600. Its top 320 rows
// hold eight bars (white, yellow, cyan, ...), its bottom 80 the frame
// number's bits, the highest at the left, white for one.
bool ShowsPatternUpright(const Picture& pic) {
  return Near(pic.At(50, 100), 0xFFFFFF, 40) && Near(pic.At(150, 100), 0xFFFF00, 40) &&
         Near(pic.At(250, 100), 0x00FFFF, 40);
}
int PatternFrame(const Picture& pic) {
  int frame = 0;
  for (int bit = 0; bit < 10; ++bit)
    frame = frame * 2 + (Channel(pic.At(bit * 80 + 40, 560), 8) > 128);
  return frame;
}
// The movie frame due `frames` program frames after the one that started it.
int DueFrame(int frames) { return frames * kFrameMs / kMovieFrameMs; }

std::string Png(int w, int h, uint32_t rgb) {
  return testsupport::SolidPng(w, h, 0xFF000000u | rgb);
}

class MovieRun : public ::testing::Test {
 protected:
  // A tiny game with a grey title and the demo's test pattern as the
  // opening (when `opening`) and as movie f9add, both in DATA\1.
  bool WriteGame(const std::string& title, bool opening,
                 std::vector<std::pair<std::string, std::string>> entries = {}) {
    const std::string pattern = std::string(ZONAR_DEMO_DIR) + "/DATA/1/f9add";
    if (!std::filesystem::exists(pattern)) return false;
    entries.emplace_back("SYSTEM\\TITLE\\title.png", Png(800, 600, kTitleGrey));
    entries.emplace_back("SYSTEM\\blank.png", Png(800, 600, 0x000000));
    entries.emplace_back("BG\\green.png", Png(800, 600, kBackgroundGreen));
    entries.emplace_back("CONFIG\\TITLEMENU.TXT", testsupport::GameText("F5,MOVIEMODE\n"));
    testsupport::WriteMinimalGame(dir, title, entries);
    std::filesystem::create_directories(dir / "DATA/1");
    std::filesystem::copy_file(pattern, dir / "DATA/1/f9add");
    if (opening) std::filesystem::copy_file(pattern, dir / "DATA/1/opening");
    return true;
  }

  ProcessResult Run(int frames, const std::string& input, const std::vector<int>& shots,
                    std::vector<std::string> extra = {}) {
    dir.Write("input.txt", input);
    std::vector<std::string> args = {"--game-dir",       dir.path(),
                                     "--headless",       "--log-stderr",
                                     "--fixed-frame-ms", std::to_string(kFrameMs),
                                     "--frames",         std::to_string(frames),
                                     "--input",          dir / "input.txt"};
    for (int shot : shots)
      args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProcess(ZONAR_BIN, args);
  }

  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }
  Picture Load(int frame) {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << frame;
    return pic;
  }

  TempDir dir;
};

TEST_F(MovieRun, OpeningPlaysUprightAtItsOwnRateAndOnlyACancelSkipsIt) {
  const struct {
    const char* what;
    bool opening;
    const char* input;
    int shot;
    bool movie;  // else the title
  } cases[] = {
      {"playing", true, "", 50, true},
      {"playing on", true, "", 150, true},
      {"a left click and Decide do not skip", true,
       "10 button 0 down\n11 button 0 up\n20 key RETURN down\n21 key RETURN up\n", 60, true},
      {"a right click skips", true, "10 button 1 down\n11 button 1 up\n", 12, false},
      {"Cancel (X) skips", true, "10 key 0x2D down\n11 key 0x2D up\n", 12, false},
      {"no opening: the title at once", false, "", 1, false},
  };
  int run = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteGame("オープニング" + std::to_string(run++), c.opening))
        << "the demo is not built";
    const ProcessResult r = Run(c.shot + 2, "0 mouse 400 300\n" + std::string(c.input), {c.shot});
    ASSERT_EQ(r.exitCode, 0) << c.what << r.err;
    const Picture pic = Load(c.shot);
    if (c.movie) {
      EXPECT_TRUE(ShowsPatternUpright(pic)) << c.what;
      EXPECT_NEAR(PatternFrame(pic), DueFrame(c.shot), 2) << c.what;
    } else {
      EXPECT_TRUE(Near(pic.At(400, 100), kTitleGrey, 2)) << c.what << std::hex << pic.At(400, 100);
    }
    for (const auto& item : std::filesystem::directory_iterator(dir.path()))
      std::filesystem::remove_all(item.path());
  }
}

// Root mean square of the left channel of 16-bit stereo PCM at 44100 Hz over
// [from, to) seconds, as a fraction of full scale.
double LeftRms(const std::string& pcm, size_t offset, double from, double to) {
  double sum = 0;
  int n = 0;
  for (int i = static_cast<int>(from * 44100); i < static_cast<int>(to * 44100); ++i, ++n) {
    const size_t at = offset + static_cast<size_t>(i) * 4;
    if (at + 2 > pcm.size()) break;
    const auto v = static_cast<int16_t>(static_cast<uint8_t>(pcm[at]) |
                                        static_cast<uint8_t>(pcm[at + 1]) << 8);
    sum += static_cast<double>(v) * v;
  }
  return n == 0 ? 0.0 : std::sqrt(sum / n) / 32768.0;
}

// The movie's own sound, decoded.
std::string MovieSound(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  auto source = movie::FileSource(fd, st.st_size);
  movie::SoundReader sound;
  movie::Problem problem;
  std::string detail, pcm;
  if (sound.Open(source.get(), &problem, &detail)) {
    std::vector<uint8_t> chunk(1 << 16);
    bool failed = false;
    for (size_t got; (got = sound.Read(chunk.data(), chunk.size(), &failed, &detail)) > 0;)
      pcm.append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  ::close(fd);
  return pcm;
}

// The movie's sound at the movie volume setting: level 4 is 60 percent,
// played at 61: 2000 x ln 0.61 hundredths of a decibel, a gain of 0.32.
TEST_F(MovieRun, TheOpeningsSoundPlaysAtTheMovieVolume) {
  ASSERT_TRUE(WriteGame("ムービーの音", true)) << "the demo is not built";
  std::string record(110, '\0');
  record[0] = 1;    // windowed
  record[104] = 4;  // movie volume level
  record[109] = 1;  // the movies of DATA\1
  dir.Write("system.dat", record);
  const std::string wav = dir / "sound.wav";
  const ProcessResult r = Run(130, "", {}, {"--audio-capture", wav});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string heard = testsupport::ReadWholeFile(wav);
  const std::string made = MovieSound(dir / "DATA/1/opening");
  ASSERT_GT(made.size(), 2u * 44100 * 4);
  const double gain = std::pow(10.0, 2000.0 * std::log(0.61) / 2000.0);
  // The 440 Hz tone alone, between the beeps at each full second.
  for (const double from : {0.3, 1.3}) {
    const double source = LeftRms(made, 0, from, from + 0.6);
    ASSERT_GT(source, 0.01) << from;
    EXPECT_NEAR(LeftRms(heard, 44, from, from + 0.6) / source, gain, 0.03) << from;
  }
  EXPECT_GT(LeftRms(heard, 44, 1.01, 1.09), 2.5 * LeftRms(heard, 44, 1.3, 1.9))
      << "the beep of the first second";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Click(int frame, int x, int y, int button = 0) {
  const std::string f = std::to_string(frame), b = std::to_string(button);
  return f + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" + f + " button " + b +
         " down\n" + std::to_string(frame + 1) + " button " + b + " up\n";
}

TEST_F(MovieRun, AScriptMovieReleasesItsEntryAndTheScriptWaitsForItsEnd) {
  ASSERT_TRUE(WriteGame("スクリプトのムービー", false,
                        {{"SCP\\m.scp", testsupport::GameText("@bg_load BG\\green.png\n"
                                                              "@bg_change 1\n"
                                                              "@movie_load f9add.mpg\n"
                                                              "@movie_play\n"
                                                              "@movie_stop\n"
                                                              "@bg_load SYSTEM\\TITLE\\title.png\n"
                                                              "@bg_change 1\n")}}))
      << "the demo is not built";
  // Clicks of both buttons while it plays: the movie plays to its end.
  const ProcessResult r = Run(300, Click(120, 400, 300, 2) + Click(130, 400, 300, 0),
                              {100, 240, 290}, {"--start-script", "m.scp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("f9add.mpg[8] のムービーをオープンしました。"), std::string::npos) << r.err;
  const std::string flags = testsupport::ReadWholeFile(dir / "data.dat");
  ASSERT_EQ(flags.size(), 120u);
  for (int k = 90; k < 99; ++k) EXPECT_EQ(flags[k], k == 98 ? 1 : 0) << k;

  // The movie opened in the frame after the background's change and
  // started in the next one.
  for (int shot : {100, 240}) {
    const Picture pic = Load(shot);
    EXPECT_TRUE(ShowsPatternUpright(pic)) << shot;
    EXPECT_NEAR(PatternFrame(pic), DueFrame(shot - 4), 3) << shot;
  }
  // Four seconds are 250 frames: past them the script has gone on.
  EXPECT_TRUE(Near(Load(290).At(400, 100), kTitleGrey, 2));
}

TEST_F(MovieRun, MovieModePlaysReleasedMoviesFullScreenAndReturnsToItsList) {
  ASSERT_TRUE(WriteGame("ムービーモード", false)) << "the demo is not built";
  std::string flags(120, '\0');
  flags[91] = 1;  // f2add: released, but its file is missing
  flags[98] = 1;  // f9add
  dir.Write("data.dat", flags);
  // The bar: previous, play, stop, next at x 272, 304, 400, 496 .. 528.
  constexpr int kPrevious = 288, kPlay = 350, kNext = 512, kBarY = 560;
  const std::string input = "0 mouse 400 300\n5 key 0x3F down\n6 key 0x3F up\n" +
                            Click(20, kPlay, kBarY) +      // movie 0 is not released
                            Click(40, kPrevious, kBarY) +  // 0 wraps to 8
                            Click(60, kNext, kBarY) +      // 8 wraps to 0
                            Click(80, kNext, kBarY) +      // 1
                            Click(90, kPlay, kBarY) +      // its file is missing
                            Click(100, kPrevious, kBarY) + Click(110, kPrevious, kBarY) +
                            Click(120, kPlay, kBarY) +  // 8 plays
                            Click(200, 400, 300, 1) +   // a right click stops it
                            Click(210, kPlay, kBarY) +  // it plays to its end
                            Click(490, 750, 550);       // the close button
  const ProcessResult r = Run(500, input, {15, 30, 50, 70, 170, 205, 472, 495});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(
      r.err.find("[CADV::MOVIEMODE_Proc : 0] 指定されたファイル(DATA\\1\\f2add)がありません。"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(Count(r.err, "movie texture size"), 2u) << "only the released movie with a file plays";

  // The list: released titles in white on the panel, the selection bar
  // (a pulsing blue) on the current movie's line.
  auto lineHasText = [](const Picture& pic, int k) {
    for (int y = 68 + 22 * k; y < 88 + 22 * k; ++y)
      for (int x = 70; x < 300; ++x)
        if (Channel(pic.At(x, y), 16) > 220) return true;
    return false;
  };
  auto barOn = [](const Picture& pic, int k) {
    const uint32_t p = pic.At(650, 76 + 22 * k);
    return Channel(p, 0) - Channel(p, 16) > 4;
  };
  const struct {
    int shot;
    int current;
  } lists[] = {{15, 0}, {30, 0}, {50, 8}, {70, 0}, {205, 8}, {472, 8}};
  for (const auto& c : lists) {
    const Picture pic = Load(c.shot);
    EXPECT_TRUE(Near(pic.At(500, 400), kPanel, 2)) << c.shot << ": the list's panel";
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(lineHasText(pic, k), k == 1 || k == 8) << c.shot << ", line " << k;
      EXPECT_EQ(barOn(pic, k), k == c.current) << c.shot << ", line " << k;
    }
  }
  const Picture movie = Load(170);
  EXPECT_TRUE(ShowsPatternUpright(movie));
  EXPECT_NEAR(PatternFrame(movie), DueFrame(170 - 120), 3);
  EXPECT_TRUE(Near(Load(495).At(400, 100), kTitleGrey, 2)) << "back at the title";
}

}  // namespace
