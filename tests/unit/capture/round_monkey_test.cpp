// A round played by a restless hand: thousands of frames of random pushes
// and cut buttons, with frame times that now and then stall and the items'
// double speed. Whatever it does, the grid holds only its four values, no
// cut line is left behind, the marker stays on the grid, the border stays
// whole (every capture finds its way round), and nothing runs past a table
// (the sanitizer builds run this too).
#include <gtest/gtest.h>

#include <random>

#include "capture/CaptureGame.h"
#include "input/Actions.h"
#include "resources/Log.h"
#include "support/BusyRound.h"

namespace {

TEST(RoundMonkey, RandomPlayKeepsTheFieldSound) {
  testsupport::BusyRound r;
  ASSERT_TRUE(r.Ready());
  CaptureGame& g = *r.game;
  std::mt19937 rng(20261219);
  const int pushes[] = {ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT};
  int captures = 0;
  int held = 0;
  int push = ACTION_RIGHT;
  bool cut = false;
  for (int frame = 0; frame < 6000; ++frame) {
    // A push and the cut button kept for a while, as a hand does.
    if (held-- <= 0) {
      push = pushes[rng() % 4];
      held = static_cast<int>(rng() % 40);
      cut = rng() % 6 != 0;
    }
    if (cut) {
      r.Hold({push, ACTION_DECIDE});
    } else {
      r.Hold({push});
    }
    const bool wasCapturing = g.captureRunning;
    r.Frame(rng() % 50 == 0 ? 200 : 16);
    captures += wasCapturing && !g.captureRunning;
    // The clock and the lives never end this round.
    g.timeLeftMs = 999000;
    g.lives = 6;

    ASSERT_TRUE(CaptureField::Inside(g.markerX, g.markerY)) << "frame " << frame;
    ASSERT_LE(g.fragmentCount, kFragmentCount);
    ASSERT_GE(g.retreatIndex, 0);
    ASSERT_LE(g.retreatIndex, kRetreatCapacity);
    ASSERT_LE(g.trail.count, kTrailCapacity);
    // Cut cells exist only while a cut is drawn, run back or captured.
    if (!g.cutting && !g.captureRunning && !g.retreating) {
      for (uint8_t v : g.field.cells) ASSERT_NE(v, kCellCut) << "frame " << frame;
    }
    if (frame % 100 == 0) {
      for (uint8_t v : g.field.cells) ASSERT_LE(v, kCellCut) << "frame " << frame;
    }
  }
  // The hand did claim ground, and no capture was given up for a broken
  // border.
  EXPECT_GT(captures, 0);
  EXPECT_LT(g.CountUnclaimedBlocks(), kBlockCount);
  for (const std::string& line : LogLines()) {
    EXPECT_EQ(line.find("capture cancelled"), std::string::npos) << line;
  }
}

}  // namespace
