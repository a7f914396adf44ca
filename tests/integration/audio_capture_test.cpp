// The program's sound in a headless run: captured into a WAV file, the same
// bytes on every run with a fixed frame clock.
#include <gtest/gtest.h>

#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunProcess;
using testsupport::TempDir;

// The frame count and length set here fix how much sound is captured; the expected size in the
// first test depends on both.
std::vector<std::string> Headless(const TempDir& dir, std::vector<std::string> extra) {
  std::vector<std::string> args = {"--game-dir",       dir.path(), "--headless", "--log-stderr",
                                   "--fixed-frame-ms", "16",       "--frames",   "30"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Goes from the highest byte down, so the bytes 44 AC 00 00 give 0xAC44, 44100. The caller must
// make sure four bytes exist at `at`.
uint32_t Le32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

TEST(AudioCapture, AHeadlessRunWritesTheSameWavEveryTime) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "キャプチャ");
  std::string wav[2];
  for (int run = 0; run < 2; ++run) {
    // Each run gets its own file, so the second cannot overwrite the first before they are
    // compared.
    const std::string path = dir / ("run" + std::to_string(run) + ".wav");
    auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--audio-capture", path}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[InitInstance : 0] DirectSound Create"), std::string::npos) << r.err;
    wav[run] = testsupport::ReadWholeFile(path);
  }
  // 30 frames of 16 ms at 44100 Hz, 16-bit stereo.
  const uint32_t dataBytes = 30 * 16 * 44100 / 1000 * 4;
  // Stops the test on a wrong size, since the fixed offsets below need the whole 44-byte header.
  // The data is 480 ms, 21168 stereo samples of 4 bytes: 84672 bytes.
  ASSERT_EQ(wav[0].size(), 44u + dataBytes);
  EXPECT_EQ(wav[0].substr(0, 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  EXPECT_EQ(Le32At(wav[0], 4), 36 + dataBytes);
  EXPECT_EQ(wav[0].substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32At(wav[0], 24), 44100u);
  EXPECT_EQ(wav[0].substr(36, 4), "data");
  EXPECT_EQ(Le32At(wav[0], 40), dataBytes);
  EXPECT_TRUE(wav[0] == wav[1]);
  // This game has no sounds: what was played is silence.
  EXPECT_EQ(wav[0].find_first_not_of('\0', 44), std::string::npos);
}

// The directory in the path does not exist, so the file cannot be created. The run must still end
// normally and name the path in its log.
TEST(AudioCapture, AnUnwritableCaptureFileLeavesTheGameSilent) {
  TempDir dir;
  testsupport::WriteMinimalGame(dir, "書けないキャプチャ");
  auto r = RunProcess(ZONAR_BIN, Headless(dir, {"--audio-capture", dir / "no/such/dir/x.wav"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("audio capture: " + dir / "no/such/dir/x.wav" + " cannot be written"),
            std::string::npos)
      << r.err;
}

}  // namespace
