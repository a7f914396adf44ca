// The stars: one per claimed block and 612 from the three-piece bonus,
// homing on the boss, taking HP by the power level when they arrive, with
// the score, the hit sound at most every 50 ms and the count the HP bar
// waits for.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "capture/CaptureGame.h"
#include "resources/MainRandom.h"
#include "support/CaptureCuts.h"

namespace {

using namespace CaptureState;

// Puts single stars into a CaptureGame with StartStar and runs its steps by hand, then reads the
// boss HP, the score and the star records. StarsStep moves the stars and takes HP from the boss
// when they arrive, and BossStep after it removes a boss without enough HP left. The last two
// tests let the game start the stars itself, through FillCapture and BonusStep. The fixture's game
// is built anew by SetUp, with 16 ms frames.
class StarsTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->frameMs = 16;
    game->stage.roundNumber = 1;
    game->stage.bossHpReset = true;
    game->PlaceBoss(0, random);
    game->enemiesFrozen = true;  // the boss holds still
  }
  int ActiveStars() const {
    int n = 0;
    for (const Star& s : game->stars) n += s.active;
    return n;
  }

  std::unique_ptr<CaptureGame> game;
  MainRandom random;
};

TEST_F(StarsTest, StarsNeededForTheFirstRoundByPowerLevel) {
  const struct {
    int powerLevel;
    bool bonus;
    int stars;
  } cases[] = {{0, false, 1224}, {5, false, 612}, {0, true, 612}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.powerLevel << " " << c.bonus);
    // The case before has beaten the boss and raised the score, so each row needs a game of its
    // own.
    SetUp();
    CaptureGame& g = *game;
    g.powerLevel = c.powerLevel;
    g.threePieceBonus = c.bonus;
    // Starts one star fewer than the row needs. At level 0 that is 1223 stars of 10 HP, 12230 in
    // all, and the boss must survive them; the 1224th brings it to 12240. Level 5 gets there with
    // 612 stars of 20 HP.
    for (int k = 0; k + 1 < c.stars; ++k) g.StartStar(g.boss.x, g.boss.y, 0, 0, c.powerLevel);
    g.StarsStep();
    g.BossStep(random);
    EXPECT_TRUE(g.boss.present) << g.boss.hp;
    g.StartStar(g.boss.x, g.boss.y, 0, 0, c.powerLevel);
    g.StarsStep();
    g.BossStep(random);
    EXPECT_FALSE(g.boss.present) << g.boss.hp;
    // The bonus halves the stars needed but not the points of each: 1224 * 5 = 6120 without it,
    // 612 * 5 = 3060 with it, and 612 * 30 = 18360 at level 5.
    EXPECT_EQ(g.score, c.stars * (5 * c.powerLevel + 5));
  }
}

TEST_F(StarsTest, AStarWithin50PixelsHitsAtOnce) {
  CaptureGame& g = *game;
  g.frameMs = 0;  // the stars stand where they are put
  const int hp = g.boss.hp;
  g.StartStar(g.boss.x + 49.9f, g.boss.y, 0, 0, 0);
  g.StartStar(g.boss.x, g.boss.y - 50, 0, 0, 0);
  g.StarsStep();
  // Only the first star has hit, since two would have taken 20. The limit itself is outside: 49.9
  // pixels hits, exactly 50 does not.
  EXPECT_EQ(g.boss.hp, hp - 10);
  EXPECT_FALSE(g.stars[0].active);
  EXPECT_TRUE(g.stars[1].active);
  EXPECT_EQ(g.starsInFlight, 1);
}

TEST_F(StarsTest, DamageByPowerLevelAndTheHitSoundAtMostEvery50Ms) {
  CaptureGame& g = *game;
  const int damage[] = {10, 11, 12, 14, 16, 20};
  for (int level = 0; level <= 5; ++level) {
    g.powerLevel = level;
    const int hp = g.boss.hp;
    g.StartStar(g.boss.x, g.boss.y, 0, 0, level);
    // Runs once a frame, before the hits. The fourth hit comes 48 ms after the first and stays
    // silent, the fifth comes after 64 ms and sounds.
    g.StarSoundCooldown();
    g.StarsStep();
    EXPECT_EQ(g.boss.hp, hp - damage[level]) << level;
  }
  // Six hits in six 16 ms frames: sounds in the first and the fifth.
  EXPECT_EQ(g.sounds.hitPlays, 2);
}

TEST_F(StarsTest, AStarOnABeatenBossSetsTheHpToZeroAndEveryEnemyExplodes) {
  CaptureGame& g = *game;
  g.stage.enemyCount = 1;
  g.stage.enemies[0] = EnemySlot{};
  g.boss.hp = -5;
  g.StartStar(g.boss.x, g.boss.y, 0, 0, 0);
  g.StarsStep();
  // The hit sets the HP to 0 instead of taking it from -5 to -15. BossStep is not run here, so
  // StarsStep alone kills the enemies.
  EXPECT_EQ(g.boss.hp, 0);
  EXPECT_TRUE(g.stage.enemies[0].dead);
}

TEST_F(StarsTest, StarsFlyHomeFromAnywhereOnTheScreen) {
  CaptureGame& g = *game;
  const float corners[][2] = {{0, 0}, {800, 0}, {0, 600}, {800, 600}, {400, 590}};
  for (const auto& c : corners) g.StartStar(c[0], c[1], 0, 0, 0);
  g.StartStar(10, 10, 0.55f, -0.55f, 4);  // a bonus star heading off the screen
  int frames = 0;
  // The limit, 32 seconds of game time, keeps a star that circles the boss for ever from hanging
  // the test.
  for (; frames < 2000; ++frames) {
    g.StarsStep();
    if (g.starsInFlight == 0) break;
  }
  EXPECT_LT(frames, 2000);
  EXPECT_EQ(ActiveStars(), 0);
}

TEST_F(StarsTest, EveryNewlyClaimedBlockSendsAStarFromItsPlace) {
  CaptureGame& g = *game;
  g.powerLevel = 2;
  const testsupport::DrawnCut cut =
      testsupport::DrawCut(g.field, g.trail, {{101, kBorderTop}, {101, kBorderBottom}});
  g.cutStartDir = cut.cutStartDir;
  g.lastCutDir = cut.lastCutDir;
  g.markerX = 101;
  g.markerY = kBorderBottom;
  g.cutting = true;
  ASSERT_TRUE(g.ChooseSide());
  const int claimed = g.FillCapture(random);
  ASSERT_GT(claimed, 0);
  EXPECT_EQ(ActiveStars(), claimed);
  std::vector<bool> seen(kBlockCount, false);
  for (const Star& s : g.stars) {
    if (!s.active) continue;
    EXPECT_EQ(s.level, 2);
    // Works back from the place to the block: x = 70 gives column 2, and 16 * 2 + 38 is 70 again.
    // The division drops remainders, so 75 would give column 2 as well; the comparison below
    // catches that.
    const int bx = (static_cast<int>(s.x) - 38) / 16;
    const int by = (static_cast<int>(s.y) - 70) / 16;
    ASSERT_EQ(static_cast<float>(16 * bx + 38), s.x);
    ASSERT_EQ(static_cast<float>(16 * by + 70), s.y);
    EXPECT_EQ(g.field.Block(bx, by), kBlockClaimed);
    EXPECT_FALSE(seen[static_cast<size_t>(bx * kBlockRows + by)]);
    seen[static_cast<size_t>(bx * kBlockRows + by)] = true;
  }
}

TEST_F(StarsTest, TheBonusEndsWith612StarsInTheFirstRecords) {
  CaptureGame& g = *game;
  // These two must be overwritten: the bonus fills the records from 0 on, so 612 are active
  // afterwards and not 614.
  g.StartStar(1, 1, 0, 0, 0);
  g.StartStar(1, 1, 0, 0, 0);
  g.gameState = kBonus;
  g.bonusTimerMs = 0;
  g.bonusAngle = 0;
  g.BonusStep();
  EXPECT_EQ(g.gameState, kPlay);
  EXPECT_EQ(ActiveStars(), 612);
  EXPECT_EQ(g.nextStar, 612);
  // Each piece's 204 stars start from its place at radius 128, the first
  // of them straight up.
  for (int p = 0; p < 3; ++p) {
    const Star& first = g.stars[static_cast<size_t>(204 * p)];
    // Degrees run clockwise from straight up, hence sine for x and minus cosine for y. Piece 1 at
    // 120 degrees lies about 111 pixels right of the boss and 64 below it.
    const float a = (g.bonusAngle + 120.0f * static_cast<float>(p)) * 3.14159265f / 180;
    EXPECT_EQ(first.level, 4);
    EXPECT_NEAR(first.x, g.boss.x + 128 * std::sin(a), 0.01f);
    EXPECT_NEAR(first.y, g.boss.y - 128 * std::cos(a), 0.01f);
    EXPECT_NEAR(first.vx, 0, 1e-6f);
    EXPECT_NEAR(first.vy, -0.55f, 1e-6f);
  }
  // Star 18 flying to the right fits a step of 5 degrees from star to star.
  EXPECT_NEAR(g.stars[18].vx, 0.55f, 1e-6f);  // 90 degrees
}

}  // namespace
