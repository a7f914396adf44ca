// Rounds cleared through the real program. A stage without a boss on a
// fresh game ends at once through the boss's death, the sweep claims the
// field, CLEAR bounces over the revealed picture, and the story goes on at
// the stage file's next script over that picture; after a first round the
// head-up display stays over the story, after a third it has slid away. And
// a first round won by play: one cut claims a strip holding the three
// pieces, whose bonus stars with the strip's own wear the boss down to the
// round's mark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/GamePictures.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

constexpr int kClearShot = 250;  // CLEAR bouncing over the picture
constexpr int kStoryShot = 600;  // the scene after the clear
constexpr int kFrameCap = 620;

std::string StageFile(int round) {
  return "STAGE:\n1\nROUND:\n" + std::to_string(round) +
         "\nTIME:\n120\nBGSET:\ntiles_blue,harbour_dusk\nNEXTSCP:\nstage1_clear1.scp\n"
         "GAMEOVERSCP:\nstage1_over.scp\n";
}

bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

class ClearRun : public ::testing::TestWithParam<int> {
 protected:
  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }

  Picture Load(int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << "no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  Picture Revealed() const {
    Picture pic{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    EXPECT_TRUE(testsupport::ReadArchivePng(dir / "game/bg.pkd", "STAGEDATA\\BG\\harbour_dusk.png",
                                            dir, &pic))
        << "the revealed picture is not in bg.pkd";
    return pic;
  }

  TempDir dir;
};

TEST_P(ClearRun, SweepClearAndTheNextScript) {
  const int round = GetParam();
  ASSERT_TRUE(
      testsupport::CopyDemoGame(dir / "game", "clear run " + std::to_string(round),
                                {{"STAGEDATA\\clear.conf", testsupport::GameText(StageFile(round))},
                                 {"SCP\\clear.scp", testsupport::GameText("@CALL_ZONAR clear\n")}}))
      << "build the demo first";
  std::vector<std::string> args = {"--game-dir",
                                   dir / "game",
                                   "--headless",
                                   "--fixed-frame-ms",
                                   "16",
                                   "--frames",
                                   std::to_string(kFrameCap),
                                   "--start-script",
                                   "clear.scp",
                                   "--log-stderr"};
  for (int shot : {kClearShot, kStoryShot}) {
    args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
  }
  const ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The sweep has claimed everything: the picture shows whole below the
  // head-up display, with CLEAR's green letters over it.
  const Picture revealed = Revealed();
  const Picture clear = Load(kClearShot);
  int same = 0, green = 0;
  for (int y = 100; y < 600; y += 4) {
    for (int x = 0; x < 800; x += 4) {
      same += Near(clear.At(x, y), revealed.At(x, y), 4);
      green += Near(clear.At(x, y), 0x80FF80, 40);
    }
  }
  EXPECT_GT(same, 200 * 125 * 9 / 10);
  EXPECT_GT(green, 20);

  // The story goes on at the next script, over the revealed picture; the
  // head-up display stays after a first round, not after a third.
  EXPECT_NE(r.err.find("Load Script [SCP\\stage1_clear1.scp]"), std::string::npos) << r.err;
  const Picture story = Load(kStoryShot);
  EXPECT_TRUE(Near(story.At(400, 150), revealed.At(400, 150), 4));
  int hudKept = 0;
  for (int x = 0; x < 800; x += 8) hudKept += story.At(x, 20) == clear.At(x, 20);
  if (round == 3) {
    EXPECT_LT(hudKept, 100 / 4) << "the head-up display is still there";
  } else {
    EXPECT_EQ(hudKept, 100) << "the head-up display went away";
  }
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

// Frames of 16 ms: the intro, along the top border to column 57, a cut down
// to the bottom border; then the bonus, the stars, the boss's death, the
// sweep and CLEAR.
constexpr const char* kCutInput =
    "300 key RIGHT down\n320 key RIGHT up\n"
    "325 key SPACE down\n325 key DOWN down\n470 key DOWN up\n470 key SPACE up\n";
constexpr int kWonClearShot = 1200;
constexpr int kWonCap = 1600;

TEST_F(ClearRun, AFirstRoundWonByACutAndTheBonus) {
  const std::string stage =
      "STAGE:\n1\nROUND:\n1\nTIME:\n120\nTEKISET:\n3,300,150,1\n4,250,250,1\n:ENDDATA\n"
      "ITEMSET:\n5,40,100\n6,40,150\n7,40,200\n:ENDDATA\nBGSET:\ntiles_blue,harbour_dusk\n"
      "NEXTSCP:\nstage1_clear1.scp\nGAMEOVERSCP:\nstage1_over.scp\nBOSSHP:\nRESET\n"
      "BOSSSET:\n7\n";
  ASSERT_TRUE(
      testsupport::CopyDemoGame(dir / "game", "clear run by play",
                                {{"STAGEDATA\\won.conf", testsupport::GameText(stage)},
                                 {"SCP\\won.scp", testsupport::GameText("@CALL_ZONAR won\n")}}))
      << "build the demo first";
  dir.Write("cut.txt", kCutInput);
  const ProcessResult r = testsupport::RunProcess(
      ZONAR_BIN,
      {"--game-dir", dir / "game", "--headless", "--fixed-frame-ms", "16", "--frames",
       std::to_string(kWonCap), "--input", dir / "cut.txt", "--start-script", "won.scp",
       "--screenshot", std::to_string(kWonClearShot) + ":" + Shot(kWonClearShot), "--log-stderr"},
      {}, 120000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture clear = Load(kWonClearShot);
  int green = 0;
  for (int y = 200; y < 340; y += 2) {
    for (int x = 200; x < 600; x += 2) green += Near(clear.At(x, y), 0x80FF80, 40);
  }
  EXPECT_GT(green, 200) << "no CLEAR letters";
  EXPECT_NE(r.err.find("Load Script [SCP\\stage1_clear1.scp]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Rounds, ClearRun, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "round" + std::to_string(p.param);
                         });

}  // namespace
