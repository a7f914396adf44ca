// The capture after the closing step: the dot running along the chosen
// border, the claim once it is round, the voice by the blocks claimed, the
// enclosed boss sent to a new place, and the falling cover fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "capture/CaptureGame.h"
#include "resources/Log.h"
#include "resources/MainRandom.h"
#include "support/CaptureCuts.h"

namespace {

using testsupport::DrawCut;
using testsupport::DrawnCut;

const std::vector<Cell> kStraightCut = {{101, kBorderTop}, {101, kBorderBottom}};

class CaptureAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->frameMs = 16;
    ClearLog();
  }

  // Closes the cut through `points` as the closing step does: the marker on
  // its end, the side chosen, the dot started.
  void Close(const std::vector<Cell>& points) {
    const DrawnCut cut = DrawCut(game->field, game->trail, points);
    game->cutStartDir = cut.cutStartDir;
    game->lastCutDir = cut.lastCutDir;
    game->markerX = points.back().x;
    game->markerY = points.back().y;
    game->cutting = true;
    ASSERT_TRUE(game->ChooseSide());
    game->captureRunning = true;
    game->StartCaptureAnimation();
  }

  // Frames until the claim, at most 1000.
  int RunToClaim(MainRandom& random) {
    int frames = 0;
    while (game->captureAnimating && frames < 1000) {
      game->CaptureAnimationStep(random);
      ++frames;
    }
    return frames;
  }

  int ClaimedBlocks() const { return kBlockCount - game->unclaimedBlocks; }

  std::unique_ptr<CaptureGame> game;
  MainRandom random;
};

TEST_F(CaptureAnimationTest, TheDotsSpeedIsATenthOfThePathWithin3And30) {
  Close(kStraightCut);
  const struct {
    int length, speed;
  } cases[] = {{0, 3}, {39, 3}, {40, 4}, {299, 29}, {300, 30}, {824, 30}};
  for (const auto& c : cases) {
    game->capturePathLength = c.length;
    game->StartCaptureAnimation();
    EXPECT_EQ(game->tracers[0].speed, c.speed) << c.length;
  }
}

TEST_F(CaptureAnimationTest, ClosingACutPutsOutItsSparks) {
  game->sparks[0].active = true;
  game->sparks[kSparkCount - 1].active = true;
  Close(kStraightCut);
  for (const Spark& s : game->sparks) EXPECT_FALSE(s.active);
}

TEST_F(CaptureAnimationTest, TheClaimWaitsUntilTheDotHasRunTheWholePath) {
  // The first walk's 432 cells at 30 a frame, plus a sub-step on each of
  // its three corners: 435 sub-steps, so the claim comes in frame 15.
  Close(kStraightCut);
  const Tracer& dot = game->tracers[0];
  ASSERT_TRUE(dot.active);
  EXPECT_EQ(dot.speed, 30);
  EXPECT_EQ(dot.dir, kDirLeft);

  game->inputFrozen = true;
  game->CaptureAnimationStep(random);
  EXPECT_EQ(dot.x, 101);
  game->inputFrozen = false;

  const struct {
    int frame, x, y;
  } along[] = {{1, 71, 297}, {3, 17, 292}, {12, 27, 33}, {14, 87, 33}};
  int frame = 0;
  for (const auto& at : along) {
    while (frame < at.frame) {
      game->CaptureAnimationStep(random);
      ++frame;
    }
    SCOPED_TRACE(at.frame);
    EXPECT_EQ(dot.x, at.x);
    EXPECT_EQ(dot.y, at.y);
    EXPECT_TRUE(game->captureAnimating);
    EXPECT_TRUE(game->captureRunning);
    EXPECT_EQ(game->field.At(50, 150), kCellOpen);
    EXPECT_EQ(game->sounds.capturePlays, 0);
    EXPECT_EQ(game->fieldRedraws, 0);
  }

  game->CaptureAnimationStep(random);
  EXPECT_FALSE(dot.active);
  EXPECT_FALSE(game->captureAnimating);
  EXPECT_FALSE(game->captureRunning);
  EXPECT_FALSE(game->cutting);
  EXPECT_EQ(game->field.At(50, 150), kCellClaimed);
  EXPECT_EQ(game->field.At(101, 150), kCellBorder);
  EXPECT_EQ(game->trail.count, 0);
  EXPECT_EQ(game->sounds.capturePlays, 1);
  EXPECT_EQ(game->fieldRedraws, 1);
  EXPECT_EQ(ClaimedBlocks(), 330);
  // 330 blocks: the third pair.
  EXPECT_EQ(game->sounds.voiceStops[4], 1);
  EXPECT_EQ(game->sounds.voiceStops[5], 1);
  EXPECT_EQ(game->sounds.voicePlays[4] + game->sounds.voicePlays[5], 1);

  // Later frames change nothing.
  const CaptureField after = game->field;
  game->CaptureAnimationStep(random);
  EXPECT_TRUE(game->field.cells == after.cells);
  EXPECT_EQ(game->sounds.capturePlays, 1);
}

TEST_F(CaptureAnimationTest, WithoutASideToClaimTheCutIsTakenBack) {
  Close(kStraightCut);
  game->solver.sideChosen = false;  // as if the choice had been lost
  RunToClaim(random);
  EXPECT_FALSE(game->captureRunning);
  EXPECT_EQ(game->sounds.capturePlays, 0);
  EXPECT_EQ(game->sounds.lastVoice, -1);
  EXPECT_EQ(game->field.At(101, 150), kCellOpen);
  EXPECT_EQ(game->field.At(101, kBorderTop), kCellBorder);
  EXPECT_EQ(game->field.At(101, kBorderBottom), kCellBorder);
  EXPECT_EQ(game->markerY, kBorderTop);
  EXPECT_EQ(game->fieldRedraws, 1);
}

TEST_F(CaptureAnimationTest, TheDotHeadsForTheFirstTurnWhenTheWalkLeftTheEndStraightOn) {
  // A path whose entry 1 is already a turn: the dot must run E -> (30, 5)
  // -> (30, 40) cell by cell, never leaving the path.
  const Cell path[] = {{10, 5}, {30, 5}, {30, 40}};
  const int dirs[] = {kDirRight, kDirDown, kDirDown};
  for (int k = 0; k < 3; ++k) {
    game->capturePath[static_cast<size_t>(k)] = path[k];
    game->captureDirs[static_cast<size_t>(k)] = dirs[k];
  }
  game->capturePathCount = 2;
  game->capturePathLength = 55;
  game->markerX = 10;
  game->markerY = 5;
  game->StartCaptureAnimation();
  const Tracer& dot = game->tracers[0];
  EXPECT_EQ(dot.dir, kDirRight);
  EXPECT_EQ(dot.nextCorner, 1);
  for (int frame = 0; frame < 35 && dot.active; ++frame) {
    // Run one sub-step a frame to see every cell.
    game->tracers[0].speed = 1;
    game->CaptureAnimationStep(random);
    const bool onPath =
        (dot.y == 5 && dot.x >= 10 && dot.x <= 30) || (dot.x == 30 && dot.y >= 5 && dot.y <= 40);
    EXPECT_TRUE(onPath) << dot.x << ", " << dot.y;
  }
  EXPECT_EQ(dot.x, 30);
  EXPECT_EQ(dot.y, 19);  // 20 cells right, a sub-step on the corner, then down
}

TEST_F(CaptureAnimationTest, TheVoicePairFollowsTheBlocksClaimed) {
  // Rectangles off the top border; the random number picks one of the pair
  // (odd: the second), so four starting points of the sequence see both.
  const struct {
    int right, bottom, blocks, pair;
  } cases[] = {{39, 196, 63, 0}, {47, 156, 64, 2}, {135, 164, 255, 2}, {143, 156, 256, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocks);
    bool seen[2] = {false, false};
    for (int offset = 0; offset < 4; ++offset) {
      game = std::make_unique<CaptureGame>();
      game->ResetField();
      Close({{19, kBorderTop}, {19, c.bottom}, {c.right, c.bottom}, {c.right, kBorderTop}});
      MainRandom r;
      for (int k = 0; k < offset; ++k) r.Next();
      RunToClaim(r);
      ASSERT_EQ(ClaimedBlocks(), c.blocks);
      const CaptureSoundCounts& s = game->sounds;
      EXPECT_EQ(s.voiceStops[static_cast<size_t>(c.pair)], 1);
      EXPECT_EQ(s.voiceStops[static_cast<size_t>(c.pair + 1)], 1);
      int plays = 0;
      for (const int n : s.voicePlays) plays += n;
      EXPECT_EQ(plays, 1);
      ASSERT_TRUE(s.lastVoice == c.pair || s.lastVoice == c.pair + 1) << s.lastVoice;
      seen[s.lastVoice - c.pair] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
  }
}

// A vertical cut from the top border to the bottom one.
std::vector<Cell> Column(int x) { return {{x, kBorderTop}, {x, kBorderBottom}}; }

TEST_F(CaptureAnimationTest, AnEnclosedBossGetsANewPlaceOnAnOpenLatticeCell) {
  game->boss.present = true;
  game->boss.x = 700;  // cell (350, 150)
  game->boss.y = 300;
  Close(Column(101));  // claims the left part, not the boss
  RunToClaim(random);
  EXPECT_FALSE(game->boss.relocating);

  const auto expectNewPlace = [&] {
    const BossState& b = game->boss;
    ASSERT_TRUE(b.relocating);
    EXPECT_EQ(b.relocTimerMs, 2560);
    const int x = static_cast<int>(b.relocX) / 2;
    const int y = static_cast<int>(b.relocY) / 2;
    EXPECT_EQ(static_cast<float>(2 * x), b.relocX);
    EXPECT_EQ(static_cast<float>(2 * y), b.relocY);
    EXPECT_EQ(x % 20, 0);
    EXPECT_EQ(y % 10, 0);
    EXPECT_EQ(game->field.At(x, y), kCellOpen) << x << ", " << y;
  };
  Close(Column(331));  // claims the right part with the boss
  RunToClaim(random);
  expectNewPlace();
  EXPECT_EQ(game->boss.x, 700);  // it only moves when the relocation runs out

  // Enclose the pending place before the boss is there: the open part is
  // columns 102..330, so a cut left of 216 claims the left side.
  const int x = static_cast<int>(game->boss.relocX) / 2;
  const int y = static_cast<int>(game->boss.relocY) / 2;
  game->boss.relocTimerMs = 1000;
  Close(Column(x < 216 ? x + 1 : x - 1));
  RunToClaim(random);
  ASSERT_EQ(game->field.At(x, y), kCellClaimed);
  expectNewPlace();
}

TEST_F(CaptureAnimationTest, ANewPlaceIsFoundOrTheBossStaysAndItIsLogged) {
  const struct {
    std::vector<Cell> open;
    bool relocating;
    float x, y;
  } cases[] = {
      {{}, false, 0, 0},
      {{{201, 150}}, false, 0, 0},           // open, but off the lattice
      {{{200, 150}}, true, 400, 300},        // the only lattice cell open
      {{{20, 40}, {380, 290}}, true, 0, 0},  // either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open.size());
    ClearLog();
    game = std::make_unique<CaptureGame>();
    game->field.cells.fill(kCellClaimed);
    for (const Cell& cell : c.open) game->field.Set(cell, kCellOpen);
    game->boss.present = true;
    game->boss.x = 100;
    game->boss.y = 100;
    game->RelocateEnclosedBoss(random);
    EXPECT_EQ(game->boss.relocating, c.relocating);
    if (!c.relocating) {
      ASSERT_FALSE(LogLines().empty());
      EXPECT_NE(LogLines().back().find("no open place"), std::string::npos);
    } else if (c.x > 0) {
      EXPECT_EQ(game->boss.relocX, c.x);
      EXPECT_EQ(game->boss.relocY, c.y);
    } else {
      EXPECT_EQ(game->field.At(static_cast<int>(game->boss.relocX) / 2,
                               static_cast<int>(game->boss.relocY) / 2),
                kCellOpen);
    }
  }
}

TEST_F(CaptureAnimationTest, EachClaimedRectangleStartsTwoFragmentsInARingOf100) {
  // One after another on the same game: each claim starts the ring afresh.
  const struct {
    const char* name;
    std::vector<Cell> cut;
    int rects;  // 0: more than the ring holds
  } cases[] = {
      {"staircase", testsupport::StaircaseCut(21, {2, 2, 4}), 0},
      {"straight", kStraightCut, 1},
      {"L", {{101, 33}, {101, 101}, {201, 101}, {201, 297}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    Close(c.cut);
    RunToClaim(random);
    const int rects = game->solver.claimedRects;
    if (c.rects == 0) {
      EXPECT_GT(rects, kFragmentCount / 2);
      EXPECT_EQ(game->fragmentCount, kFragmentCount);
    } else {
      EXPECT_EQ(rects, c.rects);
      EXPECT_EQ(game->fragmentCount, 2 * c.rects);
    }
    // The last rectangle's two triangles are the last two records.
    const ClaimedRect& r = game->solver.reportedRects[game->solver.reportedCount - 1];
    const Fragment& upper = game->fragments[static_cast<size_t>(game->fragmentCount - 2)];
    const Fragment& lower = game->fragments[static_cast<size_t>(game->fragmentCount - 1)];
    EXPECT_EQ(upper.kind, 0);
    EXPECT_EQ(upper.x, 2.0f * r.x1);
    EXPECT_EQ(upper.y, 2.0f * r.y1);
    EXPECT_EQ(lower.kind, 3);
    EXPECT_EQ(lower.x, 2.0f * r.x2);
    EXPECT_EQ(lower.y, 2.0f * r.y2);
    EXPECT_EQ(lower.w, 2.0f * (r.x2 - r.x1));
    EXPECT_EQ(lower.h, 2.0f * (r.y2 - r.y1));
    EXPECT_EQ(lower.life, 2550);
  }
}

TEST_F(CaptureAnimationTest, FragmentsFallAndEndWithTheirLifeOrBelowTheScreen) {
  const struct {
    const char* name;
    int x1, y1, x2, y2;
    int frames;
    bool ended;
  } cases[] = {
      {"high, still falling", 100, 40, 104, 44, 79, false},
      {"high, life spent", 100, 40, 104, 44, 80, true},
      {"low, below the screen", 200, 290, 204, 296, 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->fragmentCount = 0;
    game->nextFragment = 0;
    game->StartFragments(c.x1, c.y1, c.x2, c.y2, random);
    ASSERT_EQ(game->fragmentCount, 2);
    const Fragment start[2] = {game->fragments[0], game->fragments[1]};
    for (int k = 0; k < c.frames; ++k) game->FragmentsStep();
    for (int k = 0; k < 2; ++k) {
      const Fragment& f = game->fragments[static_cast<size_t>(k)];
      EXPECT_EQ(f.life < 0, c.ended) << f.life;
      if (c.ended) continue;
      EXPECT_GT(f.y, start[k].y + 100);
      EXPECT_EQ(f.life, 2550 - 2 * 16 * c.frames);
      if (f.kind == 0) {
        EXPECT_GE(f.x, start[k].x);  // the upper triangle drifts right,
      } else {
        EXPECT_LE(f.x, start[k].x);  // the lower one left
      }
    }
  }
}

}  // namespace
