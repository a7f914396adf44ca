// The seam a saved game's counters cross between the story and the action
// game: what a save takes, and what a load or a backlog jump gives back.
#include <gtest/gtest.h>

#include "app/Application.h"

namespace {

TEST(CaptureCounters, ARestoredGameGetsItsCountersAndAllButNoTimeLimit) {
  CaptureGame& game = theApp.captureGame;
  game.boss.shownHp = 1;
  game.defaultTimeMs = 180000;
  game.timeLeftMs = 5;
  theApp.RestoreCaptureCounters({123456, 2, 15000, 3});
  EXPECT_EQ(game.score, 123456);
  EXPECT_EQ(game.stage.roundNumber, 2);
  EXPECT_EQ(game.boss.hp, 15000);
  EXPECT_EQ(game.boss.shownHp, 15000);  // the bar shows the HP at once
  EXPECT_EQ(game.lives, 3);
  // 999 s for the next round unless its stage file sets a limit.
  EXPECT_EQ(game.defaultTimeMs, 999000);
  EXPECT_EQ(game.timeLeftMs, 999000);

  const CaptureCounters saved = theApp.GetCaptureCounters();
  EXPECT_EQ(saved.score, 123456);
  EXPECT_EQ(saved.roundNumber, 2);
  EXPECT_EQ(saved.bossHp, 15000);
  EXPECT_EQ(saved.lives, 3);
  theApp.RestoreCaptureCounters({0, 0, 0, 6});
  game.defaultTimeMs = game.timeLeftMs = 180000;
}

}  // namespace
