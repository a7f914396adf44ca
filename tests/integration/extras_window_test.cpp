// The demo's extras as a player meets them, in a real window on a virtual
// display and headless with the same input: the opening movie, skipped with
// a right click; the CG gallery with the picture the story has shown, and
// its replay; sound mode playing the music; movie mode playing a movie the
// story has released, full screen, until a right click brings the list back.
// Both runs must show the same pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/DemoGame.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;

// Frames of the run (16 ms each) where it is looked at.
constexpr int kOpeningShot = 60;
constexpr int kGalleryShot = 95;
constexpr int kSoundShot = 500;
constexpr int kMovieShot = 620;
constexpr int kListShot = 730;
constexpr int kFrames = 740;

// The pointer goes there a few frames before the click: in a window, where
// the pointer is warped, the display reports the new place a moment later.
std::string Click(int f, int x, int y, int button = 0) {
  const std::string at =
      std::to_string(f - 4) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return at + std::to_string(f) + " button " + std::to_string(button) + " down\n" +
         std::to_string(f + 1) + " button " + std::to_string(button) + " up\n";
}

std::string Input() {
  constexpr int kEntryY = 224 + 12, kEntryStep = 36;  // the title's entries
  constexpr int kClose[2] = {750, 550}, kPlay[2] = {350, 560}, kNext[2] = {512, 560};
  std::string input = Click(70, 400, 300, 1) +                    // skip the opening
                      Click(80, 100, kEntryY + 2 * kEntryStep) +  // the CG gallery
                      Click(100, 133, 204);                       // its first thumbnail
  // The replay's messages, read on with clicks below the thumbnails' rows;
  // its script ends in "#cg_quit".
  for (int f = 180; f < 400; f += 20) input += Click(f, 300, 570);
  input += Click(420, kClose[0], kClose[1]) +           // back to the title
           Click(440, 100, kEntryY + 4 * kEntryStep) +  // sound mode
           // The title's music plays on as the first piece; the next takes over.
           Click(460, kNext[0], kNext[1]) + Click(520, kClose[0], kClose[1]) +  // back to the title
           "540 key F5 down\n541 key F5 up\n" +                                 // movie mode
           Click(560, kPlay[0], kPlay[1]) +                                     // the first movie
           Click(700, 400, 300, 1);                                             // stop it
  return input;
}

class ExtrasWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ready = testsupport::CopyDemoGame(game, "おまけの試験", {}, /*withOpening=*/true);
    if (ready) dir.Write("input.txt", Input());
  }

  ProcessResult Run(bool window, const std::string& name) {
    // Each run starts from the same settings and what the story released
    // before: its first picture (CG 0) and the first movie.
    std::string flags(120, '\0');
    flags[0] = 1;
    flags[90] = 1;
    dir.Write("game/data.dat", flags);
    std::remove((game + "/system.dat").c_str());
    std::vector<std::string> args = {"--game-dir", game, "--fixed-frame-ms", "16", "--frames",
                                     std::to_string(kFrames), "--input", dir / "input.txt",
                                     "--log-stderr",
                                     // The sound mixed on the frame clock: the movies'
                                     // frames then come at the same frames in both runs.
                                     "--audio-capture", dir / (name + ".wav")};
    for (int f : {kOpeningShot, kGalleryShot, kSoundShot, kMovieShot, kListShot}) {
      args.insert(args.end(), {"--screenshot", std::to_string(f) + ":" + Shot(name, f)});
    }
    if (!window) {
      args.push_back("--headless");
      return testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
    }
    return testsupport::RunInVirtualDisplay(ZONAR_BIN, args, {}, 180000);
  }

  std::string Shot(const std::string& run, int frame) const {
    return dir / (run + std::to_string(frame) + ".png");
  }
  Picture Load(const std::string& run, int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(run, frame), &pic))
        << "no screenshot of frame " << frame << " of " << run;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  testsupport::TempDir dir;
  std::string game = dir / "game";
  bool ready = false;
};

size_t Distinct(const Picture& p, int left, int top, int right, int bottom) {
  std::vector<uint32_t> seen;
  for (int y = top; y < bottom; y += 3) {
    for (int x = left; x < right; x += 3) {
      const uint32_t c = p.At(x, y) & 0xFFFFFF;
      bool known = false;
      for (uint32_t s : seen) known |= s == c;
      if (!known) seen.push_back(c);
      if (seen.size() > 64) return seen.size();
    }
  }
  return seen.size();
}

TEST_F(ExtrasWindow, OpeningGalleryReplaySoundAndMovieModeInAWindowAsHeadless) {
  if (!ready) GTEST_SKIP() << "the demo is not built";
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  const ProcessResult headless = Run(false, "h");
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  const ProcessResult window = Run(true, "w");
  ASSERT_EQ(window.exitCode, 0) << window.err;

  for (const ProcessResult* r : {&headless, &window}) {
    const char* const kInOrder[] = {
        "movie texture size",  // the opening
        "CG replay: SCP\\CG\\01.scp", "#cg_quit: back to the CG gallery",
        "sound mode plays SOUND\\BGM\\", "movie texture size"};  // f1add in movie mode
    size_t at = 0;
    for (const char* line : kInOrder) {
      at = r->err.find(line, at);
      ASSERT_NE(at, std::string::npos) << (r == &window ? "window: " : "headless: ") << line << "\n"
                                       << r->err;
      ++at;
    }
    EXPECT_EQ(r->err.find("ERROR"), std::string::npos) << r->err;
  }

  for (int f : {kOpeningShot, kGalleryShot, kSoundShot, kMovieShot, kListShot}) {
    EXPECT_TRUE(Load("h", f).argb == Load("w", f).argb)
        << "frame " << f << " differs between the window and the headless run";
  }
  // The opening is a moving picture, not the black of a missing movie.
  EXPECT_GT(Distinct(Load("w", kOpeningShot), 0, 0, 800, 600), 8u);
  // The gallery's first thumbnail is the story's picture, the second the
  // placeholder of one not seen yet.
  const Picture gallery = Load("w", kGalleryShot);
  EXPECT_GT(Distinct(gallery, 53, 168, 213, 264), Distinct(gallery, 230, 168, 390, 264));
  // The movie fills the screen where the list was; the list comes back.
  const Picture movie = Load("w", kMovieShot), list = Load("w", kListShot);
  EXPECT_NE(movie.At(400, 300), list.At(400, 300));
  EXPECT_NE(movie.At(20, 580), list.At(20, 580)) << "the movie does not fill the screen";
}

}  // namespace
