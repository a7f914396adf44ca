// The options screen in a headless run, opened from the title: the music
// volume as the capture device hears it, and the settings that closing the
// screen writes to system.dat.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::RunProcess;
using testsupport::TempDir;

constexpr int kFrameMs = 16;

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

// A click at (x, y) in frame f.
std::string Click(int f, int x, int y) {
  return std::to_string(f) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(f) + " button 0 down\n" + std::to_string(f + 1) + " button 0 up\n";
}

TEST(OptionsScreen, MusicOffIsSilenceAndLevelsAreHeardAtOnce) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "オプション音量");
  dir.Write("SOUND/BGM/title.ogg", ReadWholeFile(std::string(ZONAR_FIXTURES) + "/audio/long.ogg"));
  // The title's options entry, the second tab, then the music row's
  // "ＯＦＦ", "1" and "8"; a right click closes the screen.
  const std::string input = Click(10, 40, 412) + Click(20, 736, 200) + Click(40, 64, 68) +
                            Click(80, 135, 68) + Click(120, 632, 68) +
                            "150 button 1 down\n151 button 1 up\n";
  dir.Write("input.txt", input);
  const std::string wav = dir / "heard.wav";
  auto r = RunProcess(ZONAR_BIN, {"--game-dir", dir.path(), "--headless", "--log-stderr",
                                  "--fixed-frame-ms", std::to_string(kFrameMs), "--frames", "160",
                                  "--input", dir / "input.txt", "--audio-capture", wav});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string heard = ReadWholeFile(wav);

  const int full = PeakOverFrames(heard, 25, 40);
  const int off = PeakOverFrames(heard, 42, 80);
  const int low = PeakOverFrames(heard, 82, 120);
  const int back = PeakOverFrames(heard, 122, 150);
  EXPECT_GT(full, 2000);
  EXPECT_LE(off, 1);
  EXPECT_GT(low, 100);
  EXPECT_LT(low, full / 2);
  EXPECT_GT(back, full * 9 / 10);

  const std::string record = ReadWholeFile(dir / "system.dat");
  ASSERT_EQ(record.size(), 300u);
  EXPECT_EQ(static_cast<uint8_t>(record[32]), 8);  // the music volume
}

}  // namespace
