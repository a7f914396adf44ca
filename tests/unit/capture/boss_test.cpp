// The boss: the HP threshold of each round and the death sequences that end
// it, the seven types moving and firing inside the field, and the shots
// against the marker, the cut line, the border and claimed ground.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "capture/CaptureGame.h"
#include "platform/os/Os.h"
#include "resources/MainRandom.h"
#include "resources/PackArchive.h"
#include "support/FakeEngineHost.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

using namespace CaptureState;

// Each test starts from a fresh game in round 1, in play, with the enemies free to move and 16 ms
// a frame. Tests that loop over cases call SetUp again by hand: it replaces the game and so clears
// field, shots and sound counts, while `random` runs on from case to case.
class BossTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->frameMs = 16;
    game->gameState = kPlay;
    game->enemiesFrozen = false;
    game->stage.roundNumber = 1;
  }

  // Frames of BossStep until the round's clear state, at most `limit`.
  int RunToClear(int limit) {
    // A result equal to `limit` means the clear state was not reached, which is why callers expect
    // less than the limit they pass. In the clear state already, it returns 0 without a step.
    int frames = 0;
    for (; frames < limit && game->gameState != kClearSetUp; ++frames) game->BossStep(random);
    return frames;
  }

  std::unique_ptr<CaptureGame> game;
  MainRandom random;
};

TEST_F(BossTest, EachRoundEndsAtItsThresholdWithTheHpCarriedOver) {
  CaptureGame& g = *game;
  const int thresholds[] = {24480, 12240, 0};
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    g.stage.roundNumber = round;
    // Without the reset, PlaceBoss starts from the HP the last round ended with: round 2 at 24480,
    // round 3 at 12240.
    g.stage.bossHpReset = round == 1;  // "*BOSSHP" CONTINUE after the first
    g.playStopped = false;
    g.gameState = kPlay;
    g.inputFrozen = false;
    g.PlaceBoss(0, random);
    EXPECT_EQ(g.boss.hp, round == 1 ? kBossMaxHp : thresholds[round - 2]);
    g.enemiesFrozen = true;  // the boss holds still

    // One point above the threshold the boss must survive the step; exactly on it the round ends,
    // so the comparison includes the threshold.
    g.boss.hp = thresholds[round - 1] + 1;
    g.BossStep(random);
    EXPECT_TRUE(g.boss.present);
    // The same game serves all three rounds, so the counts add up and only the increase can be
    // checked. Effects 12 and 13 each play once a round, which lets one saved count serve for
    // both.
    const int warnings = g.sounds.sePlays[12];
    g.boss.hp = thresholds[round - 1];
    g.BossStep(random);
    EXPECT_FALSE(g.boss.present);
    EXPECT_TRUE(g.inputFrozen);
    EXPECT_EQ(g.sounds.sePlays[12], warnings + 1);
    EXPECT_EQ(g.sounds.sePlays[13], warnings + 1);
    EXPECT_LT(RunToClear(200), 200);
    EXPECT_TRUE(g.playStopped);
  }
}

// Stars still flying when the round is lost would otherwise turn the game
// over into a clear.
TEST_F(BossTest, ALostRoundIsNotWonByALateStar) {
  for (int state : {kTimeUpSetUp, kTimeUpLetters, kGameOverLetters, kGameOverWait}) {
    SCOPED_TRACE(state);
    game->PlaceBoss(0, random);
    game->playStopped = false;
    game->gameState = state;
    // HP 0 is under the threshold of round 1 and would start the death sequence in kPlay. Here all
    // 200 steps run, and the state, the boss and the input must stay as they were.
    game->boss.hp = 0;
    RunToClear(200);
    EXPECT_EQ(game->gameState, state);
    EXPECT_TRUE(game->boss.present);
    EXPECT_FALSE(game->inputFrozen);
  }
}

TEST_F(BossTest, TheDeathSequenceOfEachKindEndsInTheClear) {
  // Types 0 and 3 die without hit sounds, the other listed types with 30; type 6 alone closes with
  // effect 13 instead of 14.
  const struct {
    int type;
    int lastEffect;
    int hitSounds;
  } cases[] = {{0, 14, 0}, {3, 14, 0}, {1, 14, 30}, {2, 14, 30}, {5, 14, 30}, {6, 13, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetUp();
    CaptureGame& g = *game;
    g.stage.stageNumber = 1;
    g.enemiesFrozen = true;
    g.PlaceBoss(c.type, random);
    g.stage.enemyCount = 1;
    g.stage.enemies[0] = EnemySlot{};
    g.stage.enemies[0].x = 100;
    g.stage.enemies[0].y = 100;
    // Already below the 24480 of round 1, so the first BossStep begins the death.
    g.boss.hp = 24000;
    EXPECT_LT(RunToClear(200), 200);
    EXPECT_TRUE(g.stage.enemies[0].dead);
    EXPECT_EQ(g.boss.deathCount, 31);
    EXPECT_EQ(g.sounds.hitPlays, c.hitSounds);
    // Effect 13 also sounds when the threshold is reached, so for type 6 the last explosion brings
    // it to 2. Effect 14 is heard only at the end.
    EXPECT_EQ(g.sounds.sePlays[static_cast<size_t>(c.lastEffect)], c.lastEffect == 13 ? 2 : 1);
    // After the last explosion nothing more happens.
    const int explosionsAt = g.nextExplosion;
    RunToClear(10);
    // RunToClear does not step once the clear state is reached, so this direct call is what runs a
    // further frame.
    g.BossStep(random);
    EXPECT_EQ(g.nextExplosion, explosionsAt);
  }
}

TEST(BossRound, WithoutABossAFreshGameEndsAtOnceThroughTheDeathOfTypeZero) {
  testsupport::TempDir dir;
  // The game directory and systemArchive outlive the test, so both are put back at its end.
  const std::string previousGameDir = os::GameDir();
  os::SetGameDir(dir.path());
  ASSERT_TRUE(testsupport::WriteArchive(
      dir / "system.pkd",
      {{"STAGEDATA\\plain.conf", testsupport::GameText("STAGE:\n1\nROUND:\n1\nTIME:\n100\n")}}));
  ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
  testsupport::FakeEngineHost host;
  auto game = std::make_unique<CaptureGame>();
  game->Init(nullptr, &host);
  game->StartStage("plain");
  int frames = 0;
  // 400 frames are 6.4 s, longer than the intro, so a clear that waited for the intro would still
  // end the loop and then miss the bound of 200 frames, 3.2 s.
  for (; frames < 400 && !game->playStopped; ++frames) game->Frame(16);
  // Well within the intro's 4.6 seconds; the clear's set-up ran in the same
  // frame.
  EXPECT_LT(frames, 200);
  EXPECT_EQ(game->gameState, kClearSweep);
  EXPECT_FALSE(game->boss.present);
  EXPECT_TRUE(game->playStopped);
  // The same figures as the type 0 row of the death table: 31 counts, effect 14 once, no hit
  // sounds.
  EXPECT_EQ(game->boss.deathCount, 31);
  EXPECT_EQ(game->sounds.sePlays[14], 1);
  EXPECT_EQ(game->sounds.hitPlays, 0);
  game.reset();
  systemArchive = PackArchive();
  os::SetGameDir(previousGameDir);
}

TEST_F(BossTest, EveryTypeMovesAndFiresWithoutLeavingTheField) {
  for (int type = 0; type <= 6; ++type) {
    SCOPED_TRACE(type);
    SetUp();
    CaptureGame& g = *game;
    // A claimed block in the middle to steer round as well.
    for (int x = 150; x < 250; ++x) {
      for (int y = 120; y < 180; ++y) g.field.Set(x, y, kCellClaimed);
    }
    g.PlaceBoss(type, random);
    // Boss positions have two units to a cell, hence the halving. A boss placed on the claimed
    // block is moved to (100, 100), the cell (50, 50), well outside it.
    if (g.field.At(static_cast<int>(g.boss.x / 2), static_cast<int>(g.boss.y / 2)) != kCellOpen) {
      g.boss.x = 100;
      g.boss.y = 100;
    }
    const float startX = g.boss.x, startY = g.boss.y;
    float farthest = 0;
    int shotsSeen = 0;
    // 4000 frames of 16 ms give each type 64 seconds to move and fire.
    for (int frame = 0; frame < 4000; ++frame) {
      g.BossStep(random);
      const int x = static_cast<int>(g.boss.x / 2);
      const int y = static_cast<int>(g.boss.y / 2);
      ASSERT_TRUE(x >= kBorderLeft && x <= kBorderRight && y >= kBorderTop && y <= kBorderBottom)
          << "frame " << frame << " at " << g.boss.x << ", " << g.boss.y;
      ASSERT_GE(g.boss.heading, 0);
      ASSERT_LT(g.boss.heading, 360);
      farthest = std::max(farthest, std::abs(g.boss.x - startX) + std::abs(g.boss.y - startY));
      for (const BossShot& s : g.bossShots) {
        if (!s.active) continue;
        // Counts active shots per frame, not separate shots: one that flies for ten frames adds
        // ten. Only zero or more than zero matters.
        ++shotsSeen;
        // The range is 0 to 800 by 0 to 600, widened by 32 on every side.
        ASSERT_TRUE(s.x >= -32 && s.x <= 832 && s.y >= -32 && s.y <= 632);
      }
    }
    EXPECT_GT(farthest, 40);
    EXPECT_GT(shotsSeen, 0);
    EXPECT_TRUE(g.boss.present);
  }
}

TEST_F(BossTest, AnEnclosedBossCrossFadesToItsNewPlaceAndStandsStillMeanwhile) {
  CaptureGame& g = *game;
  g.PlaceBoss(4, random);
  g.boss.relocating = true;
  g.boss.relocTimerMs = 2560;
  g.boss.relocX = 600;
  g.boss.relocY = 400;
  const float x = g.boss.x, y = g.boss.y;
  int frames = 0;
  for (; g.boss.relocating && frames < 400; ++frames) {
    ASSERT_EQ(g.boss.x, x);
    ASSERT_EQ(g.boss.y, y);
    g.BossStep(random);
  }
  // 160 steps use up the 2560 ms exactly, and the boss is still relocating then; the 161st step
  // moves it.
  EXPECT_EQ(frames, 2560 / 16 + 1);
  EXPECT_EQ(g.boss.x, 600);
  EXPECT_EQ(g.boss.y, 400);
  EXPECT_EQ(g.boss.tintR, 0.5f);
  // The trail starts afresh at the new place.
  EXPECT_EQ(g.boss.historyX[159], 600);
  // None of the 161 frames of the move are missing from the volley timer.
  EXPECT_EQ(g.boss.volleyTimerMs, 5000);
}

TEST_F(BossTest, FrozenEnemiesOrStoppedTimeHoldTheBossAndItsShots) {
  for (const bool stopTime : {false, true}) {
    SCOPED_TRACE(stopTime);
    SetUp();
    CaptureGame& g = *game;
    g.PlaceBoss(1, random);
    // Exactly one of the two holds is set in each pass, so each must stop the boss by itself.
    g.enemiesFrozen = !stopTime;
    g.stopTime = stopTime;
    g.StartBossShot(400, 300, 5, 0, kShotBullet);
    const float x = g.boss.x, y = g.boss.y;
    for (int frame = 0; frame < 100; ++frame) g.BossStep(random);
    EXPECT_EQ(g.boss.x, x);
    EXPECT_EQ(g.boss.y, y);
    EXPECT_EQ(g.boss.volleyTimerMs, 5000);
    // Shots stop only for the stopped time.
    EXPECT_EQ(g.bossShots[0].x == 400, stopTime);
  }
}

// A shot standing still at the cell (100, 100).
BossShot& StillShot(CaptureGame& g, int kind, int flightMs = 3000) {
  // 201 / 2 gives cell 100, and zero velocity keeps the shot there. Taking slot 0 below relies on
  // no other shot being active, as after SetUp.
  g.StartBossShot(201, 201, 0, 0, kind);
  BossShot& s = g.bossShots[0];
  s.flightMs = flightMs;
  return s;
}

TEST_F(BossTest, ShotsHitTheMarkerButAFadingLaserPassesThrough) {
  // A hit needs a cut in progress and no capture running; failing either, the bullet neither kills
  // nor ends.
  const struct {
    int kind, flightMs;
    bool cutting, capturing, hit, ends;
  } cases[] = {
      {kShotBullet, 3000, true, false, true, true},
      {kShotLaser, 3000, true, false, true, true},
      {kShotLaser, -1, true, false, false, true},  // fading
      {kShotBullet, 3000, false, false, false, false},
      {kShotBullet, 3000, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.flightMs << " " << c.cutting);
    SetUp();
    CaptureGame& g = *game;
    g.markerX = 104;  // the shot's square reaches 4 cells, the marker's 4
    g.markerY = 100;
    g.cutting = c.cutting;
    g.captureRunning = c.capturing;
    BossShot& s = StillShot(g, c.kind, c.flightMs);
    // A 1 ms step leaves the flight time of the case practically unchanged, so a laser given 3000
    // is not yet fading.
    g.frameMs = 1;
    g.BossShotsStep();
    EXPECT_EQ(g.dying, c.hit);
    // The fading laser ends too, though `dying` stays unset: its fade alone would last 800 ms, not
    // one step.
    EXPECT_EQ(s.active, !c.ends);
  }
}

TEST_F(BossTest, ABulletEndsOnClaimedGroundOrTheBorderAndStrikesTheCutLine) {
  // Around the shot's cell (100, 100), columns 96 and 103 are within a bullet's reach and 104 is
  // not. The border cell that ends a bullet leaves a laser flying, but the cut line ends both
  // kinds and counts one strike.
  const struct {
    const char* name;
    int kind;
    int x, y;
    uint8_t value;
    bool ends;
    int strikes;
  } cases[] = {
      {"open", kShotBullet, 120, 100, kCellOpen, false, 0},
      {"claimed", kShotBullet, 100, 103, kCellClaimed, true, 0},
      {"border", kShotBullet, 96, 100, kCellBorder, true, 0},
      {"cut", kShotBullet, 103, 97, kCellCut, true, 1},
      {"beyond reach", kShotBullet, 104, 100, kCellCut, false, 0},
      {"laser by the border", kShotLaser, 96, 100, kCellBorder, false, 0},
      {"laser by the cut", kShotLaser, 102, 102, kCellCut, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CaptureGame& g = *game;
    g.field.Set(c.x, c.y, c.value);
    BossShot& s = StillShot(g, c.kind);
    g.frameMs = 1;
    g.BossShotsStep();
    EXPECT_EQ(s.active, !c.ends);
    EXPECT_EQ(g.cutLineStrikes, c.strikes);
    EXPECT_EQ(s.hitLine, c.strikes > 0);
  }
}

TEST_F(BossTest, LasersBounceOffClaimedCellsAndFadeAfterTheirFlight) {
  CaptureGame& g = *game;
  g.StartBossShot(201, 201, 10, -10, kShotLaser);
  BossShot& s = g.bossShots[0];
  // The claimed cell lies directly to the right of a shot flying right and up, so only the
  // horizontal speed turns round; `vy` stays negative.
  g.field.Set(101, 100, kCellClaimed);
  g.frameMs = 1;
  g.BossShotsStep();
  EXPECT_LT(s.vx, 0);
  EXPECT_LT(s.vy, 0);
  g.field.Set(101, 100, kCellOpen);

  // Flying about the open middle for 3 seconds, then 800 ms of fading.
  s.active = false;
  // The first shot was switched off so that this one takes slot 0 again, where `still` looks for
  // it.
  g.StartBossShot(400, 300, 0, 0, kShotLaser);
  BossShot& still = g.bossShots[0];
  int ms = 0;
  for (; still.active && ms < 5000; ++ms) g.BossShotsStep();
  // With 1 ms a frame the steps count milliseconds: 3000 of flight, one more to pass the end of
  // it, then 800 of fading.
  EXPECT_EQ(ms, 3000 + 1 + 800);
}

}  // namespace
