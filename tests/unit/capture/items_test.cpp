// Items taken when their ground is claimed, their effects and sounds, the
// three pieces, the sparkles of their bursts, and the explosion ring.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>

#include "capture/CaptureGame.h"
#include "support/CaptureCanvas.h"

namespace {

// Positions are in field cells, and a cell is two screen pixels wide and high: the burst for cell
// 101 is checked around x = 202, and its y is exactly 242.
constexpr int kItemX = 101, kItemY = 121;
constexpr uint32_t kBlack = 0x000000;

// Checked together with one entry of the same array: a total of 1 and an own entry of 1 mean that
// no other sound was started.
int Total(const auto& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }
// A record is in use while its remaining life is above 0. Spent records may hold negative values,
// so testing for non-zero would count them too.
int ActiveSparkles(const CaptureGame& g) {
  int n = 0;
  for (const Sparkle& s : g.sparkles) n += s.lifeMs > 0;
  return n;
}
int ActiveExplosions(const CaptureGame& g) {
  int n = 0;
  for (const Explosion& e : g.explosions) n += e.active;
  return n;
}

// Steps the game without a canvas or an open scene, so these tests look at state and sound
// counters; the pictures are checked by ItemsDrawTest.
class ItemsTest : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // Replaces the whole game, so a table case inherits nothing from the one before. References
  // returned by Place point into the old game and must not be used after this call.
  void Fresh() {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->frameMs = 16;
  }
  // An item of `kind` standing on its cell, the cell claimed or not.
  ItemSlot& Place(int kind, bool claimed, int x = kItemX, int y = kItemY) {
    // The old count is the slot index, so repeated calls fill slots 0, 1, 2 and so on. Taken items
    // keep their slot; they are marked by `present`, not removed from the count.
    ItemSlot& item = game->stage.items[static_cast<size_t>(game->stage.itemCount++)];
    item = {.kind = kind, .x = x, .y = y, .present = true, .phase = 0};
    if (claimed) game->field.Set(x, y, kCellClaimed);
    return item;
  }

  std::unique_ptr<CaptureGame> game;
};

TEST_F(ItemsTest, TakenItemBurstsAndGrantsItsEffect) {
  using Check = std::function<void(CaptureGame&)>;
  const Check nothing = [](CaptureGame&) {};
  // `before` adjusts the common start of power 2, 3 lives and 50000 ms, and `after` checks the
  // result. A case with `nothing` as its `before` is judged from those values, e.g. extra time
  // gives 50000 + 10000 = 60000.
  const struct {
    const char* what;
    int kind;
    Check before, after;
    int effect, voice;  // 0 / -1: none
  } cases[] = {
      {"kind 0 is silent", 0, nothing,
       [](CaptureGame& g) {
         EXPECT_EQ(g.powerLevel, 2);
         EXPECT_EQ(g.lives, 3);
       },
       0, -1},
      {"power up", 1, nothing, [](CaptureGame& g) { EXPECT_EQ(g.powerLevel, 3); }, 10, 11},
      {"power at its top", 1, [](CaptureGame& g) { g.powerLevel = 5; },
       [](CaptureGame& g) { EXPECT_EQ(g.powerLevel, 5); }, 10, 11},
      {"stop time adds to the timer", 2, [](CaptureGame& g) { g.stopTimeMs = 300; },
       [](CaptureGame& g) {
         EXPECT_TRUE(g.stopTime);
         // The item adds 5100 ms to what is left: 300 + 5100 = 5400. Starting from a non-zero
         // timer tells adding from overwriting.
         EXPECT_EQ(g.stopTimeMs, 5400);
         EXPECT_EQ(g.sounds.musicStops, 1);
       },
       4, 13},
      {"speed up adds to the timer", 3, [](CaptureGame& g) { g.speedUpMs = 250; },
       [](CaptureGame& g) {
         EXPECT_TRUE(g.speedUp);
         EXPECT_EQ(g.speedUpMs, 1250);
       },
       5, 14},
      {"destroy all", 4,
       [](CaptureGame& g) {
         g.stage.enemyCount = 3;
         g.stage.enemies[0] = {.x = 150, .y = 160};
         // Already dead with a respawn pending: its timer is put back to 10000, but it gets no
         // explosion of its own.
         g.stage.enemies[1] = {.x = 40, .y = 50, .dead = true, .respawnTimerMs = 300};
         g.stage.enemies[2] = {.x = 200, .y = 100};
         g.stage.enemies[3] = {.x = 1, .y = 1};  // beyond the count
       },
       [](CaptureGame& g) {
         for (int e = 0; e < 3; ++e) {
           EXPECT_TRUE(g.stage.enemies[e].dead) << e;
           EXPECT_EQ(g.stage.enemies[e].respawnTimerMs, 10000) << e;
         }
         EXPECT_FALSE(g.stage.enemies[3].dead);
         // Two explosions for three enemies, since the dead one is skipped. They sit at doubled
         // cell positions, (150, 160) giving (300, 320), and the second record belongs to enemy 2:
         // 2 * 200 = 400. A failed ASSERT here leaves just this lambda, not the test.
         ASSERT_EQ(ActiveExplosions(g), 2);
         const Explosion& first = g.explosions[0];
         EXPECT_EQ(first.x, 300);
         EXPECT_EQ(first.y, 320);
         EXPECT_EQ(first.w, 64);
         EXPECT_EQ(first.h, 64);
         EXPECT_EQ(g.explosions[1].x, 400);
       },
       1, 15},
      {"destroy all with every enemy dead", 4,
       [](CaptureGame& g) {
         g.stage.enemyCount = 2;
         g.stage.enemies[0] = {.dead = true, .respawnTimerMs = -1};
         g.stage.enemies[1] = {.dead = true, .respawnTimerMs = 4000};
       },
       [](CaptureGame& g) {
         // Both an expired timer (-1) and a running one (4000) are set to the full 10000.
         EXPECT_EQ(g.stage.enemies[0].respawnTimerMs, 10000);
         EXPECT_EQ(g.stage.enemies[1].respawnTimerMs, 10000);
         EXPECT_EQ(ActiveExplosions(g), 0);
       },
       1, 15},
      {"first piece", 5, nothing, [](CaptureGame& g) { EXPECT_TRUE(g.pieceFlags[0]); }, 9, 16},
      {"extra time", 8, nothing, [](CaptureGame& g) { EXPECT_EQ(g.timeLeftMs, 60000); }, 7, 12},
      {"extra time cannot overflow", 8, [](CaptureGame& g) { g.timeLeftMs = INT_MAX - 5; },
       [](CaptureGame& g) { EXPECT_EQ(g.timeLeftMs, INT_MAX); }, 7, 12},
      {"extra life", 9, nothing, [](CaptureGame& g) { EXPECT_EQ(g.lives, 4); }, 8, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    game->powerLevel = 2;
    game->lives = 3;
    game->timeLeftMs = 50000;
    // Must come after the common values, because some cases override them, such as power 5 or a
    // time close to INT_MAX.
    c.before(*game);
    const ItemSlot& item = Place(c.kind, true);
    game->ItemsStep();

    EXPECT_FALSE(item.present);
    // The item's phase moves 2 per millisecond, so one 16 ms step takes it from 0 to 32, even in
    // the step that takes the item.
    EXPECT_EQ(item.phase, 32);  // drawn once more
    // In a fresh game every record is free, so the burst fills records 0 to 15 in order and the
    // loop can tie each record to its index.
    ASSERT_EQ(ActiveSparkles(*game), 16);
    for (int s = 0; s < 16; ++s) {
      const Sparkle& p = game->sparkles[static_cast<size_t>(s)];
      // Still the full life: ItemsStep creates sparkles but does not age them, which is left to
      // SparklesStep.
      EXPECT_EQ(p.lifeMs, 1280);
      EXPECT_GE(p.x, 2 * kItemX - 8);
      EXPECT_LE(p.x, 2 * kItemX + 7);
      EXPECT_EQ(p.y, 2 * kItemY);
      EXPECT_EQ(p.riseSpeed, s + 1);
      // Sizes grow with the index from 0.2 to 1.7, and the rise speeds from 1 to 16, so the burst
      // spreads out vertically as it ages.
      EXPECT_FLOAT_EQ(p.size, (s + 2) * 0.1f);
      EXPECT_GE(p.colour, 0);
      EXPECT_LE(p.colour, 6);
      EXPECT_EQ(p.phase % 100, 0);
      EXPECT_LT(p.phase, 1800);
    }
    c.after(*game);
    EXPECT_EQ(Total(game->sounds.sePlays), c.effect > 0 ? 1 : 0);
    if (c.effect > 0) {
      EXPECT_EQ(game->sounds.sePlays[c.effect], 1);
    }
    EXPECT_EQ(Total(game->sounds.voicePlays), c.voice >= 0 ? 1 : 0);
    if (c.voice >= 0) {
      EXPECT_EQ(game->sounds.voicePlays[c.voice], 1);
    }

    // Gone for good: a second step takes nothing more.
    game->ItemsStep();
    // A second burst would take 16 more records and make this 32.
    EXPECT_EQ(ActiveSparkles(*game), 16);
  }
}

TEST_F(ItemsTest, ItemOnOpenGroundStaysAndPulses) {
  ItemSlot& item = Place(3, false);
  item.phase = 1790;
  game->frameMs = 10;
  game->ItemsStep();
  EXPECT_TRUE(item.present);
  // 1790 + 2 * 10 = 1810, and the phase wraps at 1800, leaving 10.
  EXPECT_EQ(item.phase, 10);  // 1810 wraps
  EXPECT_EQ(ActiveSparkles(*game), 0);
  EXPECT_FALSE(game->speedUp);
  EXPECT_EQ(Total(game->sounds.sePlays), 0);
}

TEST_F(ItemsTest, PiecesSpeakThenTheThirdStartsTheBonusSilently) {
  // Values the bonus has to change, so that the checks below cannot pass on defaults alone.
  game->enemiesFrozen = false;
  game->bonusAngle = 3;
  game->bonusSpin = 4;
  // Kinds 5, 6 and 7 set flags 0, 1 and 2. Taking the middle piece first shows that the voice
  // follows the number of pieces held, 16 for one and 17 for two, not which piece it is.
  Place(6, true, 101, 101);
  game->ItemsStep();
  EXPECT_EQ(game->sounds.lastVoice, 16);
  Place(5, true, 103, 101);
  game->ItemsStep();
  EXPECT_EQ(game->sounds.lastVoice, 17);
  EXPECT_EQ(game->pieceFlags, (std::array<bool, 3>{true, true, false}));

  Place(7, true, 105, 101);
  game->ItemsStep();
  EXPECT_EQ(game->gameState, CaptureState::kBonus);
  // The flags are cleared as the bonus starts, so a new set has to be collected from nothing.
  EXPECT_EQ(game->pieceFlags, (std::array<bool, 3>{}));
  EXPECT_TRUE(game->threePieceBonus);
  EXPECT_TRUE(game->enemiesFrozen);
  EXPECT_EQ(game->bonusAngle, 0);
  EXPECT_EQ(game->bonusSpin, 0);
  EXPECT_EQ(game->bonusTimerMs, 5000);
  EXPECT_EQ(game->bonusRadius, 8000);
  EXPECT_EQ(game->sounds.sePlays[9], 3);
  EXPECT_EQ(game->sounds.voicePlays[18], 0);
  // The two voices are those of the first two pieces; the third plays its effect, the third count
  // on entry 9, without speaking.
  EXPECT_EQ(Total(game->sounds.voicePlays), 2);
}

TEST_F(ItemsTest, ThreePiecesOutsidePlayKeepTheStateAndSpeak) {
  game->gameState = CaptureState::kTimeUpSetUp;
  game->pieceFlags = {true, false, true};
  // Completes the set, but in this state no bonus starts, and voice 18 is played instead.
  Place(6, true);
  game->ItemsStep();
  EXPECT_EQ(game->gameState, CaptureState::kTimeUpSetUp);
  EXPECT_FALSE(game->threePieceBonus);
  EXPECT_EQ(game->sounds.voicePlays[18], 1);
}

TEST_F(ItemsTest, SparklesTakeTheFirstFreeRecordOrNone) {
  for (Sparkle& s : game->sparkles) s.lifeMs = 1;
  game->SpawnSparkle(10, 20, 3, 0.5f, 2);
  // With every record in use the new sparkle is dropped; an overwritten record would show a life
  // of 1280.
  for (const Sparkle& s : game->sparkles) ASSERT_EQ(s.lifeMs, 1);

  game->sparkles[40].lifeMs = 0;
  // Both 40 and 41 are spent, so the search has a choice and must stop at the lower index.
  game->sparkles[41].lifeMs = -5;
  game->SpawnSparkle(10, 20, 3, 0.5f, 2);
  EXPECT_EQ(game->sparkles[40].lifeMs, 1280);
  EXPECT_EQ(game->sparkles[40].x, 10);
  EXPECT_EQ(game->sparkles[40].colour, 2);
  EXPECT_EQ(game->sparkles[41].lifeMs, -5);
}

TEST_F(ItemsTest, SparklesRiseAgeAndSpin) {
  // Traced at 16 ms a step: life 20, 4, -12; phase 1790 + 16 = 1806, wrapped to 6, then 22. The
  // second step still moves the sparkle because its life was above 0 when the step began. Unlike
  // an item's, this phase moves 1 per millisecond.
  game->sparkles[0] = {.lifeMs = 20, .phase = 1790, .size = 1, .riseSpeed = 5, .x = 50, .y = 300};
  game->frameMs = 16;
  game->SparklesStep();
  const Sparkle& s = game->sparkles[0];
  EXPECT_EQ(s.lifeMs, 4);
  EXPECT_FLOAT_EQ(s.y, 300 - 16 * 5 * 0.01f);
  EXPECT_EQ(s.phase, 6);
  game->SparklesStep();
  EXPECT_EQ(s.lifeMs, -12);
  game->SparklesStep();  // spent: left alone
  EXPECT_EQ(s.lifeMs, -12);
  EXPECT_EQ(s.phase, 22);
}

// Drawing checks: flat pictures on a black back buffer.
class ItemsDrawTest : public testing::Test {
 protected:
  CaptureGame& game() { return *canvas.game; }
  testsupport::CaptureCanvas canvas;
};

TEST_F(ItemsDrawTest, ItemsPulseAroundTheirCell) {
  CaptureAssets& a = game().assets;
  canvas.Flat(a.itemTextures[0], a.items[0], 0xFF0000FF);
  canvas.Flat(a.itemTextures[3], a.items[3], 0xFF00FF00);
  canvas.Flat(a.markerTextures[0], a.markerFrames[0], 0xFFFF0000);
  // The item is centred on column 2 * 100 = 200. At rest it is 32 wide and covers 184 to 215; at
  // 36.8 it spans 181.6 to 218.4, which fills columns 182 to 217.
  const struct {
    int kind, phase;
    int first, last;  // the columns covered on the item's row
    uint32_t colour;
  } cases[] = {
      {3, 900, 182, 217, 0x00FF00},                                // 36.8 wide at the pulse's top
      {3, 0, 184, 215, 0x00FF00},   {0, 900, 184, 215, 0x0000FF},  // kind 0 does not pulse
      {9, 0, 184, 215, 0xFF0000},  // an extra life shows the life icon
      {4, 0, 0, 0, kBlack},        // its picture is missing: nothing
  };
  game().ResetField();
  // No time passes, so each item is drawn at exactly the phase given in its case.
  game().frameMs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    game().stage.itemCount = 1;
    game().stage.items[0] = {.kind = c.kind, .x = 100, .y = 150, .present = true, .phase = c.phase};
    canvas.Scene([&] { game().ItemsStep(); });
    // Black marks a case where no picture is expected; its `first` and `last` are unused.
    if (c.colour == kBlack) {
      EXPECT_EQ(canvas.Pixel(200, 300), kBlack);
      continue;
    }
    EXPECT_EQ(canvas.Pixel(c.first - 1, 300), kBlack);
    EXPECT_EQ(canvas.Pixel(c.first, 300), c.colour);
    EXPECT_EQ(canvas.Pixel(c.last, 300), c.colour);
    EXPECT_EQ(canvas.Pixel(c.last + 1, 300), kBlack);
    // The picture is square and its centre is on row 2 * 150 = 300, so column c around 200
    // corresponds to row c + 100 around 300.
    EXPECT_EQ(canvas.Pixel(200, c.first + 100), c.colour);
    EXPECT_EQ(canvas.Pixel(200, c.first + 99), kBlack);
  }
}

TEST_F(ItemsDrawTest, SparklesAreTintedFadedAndMirroredAsTheySpin) {
  CaptureAssets& a = game().assets;
  canvas.Flat(a.starTexture, a.star, 0xFFFFFFFF);
  game().frameMs = 16;
  const struct {
    int phase;  // after the step: 0.5 degrees a millisecond
    bool shown;
  } cases[] = {{16, true}, {360, true}, {180, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    game().sparkles[0] = {.lifeMs = 1280,
                          .phase = c.phase - 16,
                          .size = 1,
                          .riseSpeed = 0,
                          .x = 400,
                          .y = 300,
                          .colour = 1};
    canvas.Scene([&] { game().SparklesStep(); });
    // Opacity 1264 / 12 = 105 of red over black.
    const uint32_t p = canvas.Pixel(400, 300);
    if (c.shown) {
      EXPECT_NEAR(static_cast<int>(p >> 16), 105, 1);
      EXPECT_EQ(p & 0xFFFF, 0u);
    } else {
      EXPECT_EQ(p, kBlack);
    }
  }
}

TEST_F(ItemsDrawTest, ExplosionsGlowTwiceAdditivelyAndBurnOutAfterFourFrames) {
  CaptureAssets& a = game().assets;
  canvas.Flat(a.explosionTextures[0], a.explosions[0], 0xFFFFFFFF);
  // Clear pictures add nothing to the screen, so any glow seen after frame 0 would come from the
  // wrong frame.
  for (int f = 1; f < 4; ++f) canvas.Flat(a.explosionTextures[f], a.explosions[f], 0x00000000);
  game().frameMs = 50;
  game().SpawnExplosion(400, 300, 64, 64);
  canvas.Scene([&] { game().ExplosionsStep(); });
  const auto near = [](uint32_t p, int r, int g, int b) {
    // Each channel is made signed before subtracting, as an unsigned difference would wrap when
    // the pixel is darker than expected. The margin of 2 allows for rounding in the blend.
    return std::abs(static_cast<int>(p >> 16) - r) <= 2 &&
           std::abs(static_cast<int>(p >> 8 & 0xFF) - g) <= 2 &&
           std::abs(static_cast<int>(p & 0xFF) - b) <= 2;
  };
  // The core: 0xFFB060 at 0xE0 plus 0xCC3300 at 0x80, saturating.
  EXPECT_TRUE(near(canvas.Pixel(400, 300), 255, 180, 84)) << std::hex << canvas.Pixel(400, 300);
  // The core is 64 wide and starts at column 368, so 367 shows the outer glow alone: 0xCC3300 at
  // half strength is about (102, 26, 0). That glow is 96 wide, from column 352.
  EXPECT_TRUE(near(canvas.Pixel(367, 300), 102, 26, 0)) << std::hex << canvas.Pixel(367, 300);
  EXPECT_TRUE(near(canvas.Pixel(352, 300), 102, 26, 0)) << std::hex << canvas.Pixel(352, 300);
  EXPECT_EQ(canvas.Pixel(351, 300), kBlack);

  // 100 ms a frame: 50, 0, then below 0 moves on.
  const Explosion& e = game().explosions[0];
  EXPECT_EQ(e.frame, 0);
  game().ExplosionsStep();
  EXPECT_EQ(e.frame, 0);
  game().ExplosionsStep();
  EXPECT_EQ(e.frame, 1);
  EXPECT_EQ(e.frameTimerMs, 100);
  canvas.Scene([&] { game().ExplosionsStep(); });  // frame 1's picture is clear
  EXPECT_EQ(canvas.Pixel(400, 300), kBlack);
  // At 50 ms a step each frame lasts three steps. Four have run before this loop, and the ninth
  // brings frame 3; three more end it, twelve in all.
  for (int step = 0; step < 5; ++step) game().ExplosionsStep();
  EXPECT_EQ(e.frame, 3);
  EXPECT_TRUE(e.active);
  game().ExplosionsStep();
  game().ExplosionsStep();
  game().ExplosionsStep();
  EXPECT_FALSE(e.active);
}

TEST(ExplosionRingTest, WrapsAfterItsLastPlace) {
  auto game = std::make_unique<CaptureGame>();
  // Each explosion's x is its own number, so the checks below can tell which record was
  // overwritten.
  for (int k = 0; k < kExplosionCount; ++k) game->SpawnExplosion(static_cast<float>(k), 0, 8, 8);
  EXPECT_EQ(game->nextExplosion, 0);
  EXPECT_EQ(game->explosions[kExplosionCount - 1].x, kExplosionCount - 1);
  // The ring does not look for a free record: the next place is reused even while its explosion is
  // still burning, and its neighbour is untouched.
  game->SpawnExplosion(-1, 0, 8, 8);
  EXPECT_EQ(game->explosions[0].x, -1);
  EXPECT_EQ(game->explosions[1].x, 1);
  EXPECT_EQ(game->nextExplosion, 1);
}

}  // namespace
