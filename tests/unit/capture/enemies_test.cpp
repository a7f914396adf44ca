// The enemies on a fresh field: each kind's moves off the walls, the chaser's
// and the cut hunter's modes, the hit on a cutting marker, death on claimed
// ground and the respawn that the field left allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "capture/CaptureGame.h"
#include "resources/MainRandom.h"
#include "support/CountingDevice.h"

namespace {

class EnemiesTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->ResetMarker();
    game->gameState = CaptureState::kPlay;
    game->enemiesFrozen = false;
    game->frameMs = 16;
  }
  // Enemy slot n, listed, with the given kind, cell, signs and speed.
  EnemySlot& Place(int n, int kind, int x, int y, int dirX, int dirY, int speed = 1) {
    EnemySlot& e = game->stage.enemies[static_cast<size_t>(n)];
    e = EnemySlot{};
    e.kind = kind;
    e.x = e.homeX = x;
    e.y = e.homeY = y;
    e.dirX = dirX;
    e.dirY = dirY;
    e.speed = speed;
    game->stage.enemyCount = std::max(game->stage.enemyCount, n + 1);
    return e;
  }
  // A cut from the top border straight down column x to row y, with the
  // marker cutting at its end.
  void CutDown(int x, int y) {
    for (int row = kBorderTop; row <= y; ++row) game->field.Set(x, row, kCellCut);
    game->markerX = x;
    game->markerY = y;
    game->cutting = true;
  }
  Cell At(const EnemySlot& e) const { return {e.x, e.y}; }

  std::unique_ptr<CaptureGame> game;
};

TEST_F(EnemiesTest, BouncersTurnAtTheWallInsteadOfMoving) {
  const struct {
    int kind, x, y, dirX, dirY, steps;
    Cell at;
    int endDirX, endDirY, moving;
  } cases[] = {
      // At the left wall: the turn replaces the horizontal move, the
      // vertical one goes on.
      {0, 18, 100, -1, 1, 1, {18, 101}, 1, 1, 1},   {0, 18, 100, -1, 1, 2, {19, 102}, 1, 1, 1},
      {0, 380, 34, 1, -1, 1, {380, 34}, -1, 1, 1},  {3, 100, 35, 0, -1, 1, {100, 34}, 0, -1, 0},
      {3, 100, 35, 0, -1, 2, {100, 35}, 0, 1, 1},   {3, 100, 296, 0, 1, 1, {100, 295}, 0, -1, 0},
      {4, 379, 100, 1, 0, 2, {379, 100}, -1, 0, 0}, {4, 19, 100, -1, 0, 3, {20, 100}, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " steps " << c.steps);
    EnemySlot& e = Place(0, c.kind, c.x, c.y, c.dirX, c.dirY, c.steps);
    game->EnemyStep(0);
    EXPECT_EQ(At(e), c.at);
    EXPECT_EQ(e.dirX, c.endDirX);
    EXPECT_EQ(e.dirY, c.endDirY);
    EXPECT_EQ(e.moving, c.moving);
    EXPECT_FALSE(e.dead);
  }
}

TEST_F(EnemiesTest, CrawlersFollowTheBorderRoundItsCorners) {
  const struct {
    int kind;
    Cell from;
    Cell after9;
    int dirX, dirY;
  } cases[] = {
      // Kind 5 turns right at a wall ahead: down the right side, then left
      // along the bottom.
      {5, {378, 290}, {379, 296}, -1, 0},
      // Kind 6 turns left: up the right side, then left along the top.
      {6, {378, 40}, {379, 34}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EnemySlot& e = Place(0, c.kind, c.from.x, c.from.y, 1, 0, 9);
    game->EnemyStep(0);
    EXPECT_EQ(At(e), c.after9);
    EXPECT_EQ(e.dirX, c.dirX);
    EXPECT_EQ(e.dirY, c.dirY);
  }

  // Round an outer corner: a claimed notch in the top-right corner, its
  // border down column 200 and along row 100. Kind 5 comes down beside the
  // border, steps round the corner and goes on right along row 101.
  for (int x = 201; x <= 381; ++x) {
    for (int y = 33; y < 100; ++y) game->field.Set(x, y, kCellClaimed);
  }
  for (int y = 33; y <= 100; ++y) game->field.Set(200, y, kCellBorder);
  for (int x = 200; x <= 381; ++x) game->field.Set(x, 100, kCellBorder);
  EnemySlot& e = Place(0, 5, 199, 95, 0, 1, 1);
  Cell path[12];
  for (Cell& c : path) {
    game->EnemyStep(0);
    c = At(e);
  }
  const Cell expected[12] = {{199, 96},  {199, 97},  {199, 98},  {199, 99},
                             {199, 100}, {200, 102}, {202, 101}, {203, 101},
                             {204, 101}, {205, 101}, {206, 101}, {207, 101}};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(path[k], expected[k]) << k;
  EXPECT_FALSE(e.dead);
}

TEST_F(EnemiesTest, OrbiterCirclesItsHomeAndTurnsBackAtTheBorder) {
  EnemySlot& e = Place(0, 7, 200, 170, 1, 20, 91);
  e.homeY = 150;
  game->EnemyStep(0);
  // A quarter turn: the 91st step went to the point at 90 degrees.
  EXPECT_EQ(At(e), (Cell{180, 150}));
  EXPECT_EQ(e.angleDeg, 91);

  // Near the top border the circle leaves the open area above 126 degrees.
  EnemySlot& top = Place(0, 7, 200, 65, 1, 20, 9);
  top.homeY = 45;
  top.angleDeg = 120;
  game->EnemyStep(0);
  EXPECT_EQ(top.dirX, -1);
  EXPECT_EQ(top.angleDeg, 125);
  EXPECT_EQ(At(top), (Cell{184, 34}));  // the point at 126 degrees
}

// The generator advanced until its next value gives `wanted` mod 5.
MainRandom NextGiving(int wanted) {
  MainRandom random;
  for (;;) {
    MainRandom peek = random;
    if (peek.Next() % 5 == wanted) return random;
    random.Next();
  }
}

TEST_F(EnemiesTest, ChaserChasesUpTo1200MsThenRests1000Ms) {
  game->frameMs = 100;
  const struct {
    int draw;         // r mod 5
    int chaseFrames;  // frames of 100 ms with a step towards the marker
  } cases[] = {{0, 1}, {1, 3}, {2, 6}, {3, 9}, {4, 12}};  // no chase still takes its one step
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    EnemySlot& e = Place(0, 1, 300, 250, 0, 0);
    e.mode = 0;
    e.modeTimerMs = 1;
    MainRandom random = NextGiving(c.draw);
    game->EnemyStep(0, random);  // the rest ends
    ASSERT_EQ(e.mode, 1);
    ASSERT_EQ(At(e), (Cell{300, 250}));
    int chased = 0;
    while (e.mode == 1 && chased < 100) {
      game->EnemyStep(0, random);
      ++chased;
      // Straight at the marker on (17, 33), one cell a step on each axis.
      EXPECT_EQ(At(e), (Cell{300 - chased, 250 - chased}));
      EXPECT_EQ(e.moving, 1);
    }
    EXPECT_EQ(chased, c.chaseFrames);
    int rested = 0;
    while (e.mode == 0 && rested < 100) {
      game->EnemyStep(0, random);
      ++rested;
      EXPECT_EQ(e.moving, 0);
    }
    EXPECT_EQ(rested, 10);
    EXPECT_EQ(At(e), (Cell{300 - chased, 250 - chased}));
  }
}

TEST_F(EnemiesTest, ChasersBumpingTurnBack) {
  EnemySlot& a = Place(0, 1, 200, 200, 0, 0);
  EnemySlot& b = Place(1, 3, 195, 196, 0, 0, 0);
  a.mode = 1;
  a.modeTimerMs = 1000;
  game->EnemyStep(0);
  // Away from the marker, and the other kept from bumping for 500 ms.
  EXPECT_EQ(At(a), (Cell{201, 201}));
  EXPECT_EQ(b.bumpCooldownMs, 500);
}

TEST_F(EnemiesTest, CutHunterWaitsForACutInItsRowThenSpeedsUpToFour) {
  EnemySlot& e = Place(0, 2, 370, 150, 0, 0);
  // No cut: it stands.
  for (int k = 0; k < 30; ++k) game->EnemyStep(0);
  EXPECT_EQ(At(e), (Cell{370, 150}));
  EXPECT_EQ(e.mode, 0);

  // A cut that crosses neither its row nor its column: still standing.
  CutDown(101, 120);
  for (int k = 0; k < 30; ++k) game->EnemyStep(0);
  EXPECT_EQ(At(e), (Cell{370, 150}));
  EXPECT_EQ(e.mode, 1);

  // A cut along its row from the left border: it heads there, faster and
  // faster.
  game->cutting = false;
  game->EnemyStep(0);
  for (int x = kBorderLeft; x <= 40; ++x) game->field.Set(x, 150, kCellCut);
  game->markerX = 40;
  game->markerY = 150;
  game->cutting = true;
  int lastX = e.x;
  int fastest = 0;
  for (int k = 0; k < 200 && e.x > 100; ++k) {
    game->EnemyStep(0);
    const int moved = lastX - e.x;
    lastX = e.x;
    EXPECT_GE(moved, k == 0 ? 1 : fastest) << k;  // never slower on the way
    fastest = std::max(fastest, moved);
    EXPECT_EQ(e.y, 150);
  }
  EXPECT_EQ(fastest, 4);
  EXPECT_EQ(e.speed, 4);
  EXPECT_EQ(e.dirX, -1);
  EXPECT_EQ(e.moving, 1);
}

TEST_F(EnemiesTest, CutHunterSlowsDownAfterAWall) {
  CutDown(101, 120);
  EnemySlot& e = Place(0, 2, 378, 200, 1, 0, 4);
  e.mode = 1;
  e.modeTimerMs = 1000;
  game->EnemyStep(0);
  EXPECT_EQ(e.mode, 2);
  EXPECT_EQ(e.dirX, -1);
  int lastSpeed = e.speed;
  for (int k = 0; k < 200; ++k) {
    game->EnemyStep(0);
    EXPECT_LE(e.speed, lastSpeed);
    lastSpeed = e.speed;
  }
  EXPECT_EQ(e.speed, 1);
  EXPECT_EQ(e.mode, 2);
  // The cut over, it stands and waits again.
  game->cutting = false;
  const Cell stood = At(e);
  game->EnemyStep(0);
  EXPECT_EQ(At(e), stood);
  EXPECT_EQ(e.mode, 0);
}

TEST_F(EnemiesTest, TouchingTheMarkerCostsALifeOnlyWhileItCuts) {
  const struct {
    bool cutting, captureRunning, hit;
  } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cutting << c.captureRunning);
    SetUp();
    if (c.cutting) CutDown(101, 41);
    game->markerX = 101;
    game->markerY = c.cutting ? 41 : 33;
    game->captureRunning = c.captureRunning;
    // A horizontal bouncer steps to 6 cells beside the marker: the squares
    // (6 and 3 cells round) overlap.
    EnemySlot& e = Place(0, 4, 108, game->markerY + 4, -1, 0);
    game->EnemyStep(0);
    ASSERT_EQ(e.x, 107);
    EXPECT_EQ(game->dying, c.hit);
    EXPECT_EQ(game->markerEvents.hitVoices, c.hit ? 1 : 0);
  }
  // One cell further the squares only touch.
  SetUp();
  CutDown(101, 41);
  Place(0, 4, 111, 45, -1, 0);
  game->EnemyStep(0);
  EXPECT_FALSE(game->dying);
}

TEST_F(EnemiesTest, CrossingTheCutStrikesSparksOnceInHalfASecond) {
  CutDown(101, 200);
  EnemySlot& e = Place(0, 4, 103, 100, -1, 0);
  game->EnemyStep(0);  // 102
  game->EnemyStep(0);  // 101, on the cut
  EXPECT_TRUE(game->sparks[0].active);
  EXPECT_TRUE(game->sparks[1].active);
  EXPECT_EQ(e.bumpCooldownMs, 500);
  // Back and forth across the line: no more until the time is up.
  e.dirX = 1;
  game->EnemyStep(0);
  e.dirX = -1;
  game->EnemyStep(0);
  EXPECT_FALSE(game->sparks[2].active);
  EXPECT_FALSE(game->dying);
}

TEST_F(EnemiesTest, ClaimedGroundKillsAndTheEnemyReturnsTenSecondsLater) {
  game->frameMs = 100;
  game->unclaimedBlocks = 2000;
  game->field.Set(151, 100, kCellClaimed);
  EnemySlot& e = Place(0, 4, 150, 100, 1, 0);
  game->EnemyStep(0);
  EXPECT_TRUE(e.dead);
  EXPECT_EQ(game->sounds.hitPlays, 1);
  EXPECT_EQ(e.respawnTimerMs, 10000);
  EXPECT_EQ(game->CountLiveEnemies(), 0);

  // 10 s, then the timer is below 0 and a place is found.
  for (int k = 0; k < 100; ++k) game->EnemyStep(0);
  EXPECT_FALSE(e.appearing);
  game->EnemyStep(0);
  ASSERT_TRUE(e.appearing);
  EXPECT_TRUE(e.dead);
  EXPECT_EQ(game->field.At(e.x, e.y), kCellOpen);
  EXPECT_GE(e.x, 100);
  EXPECT_LE(e.x, 299);
  EXPECT_GE(e.y, 75);
  EXPECT_LE(e.y, 224);
  EXPECT_EQ((Cell{e.homeX, e.homeY}), At(e));
  EXPECT_TRUE(e.dirX == 1 || e.dirX == -1);
  EXPECT_EQ(e.dirY, 0);
  // Fading in over 2.56 s, standing still.
  const Cell appeared = At(e);
  for (int k = 0; k < 25; ++k) game->EnemyStep(0);
  EXPECT_TRUE(e.dead);
  game->EnemyStep(0);
  EXPECT_FALSE(e.dead);
  EXPECT_FALSE(e.appearing);
  EXPECT_EQ(At(e), appeared);
  EXPECT_EQ(game->CountLiveEnemies(), 1);
}

TEST_F(EnemiesTest, TheFieldLeftDecidesHowManyMayBeAlive) {
  const struct {
    int blocks, live;
    bool respawns;
  } cases[] = {{459, 1, true},  {459, 2, false},  {460, 2, true}, {612, 3, false},
               {613, 3, true},  {765, 4, false},  {766, 5, true}, {1071, 6, false},
               {1072, 9, true}, {1072, 10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blocks << " blocks, " << c.live << " live");
    SetUp();
    game->unclaimedBlocks = c.blocks;
    EnemySlot& dead = Place(0, 3, 150, 150, 0, 1);
    dead.dead = true;
    dead.respawnTimerMs = 0;
    for (int n = 1; n <= c.live; ++n) Place(n, 3, 100 + 10 * n, 100, 0, 1, 0);
    game->EnemyStep(0);
    EXPECT_EQ(dead.respawnTimerMs, -1);
    EXPECT_EQ(dead.appearing, c.respawns);
  }

  // Those fading in count: of sixteen killed together only the allowed
  // number comes back.
  SetUp();
  game->unclaimedBlocks = 500;  // fewer than 3
  for (int n = 0; n < kEnemySlots; ++n) {
    EnemySlot& e = Place(n, 3, 100 + 10 * n, 100, 0, 1, 0);
    e.dead = true;
    e.respawnTimerMs = 0;
  }
  for (int n = 0; n < kEnemySlots; ++n) game->EnemyStep(n);
  int appearing = 0;
  for (const EnemySlot& e : game->stage.enemies) appearing += e.appearing ? 1 : 0;
  EXPECT_EQ(appearing, 3);
}

TEST_F(EnemiesTest, NoOpenCellLeftKeepsTheEnemyDead) {
  for (int x = 100; x < 300; ++x) {
    for (int y = 75; y < 225; ++y) game->field.Set(x, y, kCellClaimed);
  }
  EnemySlot& e = Place(0, 0, 150, 150, 1, 1);
  e.dead = true;
  EXPECT_FALSE(game->RespawnEnemy(0));
  EXPECT_TRUE(e.dead);
  EXPECT_FALSE(e.appearing);
}

TEST_F(EnemiesTest, FrozenEnemiesStandAndAStoppedRoundDoesNothing) {
  EnemySlot& e = Place(0, 4, 150, 100, 1, 0);
  game->enemiesFrozen = true;
  game->EnemyStep(0);
  EXPECT_EQ(e.x, 150);
  EXPECT_EQ(e.animTimerMs, 50);  // drawn: the pictures go on turning
  game->enemiesFrozen = false;
  game->stopTime = true;
  game->EnemyStep(0);
  EXPECT_EQ(e.x, 150);
  game->stopTime = false;
  game->playStopped = true;
  const EnemySlot before = e;
  game->EnemyStep(0);
  EXPECT_EQ(e, before);
}

}  // namespace

// Drawn on a device: which picture, where and how far turned.
class EnemyPicturesTest : public EnemiesTest {
 protected:
  void SetUp() override {
    EnemiesTest::SetUp();
    game->device = &device;
    ASSERT_TRUE(texture.Create(&device, 32, 32, gfx::Format::A8R8G8B8));
    for (CSprite& s : game->assets.enemySprites) s.Set(0, 0, 32, 32, 0, 0, 1, 1, &texture);
  }
  // The slot whose sprite the last step drew (its corners moved), or -1.
  int DrawnSlot() {
    int drawn = -1;
    for (size_t k = 0; k < game->assets.enemySprites.size(); ++k) {
      CSprite& s = game->assets.enemySprites[k];
      if (s.vertices[3].x != 0 || s.vertices[3].y != 0) drawn = static_cast<int>(k);
      for (gfx::VertexTL& v : s.vertices) v.x = v.y = 0;
    }
    return drawn;
  }

  testsupport::CountingDevice device;
  CTexture texture;
};

TEST_F(EnemyPicturesTest, TurnedClockwiseFromUpByItsSigns) {
  const struct {
    int dirX, dirY;
    float degrees;
  } cases[] = {{1, -1, 45},  {1, 0, 90},   {1, 1, 135},   {0, 1, 180},
               {-1, 1, 225}, {-1, 0, -90}, {-1, -1, -45}, {0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    game->enemiesFrozen = true;                              // drawn where it stands
    Place(0, 0, 150, 100, c.dirX, c.dirY).animTimerMs = 50;  // picture 0
    game->EnemyStep(0);
    const CSprite& s = game->assets.enemySprites[0];
    // The picture's top-left corner, 16 cells up and left of the centre
    // (300, 200), turned about it.
    const float a = c.degrees * 3.14159265f / 180.0f;
    EXPECT_NEAR(s.vertices[0].x + 0.5f, 300 - 16 * std::cos(a) + 16 * std::sin(a), 0.01f);
    EXPECT_NEAR(s.vertices[0].y + 0.5f, 200 - 16 * std::sin(a) - 16 * std::cos(a), 0.01f);
  }
  // Kinds 3, 4 and 7 stand upright.
  Place(0, 4, 150, 100, 1, 0).animTimerMs = 50;
  game->EnemyStep(0);
  const CSprite& upright = game->assets.enemySprites[40];
  EXPECT_FLOAT_EQ(upright.vertices[0].x + 0.5f, 284);
  EXPECT_FLOAT_EQ(upright.vertices[0].y + 0.5f, 184);
}

TEST_F(EnemyPicturesTest, PicturesRunThroughTheirKindsSequence) {
  const struct {
    int kind, moving;
    std::vector<int> slots;
  } cases[] = {
      {2, 1, {25, 26, 27, 28, 29, 28, 27, 26, 25}},
      {3, 1, {35, 36, 37, 38, 35}},
      {5, 0, {50, 51, 52, 53, 50}},  // kind 1's pictures in slots of its own
      {7, 1, {77, 76, 75, 74, 73, 72, 71, 77}},
  };
  game->enemiesFrozen = true;
  game->frameMs = 50;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EnemySlot& e = Place(0, c.kind, 150, 100, 1, 1);
    e.moving = c.moving;
    e.animTimerMs = 50;  // the first step shows the first picture
    DrawnSlot();
    for (size_t k = 0; k < c.slots.size(); ++k) {
      game->EnemyStep(0);
      EXPECT_EQ(DrawnSlot(), c.slots[k]) << k;
      e.animTimerMs = std::min(e.animTimerMs, 49);  // the next step turns the page
    }
  }
}
