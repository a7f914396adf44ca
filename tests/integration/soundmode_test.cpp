// The sound mode through the real program, in a copy of the demo: title
// entry 4 opens it, its bar switches, stops and starts the music as the
// capture device hears it, and the close button returns to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::TempDir;

constexpr int kFrameMs = 16;

// The input's frames: the title's entry 4, then the bar's buttons and the
// close button, each clicked at its frame.
constexpr int kOpenAt = 20;
constexpr int kListShot = 40;
constexpr int kNextAt = 50;
constexpr int kNextShot = 70;
constexpr int kStopAt = 80;
constexpr int kPreviousAt = 120, kPreviousAgainAt = 160;
constexpr int kPlayAt = 200;
constexpr int kCloseAt = 230;
constexpr int kTitleShot = 260;
constexpr int kFrames = 270;
// Each click plays the ok or cancel sound, a quarter of a second at most.
constexpr int kClickSound = 16;

struct Point {
  int x, y;
};
constexpr Point kEntry4 = {100, 224 + 36 * 4 + 12};
constexpr Point kPrevious = {288, 556}, kPlay = {352, 556}, kStop = {448, 556}, kNext = {508, 556},
                kClose = {748, 548};

std::string Click(int f, Point p) {
  return std::to_string(f) + " mouse " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n" +
         std::to_string(f) + " button 0 down\n" + std::to_string(f + 1) + " button 0 up\n";
}

// Peak of the left channel over frames [from, to) of a capture.
int PeakOverFrames(const std::string& wav, int from, int to) {
  const size_t perFrame = 44100 * kFrameMs / 1000;
  int peak = 0;
  for (size_t s = static_cast<size_t>(from) * perFrame; s < static_cast<size_t>(to) * perFrame;
       ++s) {
    const size_t at = 44 + 4 * s;
    if (at + 1 >= wav.size()) break;
    const auto v = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) |
                                        static_cast<uint8_t>(wav[at + 1]) << 8);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  return peak;
}

// The selection bar is red over the grey list panel; the other rows stay grey.
bool Reddish(uint32_t pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF);
  return r > g + 40;
}
// A point of list row i right of its title.
uint32_t Row(const Picture& pic, int i) { return pic.At(600, 270 + 17 * i + 8); }

TEST(SoundModeRun, TheBarDrivesTheMusicAndTheCloseButtonReturnsToTheTitle) {
  TempDir dir;
  if (!testsupport::CopyDemoGame(dir / "game", "サウンドモードの試験")) {
    GTEST_SKIP() << "the demo is not built";
  }
  const std::string input = Click(kOpenAt, kEntry4) + Click(kNextAt, kNext) +
                            Click(kStopAt, kStop) + Click(kPreviousAt, kPrevious) +
                            Click(kPreviousAgainAt, kPrevious) + Click(kPlayAt, kPlay) +
                            Click(kCloseAt, kClose);
  dir.Write("input.txt", input);
  const std::string wav = dir / "heard.wav";
  std::vector<std::string> args = {"--game-dir",       dir / "game",
                                   "--headless",       "--log-stderr",
                                   "--fixed-frame-ms", std::to_string(kFrameMs),
                                   "--frames",         std::to_string(kFrames),
                                   "--input",          dir / "input.txt",
                                   "--audio-capture",  wav};
  for (int shot : {kListShot, kNextShot, kTitleShot}) {
    args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" +
                                                 (dir / ("shot" + std::to_string(shot) + ".png"))});
  }
  const testsupport::ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The demo's six pieces are listed; next switched from the title's music
  // to the second, previous twice from there went silently round to the
  // last, and play started it.
  EXPECT_NE(r.err.find("サウンドモード 全BGM数 6曲"), std::string::npos) << r.err;
  const size_t daily = r.err.find("sound mode plays SOUND\\BGM\\daily.ogg");
  const size_t stage3 = r.err.find("sound mode plays SOUND\\BGM\\stage3.ogg");
  EXPECT_NE(daily, std::string::npos) << r.err;
  EXPECT_NE(stage3, std::string::npos) << r.err;
  EXPECT_LT(daily, stage3);
  EXPECT_EQ(r.err.find("sound mode plays", daily + 1), stage3) << "nothing else started";
  for (const char* bad : {"cannot be played", "not loaded", "failed"}) {
    EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
  }

  const std::string heard = testsupport::ReadWholeFile(wav);
  EXPECT_GT(PeakOverFrames(heard, kListShot - 10, kNextAt), 1000) << "the title's music";
  EXPECT_GT(PeakOverFrames(heard, kNextAt + kClickSound, kStopAt), 1000) << "the second piece";
  for (int click : {kStopAt, kPreviousAt, kPreviousAgainAt}) {
    const int next = click == kStopAt       ? kPreviousAt
                     : click == kPreviousAt ? kPreviousAgainAt
                                            : kPlayAt;
    EXPECT_LE(PeakOverFrames(heard, click + kClickSound, next), 1)
        << "stopped at " << kStopAt << "; the selection moved at " << click << ", starting nothing";
  }
  EXPECT_GT(PeakOverFrames(heard, kPlayAt + kClickSound, kCloseAt), 1000) << "the last piece";
  EXPECT_GT(PeakOverFrames(heard, kCloseAt + kClickSound, kFrames), 1000)
      << "the title's music again";

  Picture list, next, title;
  ASSERT_TRUE(testsupport::ReadPng(dir / "shot40.png", &list));
  ASSERT_TRUE(testsupport::ReadPng(dir / "shot70.png", &next));
  ASSERT_TRUE(testsupport::ReadPng(dir / "shot260.png", &title));
  EXPECT_TRUE(Reddish(Row(list, 0))) << std::hex << Row(list, 0);
  EXPECT_FALSE(Reddish(Row(list, 1))) << std::hex << Row(list, 1);
  EXPECT_FALSE(Reddish(Row(next, 0))) << std::hex << Row(next, 0);
  EXPECT_TRUE(Reddish(Row(next, 1))) << std::hex << Row(next, 1);
  // Back on the title, whose entry 4 is the one last chosen.
  EXPECT_EQ(title.At(48, 240 + 36 * 4) & 0xFFFFFF, 0xFFFFFFu) << std::hex << title.At(48, 384);
  EXPECT_FALSE(Reddish(Row(title, 0)));
}

}  // namespace
