// The two galleries through the real program, in a copy of the demo with
// some pictures and memories already released: the title's entries 2 and 3
// open them, a thumbnail whose first CG is unseen shows the placeholder, the
// CG gallery's second page and its replay 11, "#cg_quit", the memories'
// second page, and each replay's end bringing its gallery back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DemoGame.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Frames of the run (16 ms each).
constexpr int kCgPage1Shot = 20;     // hovering cell 0
constexpr int kCgPage2Shot = 35;     // after the page 2 button
constexpr int kCgBackShot = 410;     // replay 11 ended
constexpr int kCgQuitShot = 710;     // replay 01 left through #cg_quit
constexpr int kMemoriesShot = 755;   // the memories gallery, page 1
constexpr int kMemories2Shot = 770;  // its page 2
constexpr int kMemoriesBackShot = 1140;
constexpr int kFrames = 1170;

// The released flags: CG 0 (the first thumbnail), CG 5 (the second CG of
// the fifth thumbnail, whose first is unseen), CG 12 (the eleventh
// thumbnail, alone on page 2); memories 1 and 5 (page 2 at four a page).
std::string DataDat() {
  std::string bytes(120, '\0');
  for (int cg : {0, 5, 12}) bytes[static_cast<size_t>(cg)] = 1;
  for (int memory : {1, 5}) bytes[static_cast<size_t>(59 + memory)] = 1;
  return bytes;
}

std::string Click(int f, int x, int y, int button = 0) {
  const std::string at =
      std::to_string(f) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return at + std::to_string(f) + " button " + std::to_string(button) + " down\n" +
         std::to_string(f + 1) + " button " + std::to_string(button) + " up\n";
}

// Clicks on a calm spot (no cell, button or close area) that read a
// replay's messages on.
std::string ReadOn(int from, int to) {
  std::string input;
  for (int f = from; f < to; f += 20) input += Click(f, 300, 570);
  return input;
}

std::string Input() {
  const int cellX = 133, cellY = 204, page2X = 652, pageY = 520;
  return Click(2, 400, 300, 1) +                                 // skip the opening
         Click(10, 100, 224 + 36 * 2 + 12) +                     // title entry 2
         "15 mouse 133 204\n" +                                  // hover cell 0
         Click(25, page2X, pageY) + Click(40, cellX, cellY) +    // replay 11
         ReadOn(120, 400) + Click(420, cellX, cellY) +           // replay 01
         ReadOn(500, 700) + Click(720, 750, 550) +               // close
         Click(740, 100, 224 + 36 * 3 + 12) +                    // title entry 3
         Click(760, page2X, pageY) + Click(775, cellX, cellY) +  // memory 5
         ReadOn(850, 1100);
}

// Thumbnail cell k of a page, without its top rows (the CG caption).
struct Cell {
  int x, y;
};
Cell CellAt(int k) { return {53 + 177 * (k % 4), 144 + 135 * (k / 4)}; }

bool SameCell(const Picture& a, int ka, const Picture& b, int kb) {
  const Cell ca = CellAt(ka), cb = CellAt(kb);
  for (int y = 24; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      if ((a.At(ca.x + x, ca.y + y) & 0xFFFFFF) != (b.At(cb.x + x, cb.y + y) & 0xFFFFFF)) {
        return false;
      }
    }
  }
  return true;
}

class GalleryRun : public ::testing::Test {
 protected:
  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }
  Picture Load(int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << "no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }
  TempDir dir;
};

TEST_F(GalleryRun, DemoGalleriesShowWhatWasReleasedAndReplayIt) {
  if (!testsupport::CopyDemoGame(dir / "game", "ギャラリーの試験")) {
    GTEST_SKIP() << "the demo is not built";
  }
  dir.Write("game/data.dat", DataDat());
  dir.Write("input.txt", Input());
  std::vector<std::string> args = {"--game-dir",       dir / "game",
                                   "--headless",       "--log-stderr",
                                   "--fixed-frame-ms", "16",
                                   "--frames",         std::to_string(kFrames),
                                   "--input",          dir / "input.txt"};
  for (int shot : {kCgPage1Shot, kCgPage2Shot, kCgBackShot, kCgQuitShot, kMemoriesShot,
                   kMemories2Shot, kMemoriesBackShot}) {
    args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
  }
  const ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* bad : {"ERROR", "not loaded", "そのような命令はありません"}) {
    EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
  }
  const char* const kInOrder[] = {
      "CGモード 全CG数 13枚/サムネイル枚数 11枚",
      "思いでモード 全サムネイル枚数 6枚/1ページの表示サムネイル数 4枚",
      "CG replay: SCP\\CG\\11.scp",
      "[SCP\\CG\\11.scp : 15] スクリプトのEOFを検知しました。強制的に復帰します。",
      "CG replay: SCP\\CG\\01.scp",
      "[SCP\\CG\\01.scp : 16] #cg_quit: back to the CG gallery",
      "memory replay: SCP\\OMOIDE\\05.scp",
      "[SCP\\OMOIDE\\05.scp : 23] スクリプトのEOFを検知しました。強制的に復帰します。",
  };
  size_t at = 0;
  for (const char* line : kInOrder) {
    at = r.err.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << r.err;
  }

  const Picture page1 = Load(kCgPage1Shot), page2 = Load(kCgPage2Shot);
  // Cell 0 shows its picture, outlined while hovered; cells 1 (nothing
  // seen) and 4 (only its second CG seen) the same placeholder.
  EXPECT_FALSE(SameCell(page1, 0, page1, 1));
  EXPECT_TRUE(SameCell(page1, 1, page1, 4));
  EXPECT_TRUE(SameCell(page1, 1, page1, 2));
  EXPECT_EQ(page1.At(52, 204) & 0xFFFFFF, 0xFFB060u);
  EXPECT_EQ(page1.At(213, 204) & 0xFFFFFF, 0xFFB060u);
  // Page 2: the eleventh thumbnail alone.
  EXPECT_FALSE(SameCell(page2, 0, page1, 1));
  EXPECT_FALSE(SameCell(page2, 0, page1, 0));
  EXPECT_FALSE(SameCell(page2, 1, page1, 1));
  // Back from either replay: the gallery's first page again.
  for (int shot : {kCgBackShot, kCgQuitShot}) {
    const Picture back = Load(shot);
    EXPECT_TRUE(SameCell(back, 0, page1, 0)) << shot;
    EXPECT_TRUE(SameCell(back, 4, page1, 4)) << shot;
  }

  const Picture memories = Load(kMemoriesShot), memories2 = Load(kMemories2Shot);
  EXPECT_FALSE(SameCell(memories, 0, memories, 1));
  EXPECT_TRUE(SameCell(memories, 1, memories, 3));
  EXPECT_FALSE(SameCell(memories2, 0, memories, 1));
  EXPECT_TRUE(SameCell(memories2, 1, memories, 1));
  EXPECT_FALSE(SameCell(memories2, 2, memories, 1));
  const Picture memoriesBack = Load(kMemoriesBackShot);
  EXPECT_TRUE(SameCell(memoriesBack, 0, memories, 0));
  EXPECT_TRUE(SameCell(memoriesBack, 1, memories, 1));
}

}  // namespace
