// The demo's first round as new players play it: short pockets near the
// border, items when they are close to it, a cut run back when an enemy
// comes near, each player with habits of their own (how late they react,
// how much room they want), each round with its enemies set off
// differently. Most of them must clear it within its time.
//
// The demo's rounds are won mostly by the three pieces: claimed ground alone
// wears the boss down too slowly for the time a round gives. So the pieces
// of an early round stand within a short pocket of the border.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "resources/MainRandom.h"
#include "support/CaptureBots.h"
#include "support/DemoRound.h"

namespace {

TEST(FirstRoundDifficulty, NewPlayersClearIt) {
  constexpr int kPlayers = 20;
  int cleared = 0, livesLost = 0;
  double secondsUsed = 0;
  for (int k = 0; k < kPlayers; ++k) {
    testsupport::DemoRound round(ZONAR_DEMO_DIR);
    if (!round.Ready()) GTEST_SKIP() << "the demo is not built";
    // Another stream of random numbers: the enemies start elsewhere and
    // set off another way.
    MainRandomGenerator() = MainRandom();
    for (int d = 0; d < 7 * k; ++d) MainRandomGenerator().Next();
    std::mt19937 habitsOf(77 + static_cast<uint32_t>(k));
    testsupport::NoviceBot::Habits habits;
    habits.reactionFrames = 10 + static_cast<int>(habitsOf() % 11);
    habits.startClearance = 35 + static_cast<int>(habitsOf() % 26);
    habits.fleeDistance = 20 + static_cast<int>(habitsOf() % 13);
    habits.itemReach = 50;
    testsupport::NoviceBot player(1000 + static_cast<uint32_t>(k), habits);
    const testsupport::RoundOutcome out = round.Play("stage1_1", player);
    ASSERT_TRUE(out.cleared || out.lost) << "player " << k << ": the round did not end";
    cleared += out.cleared ? 1 : 0;
    livesLost += out.livesLost;
    if (out.cleared) secondsUsed += out.playMs / 1000.0;
  }
  std::printf(
      "first round: %d of %d new players cleared it, in %.0f s of play on average, losing "
      "%.1f lives each\n",
      cleared, kPlayers, cleared > 0 ? secondsUsed / cleared : 0.0,
      static_cast<double>(livesLost) / kPlayers);
  EXPECT_GE(cleared, kPlayers * 8 / 10);
}

}  // namespace
