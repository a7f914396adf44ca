// A round of the action game in the demo, through the real program: the
// story's try-again scene hands over to the sea wall's first round; the
// intro shows; a cut down the left claims a strip, which shows the picture
// beneath and takes the two power items and the first piece standing in it;
// then the clock runs out to TIME UP and GAME OVER, and a key sends the story
// on at the round's game-over scene. Frames of 50 ms keep the two and a half
// minutes short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Frames of the run and the screenshots taken on the way.
constexpr int kIntroShot = 110;      // STAGE 1 shown
constexpr int kBeforeCutShot = 250;  // play, nothing claimed
constexpr int kClaimedShot = 500;    // the strip claimed
constexpr int kTimeUpShot = 3230;
constexpr int kGameOverShot = 3450;  // waiting for a key
constexpr int kStoryShot = 3590;     // the game-over scene
constexpr int kFrameCap = 3600;

std::string Input() {
  std::string text;
  // The scene's lines and its first choice, "try again", by Return.
  for (int f = 20; f <= 90; f += 10) {
    text += std::to_string(f) + " key RETURN down\n" + std::to_string(f + 1) + " key RETURN up\n";
  }
  // Along the top border to column 57, then a cut straight down to the
  // bottom border with the cut key held.
  text += "260 key RIGHT down\n280 key RIGHT up\n";
  text += "285 key SPACE down\n285 key DOWN down\n440 key DOWN up\n440 key SPACE up\n";
  // GAME OVER waits for a fresh press.
  text += "3500 key RETURN down\n3501 key RETURN up\n";
  return text;
}

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 8) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// Pixels of the colour in the band of the big letters (rows 260..340).
int LetterInk(const Picture& pic, uint32_t rgb) {
  int n = 0;
  for (int y = 260; y < 340; ++y) {
    for (int x = 100; x < 700; ++x) n += Near(pic.At(x, y), rgb, 24);
  }
  return n;
}

class RoundRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::CopyDemoGame(dir / "game", "round run")) << "build the demo first";
  }

  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }

  Picture Load(int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << "no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  // The round's revealed picture, as the stage file names it.
  Picture Revealed() const {
    PackArchive bg;
    std::vector<uint8_t> bytes;
    Picture pic;
    if (!bg.Open(dir / "game/bg.pkd") ||
        !bg.ReadAll(PackArchive::FoldName("STAGEDATA\\BG\\harbour_dusk.png"), &bytes)) {
      ADD_FAILURE() << "the revealed picture is not in bg.pkd";
      return Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    }
    dir.Write("revealed.png", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(testsupport::ReadPng(dir / "revealed.png", &pic));
    return pic;
  }

  // Plays the round headless or in a window and checks what it showed.
  void PlayAndCheck(bool window);

  TempDir dir;
};

void RoundRun::PlayAndCheck(bool window) {
  dir.Write("round.txt", Input());
  std::vector<std::string> args = {"--game-dir",       dir / "game",
                                   "--fixed-frame-ms", "50",
                                   "--frames",         std::to_string(kFrameCap),
                                   "--input",          dir / "round.txt",
                                   "--start-script",   "stage1_over.scp",
                                   "--log-stderr"};
  for (int shot :
       {kIntroShot, kBeforeCutShot, kClaimedShot, kTimeUpShot, kGameOverShot, kStoryShot}) {
    if (window && shot > kClaimedShot) break;  // a window shows the play; the rest is the same
    args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
  }
  if (!window) args.push_back("--headless");
  const ProcessResult r = window ? testsupport::RunInVirtualDisplay(ZONAR_BIN, args, {}, 240000)
                                 : testsupport::RunProcess(ZONAR_BIN, args, {}, 240000);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The intro's STAGE letters (yellow ink).
  EXPECT_GT(LetterInk(Load(kIntroShot), 0xFFE060), 2000);

  // Before the cut the strip is cover; after it the picture beneath shows
  // through, the items in it are gone, and the cut is the new border.
  const Picture revealed = Revealed();
  const Picture before = Load(kBeforeCutShot);
  const Picture after = Load(kClaimedShot);
  struct Spot {
    const char* what;
    int x, y;
  };
  for (const Spot& s :
       {Spot{"in the strip", 60, 400}, Spot{"power item at (40, 60)", 80, 120},
        Spot{"power item at (50, 270)", 100, 540}, Spot{"piece at (50, 130)", 100, 260}}) {
    EXPECT_FALSE(Near(before.At(s.x, s.y), revealed.At(s.x, s.y), 4)) << s.what;
    EXPECT_TRUE(Near(after.At(s.x, s.y), revealed.At(s.x, s.y), 4))
        << s.what << std::hex << " " << after.At(s.x, s.y) << " " << revealed.At(s.x, s.y);
  }
  EXPECT_TRUE(Near(after.At(114, 400), 0xCC3300, 4)) << std::hex << after.At(114, 400);
  // The open field beside the strip is still covered.
  EXPECT_FALSE(Near(after.At(400, 400), revealed.At(400, 400), 4));

  if (window) return;

  // TIME UP (orange), then GAME OVER (red) waiting for the key.
  EXPECT_GT(LetterInk(Load(kTimeUpShot), 0xFFA040), 2000);
  EXPECT_GT(LetterInk(Load(kGameOverShot), 0xFF6060), 2000);

  // The story goes on at the round's game-over scene, and the letters are
  // gone.
  const size_t call = r.err.find("$[10] (0) -> (1)");
  ASSERT_NE(call, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Load Script [SCP\\stage1_over.scp]", call), std::string::npos) << r.err;
  EXPECT_LT(LetterInk(Load(kStoryShot), 0xFF6060), 200);
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

TEST_F(RoundRun, IntroCutItemsTimeUpAndBackToTheStory) { PlayAndCheck(false); }

// The same intro and cut with the keys in a real window on a virtual
// display (paced by the display, so only as far as the claim).
TEST_F(RoundRun, TheSameInARealWindowUnderXvfb) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  PlayAndCheck(true);
}

}  // namespace
