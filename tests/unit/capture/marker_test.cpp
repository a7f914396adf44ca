#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "capture/CaptureGame.h"
#include "capture/CaptureMarker.h"
#include "resources/Log.h"
#include "resources/MainRandom.h"

namespace {

constexpr MarkerInput kNone{};
constexpr MarkerInput kUp{.up = true};
constexpr MarkerInput kDown{.down = true};
constexpr MarkerInput kRight{.right = true};

MarkerInput Push(int dir, bool decide = false, bool cancel = false) {
  return {.up = dir == kDirUp,
          .down = dir == kDirDown,
          .left = dir == kDirLeft,
          .right = dir == kDirRight,
          .decide = decide,
          .cancel = cancel};
}
MarkerInput Cut(int dir) { return Push(dir, true); }

// The fresh layout written cell by cell, independently of ResetField.
uint8_t FreshCell(int x, int y) {
  if (x < 17 || x > 381 || y < 33 || y > 297) return kCellClaimed;
  if (x == 17 || x == 381 || y == 33 || y == 297) return kCellBorder;
  return kCellOpen;
}

class MarkerTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->ResetMarker();
    ClearLog();
  }

  void Step(const MarkerInput& input, int times = 1) {
    for (int k = 0; k < times; ++k) game->PlayerStep(input, items);
  }
  void PlaceMarker(Cell c, int markerDir, int borderDir) {
    game->markerX = c.x;
    game->markerY = c.y;
    game->markerDir = markerDir;
    game->borderDir = borderDir;
  }
  Cell Marker() const { return {game->markerX, game->markerY}; }

  // The cells that differ from the fresh layout, at most a few reported.
  int CellsOffFresh() const {
    int wrong = 0;
    for (int x = 0; x < kFieldColumns; ++x) {
      for (int y = 0; y < kFieldRows; ++y) {
        if (game->field.At(x, y) != FreshCell(x, y) && wrong++ < 5) {
          ADD_FAILURE() << "cell (" << x << ", " << y << ") is " << int{game->field.At(x, y)};
        }
      }
    }
    return wrong;
  }

  std::unique_ptr<CaptureGame> game;
  std::array<ItemSlot, kItemSlots> items{};
};

TEST(MarkerInputTest, DirectionsGiveWayInOrderUpDownLeftRight) {
  const struct {
    MarkerInput input;
    int dir;
  } cases[] = {
      {{}, 0},
      {{.decide = true, .cancel = true}, 0},
      {{.right = true}, kDirRight},
      {{.left = true, .right = true}, kDirLeft},
      {{.down = true, .left = true, .right = true}, kDirDown},
      {{.up = true, .down = true, .left = true, .right = true}, kDirUp},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDirection(c.input), c.dir);
}

TEST_F(MarkerTest, StartsOnTheTopLeftCornerAndWalksTheBorderTwoCellsAStep) {
  EXPECT_EQ(Marker(), (Cell{17, 33}));
  EXPECT_FALSE(game->cutting);
  const struct {
    const char* name;
    MarkerInput input;
    int steps;
    Cell to;
    int markerDir;
  } cases[] = {
      {"right along the top", kRight, 1, {19, 33}, kDirRight},
      {"right, five steps", kRight, 5, {27, 33}, kDirRight},
      {"down the left side", kDown, 1, {17, 35}, kDirDown},
      {"down, ten steps", kDown, 10, {17, 53}, kDirDown},
      {"up: no border that way", kUp, 3, {17, 33}, 0},
      {"nothing pushed", kNone, 3, {17, 33}, 0},
      {"a cut button alone", Push(0, true), 3, {17, 33}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetMarker();
    Step(c.input, c.steps);
    EXPECT_EQ(Marker(), c.to);
    EXPECT_EQ(game->markerDir, c.markerDir);
    EXPECT_FALSE(game->cutting);
  }
  EXPECT_EQ(CellsOffFresh(), 0);
}

TEST_F(MarkerTest, TheBorderIsFollowedRoundCornersWithinAStep) {
  const struct {
    const char* name;
    Cell from;
    int markerDir, borderDir;
    std::vector<MarkerInput> inputs;
    Cell to;
    int markerDir2, borderDir2;
  } cases[] = {
      // Straight onto the corner, then on round it in the same step.
      {"right at the top-right corner",
       {379, 33},
       kDirRight,
       kDirRight,
       {kRight},
       {381, 35},
       kDirDown,
       kDirDown},
      {"right again keeps going down",
       {379, 33},
       kDirRight,
       kDirRight,
       {kRight, kRight},
       {381, 37},
       kDirDown,
       kDirDown},
      {"down at the bottom-left corner",
       {17, 295},
       kDirDown,
       kDirDown,
       {kDown},
       {19, 297},
       kDirRight,
       kDirRight},
      {"right at the bottom-right corner",
       {379, 297},
       kDirRight,
       kDirRight,
       {kRight},
       {381, 295},
       kDirUp,
       kDirUp},
      // Up from the bottom border: the border goes on the way it was followed,
      // onto the corner; from there up is straight on.
      {"up walking right on the bottom",
       {379, 297},
       kDirRight,
       kDirRight,
       {kUp},
       {381, 297},
       kDirRight,
       kDirRight},
      {"up twice: up the right side",
       {379, 297},
       kDirRight,
       kDirRight,
       {kUp, kUp},
       {381, 295},
       kDirUp,
       kDirUp},
      {"down into the open on the top",
       {101, 33},
       kDirRight,
       kDirRight,
       {kDown},
       {103, 33},
       kDirRight,
       kDirRight},
      {"up off the top, walking left",
       {101, 33},
       kDirLeft,
       kDirLeft,
       {kUp},
       {99, 33},
       kDirLeft,
       kDirLeft},
      // A cut button held walks the border straight, round no corner.
      {"held right at the top-right corner",
       {379, 33},
       kDirRight,
       kDirRight,
       {Cut(kDirRight)},
       {381, 33},
       kDirRight,
       kDirRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceMarker(c.from, c.markerDir, c.borderDir);
    for (const MarkerInput& input : c.inputs) Step(input);
    EXPECT_EQ(Marker(), c.to);
    EXPECT_EQ(game->markerDir, c.markerDir2);
    EXPECT_EQ(game->borderDir, c.borderDir2);
    EXPECT_FALSE(game->cutting);
  }
  EXPECT_EQ(CellsOffFresh(), 0);
}

TEST_F(MarkerTest, ACutStartsOnItsFirstCellAndMarksItAsCut) {
  const struct {
    const char* name;
    Cell from;
    int dir;
    Cell to;
    std::vector<Cell> cutCells;  // the cut cells after the first step
    std::vector<Cell> second;    // and the cells the next step adds
  } cases[] = {
      {"down from the top", {101, 33}, kDirDown, {101, 35}, {{101, 33}}, {{101, 34}, {101, 35}}},
      {"up from the bottom",
       {101, 297},
       kDirUp,
       {101, 295},
       {{101, 297}},
       {{101, 296}, {101, 295}}},
      {"right from the left", {17, 101}, kDirRight, {19, 101}, {{17, 101}}, {{18, 101}, {19, 101}}},
      // Going left, the first cell reached is marked at once.
      {"left from the right",
       {381, 101},
       kDirLeft,
       {379, 101},
       {{381, 101}, {379, 101}},
       {{380, 101}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    game->ResetMarker();
    PlaceMarker(c.from, kDirRight, kDirRight);
    Step(Cut(c.dir));
    EXPECT_TRUE(game->cutting);
    EXPECT_EQ(Marker(), c.to);
    EXPECT_EQ(game->cutStartDir, c.dir);
    EXPECT_EQ(game->trail.Start(), c.from);
    int cut = 0;
    for (const uint8_t v : game->field.cells) cut += v == kCellCut;
    EXPECT_EQ(cut, static_cast<int>(c.cutCells.size()));
    for (const Cell& cell : c.cutCells) EXPECT_EQ(game->field.At(cell), kCellCut);
    // The next step marks the way behind the marker and the position it
    // reached, with the cut sound.
    Step(Cut(c.dir));
    for (const Cell& cell : c.second) EXPECT_EQ(game->field.At(cell), kCellCut);
    EXPECT_EQ(game->retreatIndex, 1);
    EXPECT_EQ(game->retreatStack[0], c.to);
    EXPECT_EQ(game->markerEvents.cutSounds, 1);
    game->markerEvents = {};
  }
}

TEST_F(MarkerTest, EitherCutButtonCutsButNotOutsidePlay) {
  const struct {
    const char* name;
    MarkerInput input;
    int gameState;
    bool cuts;
  } cases[] = {
      {"decide", Push(kDirDown, true, false), 0, true},
      {"cancel", Push(kDirDown, false, true), 0, true},
      {"both", Push(kDirDown, true, true), 0, true},
      {"decide, not in play", Push(kDirDown, true, false), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    game->ResetMarker();
    game->gameState = c.gameState;
    PlaceMarker({101, 33}, kDirRight, kDirRight);
    Step(c.input);
    EXPECT_EQ(game->cutting, c.cuts);
    EXPECT_EQ(Marker(), (c.cuts ? Cell{101, 35} : Cell{103, 33}));
  }
}

TEST_F(MarkerTest, AStraightCutFromTopToBottomClosesAndClaimsTheShorterSide) {
  Step(kRight, 42);
  ASSERT_EQ(Marker(), (Cell{101, 33}));
  // One step starts the cut, 130 more reach row 295, the last closes it on
  // the bottom border.
  Step(Cut(kDirDown), 131);
  ASSERT_TRUE(game->cutting);
  ASSERT_EQ(Marker(), (Cell{101, 295}));
  EXPECT_FALSE(game->captureRunning);
  Step(Cut(kDirDown));
  EXPECT_EQ(Marker(), (Cell{101, 297}));
  EXPECT_FALSE(game->cutting);
  EXPECT_TRUE(game->captureRunning);
  EXPECT_EQ(game->markerEvents.captureStarts, 1);
  EXPECT_EQ(game->lastCutDir, kDirDown);
  EXPECT_EQ(game->cutStartDir, kDirDown);
  EXPECT_EQ(game->trail.End(), (Cell{101, 297}));
  EXPECT_EQ(game->solver.lengthA, 432);
  EXPECT_EQ(game->solver.lengthB, 824);
  EXPECT_TRUE(game->solver.choseA);
  // Every position from row 35 to 295 was a new one, with its sound.
  EXPECT_EQ(game->markerEvents.cutSounds, 131);
  for (int y = 33; y <= 297; ++y) ASSERT_EQ(game->field.At(101, y), kCellCut) << y;

  // What the capture's animation does when its dot has run the path.
  EXPECT_EQ(game->FillCapture(), 330);
  game->captureRunning = false;
  int wrong = 0;
  for (int x = 0; x < kFieldColumns; ++x) {
    for (int y = 0; y < kFieldRows; ++y) {
      uint8_t want = FreshCell(x, y);
      if (x >= 17 && x <= 100 && y >= 33 && y <= 297) want = kCellClaimed;
      if (x == 101 && y >= 33 && y <= 297) want = kCellBorder;
      if (game->field.At(x, y) != want && wrong++ < 5) ADD_FAILURE() << x << ", " << y;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The marker walks on along the new border.
  Step(kUp);
  EXPECT_EQ(Marker(), (Cell{101, 295}));
}

TEST_F(MarkerTest, ACutWhoseBorderCannotBeWalkedIsTakenBack) {
  // A gap in the left side: the walk that turns left at the bottom finds no
  // way on.
  game->field.Set(17, 201, kCellClaimed);
  PlaceMarker({101, 33}, kDirRight, kDirRight);
  Step(Cut(kDirDown), 132);
  EXPECT_FALSE(game->cutting);
  EXPECT_FALSE(game->captureRunning);
  EXPECT_EQ(game->markerEvents.captureStarts, 0);
  EXPECT_EQ(Marker(), (Cell{101, 33}));
  EXPECT_EQ(game->lives, 6);
  EXPECT_FALSE(LogLines().empty());
  // Both ends are border again and the line between them open.
  game->field.Set(17, 201, kCellBorder);
  EXPECT_EQ(CellsOffFresh(), 0);
}

TEST_F(MarkerTest, PushingIntoTheCutLineLeavesTheMarkerStanding) {
  PlaceMarker({101, 33}, kDirRight, kDirRight);
  Step(Cut(kDirDown), 3);
  ASSERT_EQ(Marker(), (Cell{101, 39}));
  const int trailBefore = game->trail.count;
  Step(Cut(kDirUp), 4);
  EXPECT_EQ(Marker(), (Cell{101, 39}));
  EXPECT_TRUE(game->cutting);
  EXPECT_EQ(game->markerDir, kDirDown);
  // Each failed push is a change of direction, and adds a trail point.
  EXPECT_EQ(game->trail.count, trailBefore + 4);
}

TEST_F(MarkerTest, LettingGoRunsTheMarkerBackToTheCutsStart) {
  const struct {
    const char* name;
    std::vector<MarkerInput> cut;
    std::vector<Cell> back;  // the marker after each step once let go
  } cases[] = {
      {"three down",
       {Cut(kDirDown), Cut(kDirDown), Cut(kDirDown)},
       {{101, 39}, {101, 39}, {101, 37}, {101, 35}, {101, 33}}},
      {"down, then right",
       {Cut(kDirDown), Cut(kDirDown), Cut(kDirRight), Cut(kDirRight)},
       {{105, 37}, {105, 37}, {103, 37}, {101, 37}, {101, 35}, {101, 33}}},
      // Once started, the cut goes on by itself while a button is held.
      {"started, then held alone",
       {Cut(kDirDown), Push(0, true), Push(0, true)},
       {{101, 39}, {101, 39}, {101, 37}, {101, 35}, {101, 33}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    game->ResetMarker();
    PlaceMarker({101, 33}, kDirRight, kDirRight);
    for (const MarkerInput& input : c.cut) Step(input);
    ASSERT_TRUE(game->cutting);
    for (size_t k = 0; k < c.back.size(); ++k) {
      // Pushing a direction changes nothing once the buttons are let go.
      Step(k % 2 ? kRight : kNone);
      EXPECT_EQ(Marker(), c.back[k]) << "step " << k;
      EXPECT_EQ(game->cutting, k + 1 < c.back.size()) << "step " << k;
    }
    EXPECT_FALSE(game->retreating);
    EXPECT_EQ(game->retreatIndex, 0);
    EXPECT_EQ(game->lives, 6);
    EXPECT_EQ(CellsOffFresh(), 0);
  }
}

TEST_F(MarkerTest, TheRetreatGoesOnWhilePlayIsStopped) {
  PlaceMarker({101, 33}, kDirRight, kDirRight);
  Step(Cut(kDirDown), 3);
  Step(kNone);
  ASSERT_TRUE(game->retreating);
  game->playStopped = true;
  Step(Cut(kDirDown), 4);
  EXPECT_EQ(Marker(), (Cell{101, 33}));
  EXPECT_FALSE(game->cutting);
  // Stopped, nothing else moves the marker.
  Step(kRight, 3);
  EXPECT_EQ(Marker(), (Cell{101, 33}));
  EXPECT_EQ(CellsOffFresh(), 0);
}

TEST_F(MarkerTest, AKindZeroItemStopsACut) {
  const struct {
    const char* name;
    ItemSlot item;
    bool starts;
    Cell after;  // after 12 held steps down from (101, 33)
  } cases[] = {
      {"no item in the way", {.kind = 0, .x = 300, .y = 200, .present = true}, true, {101, 57}},
      {"kind 0 below", {.kind = 0, .x = 101, .y = 60, .present = true}, true, {101, 45}},
      {"kind 0 gone", {.kind = 0, .x = 101, .y = 60, .present = false}, true, {101, 57}},
      {"another kind", {.kind = 1, .x = 101, .y = 60, .present = true}, true, {101, 57}},
      {"kind 0 overlapping by a cell",
       {.kind = 0, .x = 112, .y = 60, .present = true},
       true,
       {101, 45}},
      {"kind 0 just touching", {.kind = 0, .x = 113, .y = 60, .present = true}, true, {101, 57}},
      {"kind 0 at the cut's start",
       {.kind = 0, .x = 101, .y = 43, .present = true},
       false,
       {101, 33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    game->ResetMarker();
    items = {};
    items[5] = c.item;
    PlaceMarker({101, 33}, kDirRight, kDirRight);
    Step(Cut(kDirDown), 12);
    EXPECT_EQ(game->cutting, c.starts);
    EXPECT_EQ(Marker(), c.after);
  }
}

TEST(MarkerBlockTest, TheStepsRectangleFacesThePushedDirection) {
  // An item square reaches 8 cells from its cell; the step's rectangle 8
  // ahead of the marker at (100, 100) and 4 to the sides and back.
  const struct {
    int dir;
    Cell item;
    bool blocked;
  } cases[] = {
      {kDirUp, {100, 85}, true},      {kDirUp, {100, 84}, false},    {kDirUp, {100, 111}, true},
      {kDirUp, {100, 112}, false},    {kDirDown, {100, 115}, true},  {kDirDown, {100, 116}, false},
      {kDirDown, {100, 89}, true},    {kDirDown, {100, 88}, false},  {kDirRight, {115, 100}, true},
      {kDirRight, {116, 100}, false}, {kDirLeft, {85, 100}, true},   {kDirLeft, {84, 100}, false},
      {kDirLeft, {100, 111}, true},   {kDirLeft, {100, 112}, false},
  };
  for (const auto& c : cases) {
    const ItemSlot items[] = {{.kind = 0, .x = c.item.x, .y = c.item.y, .present = true}};
    EXPECT_EQ(StepBlocked({100, 100}, c.dir, items), c.blocked)
        << c.dir << " item " << c.item.x << ", " << c.item.y;
  }
}

TEST_F(MarkerTest, AHitDuringACutCostsALifeAfterTheExplosions) {
  const struct {
    int frameMs;
    int framesExploding;  // frames until the time passes 2000 ms
  } cases[] = {{16, 126}, {50, 41}, {100, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameMs);
    game->ResetField();
    game->ResetMarker();
    game->lives = 6;
    game->powerLevel = 3;
    game->markerEvents = {};
    PlaceMarker({101, 33}, kDirRight, kDirRight);
    Step(Cut(kDirDown), 4);
    Step(Cut(kDirRight), 2);
    ASSERT_EQ(Marker(), (Cell{105, 41}));
    game->StrikeSparks(101, 37);  // the two sparks on the cut go with it
    ASSERT_TRUE(game->sparks[1].active);

    game->PlayerHit();
    game->PlayerHit();  // one miss at a time
    EXPECT_TRUE(game->dying);
    EXPECT_TRUE(game->enemiesFrozen);
    EXPECT_EQ(game->powerLevel, 0);
    EXPECT_EQ(game->markerEvents.hitSoundRestarts, 1);
    EXPECT_EQ(game->markerEvents.hitVoices, 1);

    MainRandom random;
    for (int k = 0; k < c.framesExploding; ++k) {
      game->MissSequenceStep(c.frameMs, random);
      ASSERT_TRUE(game->dying);
      EXPECT_EQ(game->missPhase, k + 1 == c.framesExploding ? 1 : 0) << k;
    }
    // A tick each time 200 ms have gone by: ten in the two seconds.
    EXPECT_EQ(game->markerEvents.missTickSounds, 10);
    EXPECT_EQ(game->markerEvents.explosionCount, 10);
    // The first generator values are 41 and 18467: 1 and 2 steps of 5 cells.
    EXPECT_EQ(game->markerEvents.explosions[0], (Cell{2 * (105 + 5) - 25, 2 * (41 + 10) - 25}));
    EXPECT_EQ(game->lives, 6);
    EXPECT_EQ(Marker(), (Cell{105, 41}));

    game->MissSequenceStep(c.frameMs, random);
    EXPECT_FALSE(game->dying);
    EXPECT_FALSE(game->enemiesFrozen);
    EXPECT_EQ(game->lives, 5);
    EXPECT_EQ(Marker(), (Cell{101, 33}));
    EXPECT_FALSE(game->cutting);
    EXPECT_EQ(game->retreatIndex, 0);
    for (const Spark& s : game->sparks) EXPECT_FALSE(s.active);
    EXPECT_EQ(CellsOffFresh(), 0);
  }
}

TEST_F(MarkerTest, AHitWhileACaptureRunsCostsNoLife) {
  PlaceMarker({101, 33}, kDirRight, kDirRight);
  Step(Cut(kDirDown), 132);
  ASSERT_TRUE(game->captureRunning);
  game->PlayerHit();
  MainRandom random;
  int frames = 0;
  while (game->dying && frames < 1000) {
    game->MissSequenceStep(16, random);
    ++frames;
  }
  EXPECT_EQ(frames, 127);
  EXPECT_EQ(game->markerEvents.missTickSounds, 10);
  EXPECT_EQ(game->lives, 6);
  EXPECT_EQ(Marker(), (Cell{101, 297}));
  for (int y = 33; y <= 297; ++y) ASSERT_EQ(game->field.At(101, y), kCellCut) << y;
  // The capture then goes ahead as if nothing had happened.
  EXPECT_EQ(game->FillCapture(), 330);
}

TEST_F(MarkerTest, AFullTrailAbandonsTheCutWithALife) {
  const struct {
    const char* name;
    Cell from;
    std::vector<MarkerInput> before;
    MarkerInput pushed;  // fails every step, adding a trail point each time
    int stepsToFull;
    bool costsLife;  // only a cut is abandoned; a walk just drops the points
  } cases[] = {
      // The start, its repeat on turning down, then one a step.
      {"into the cut line",
       {101, 33},
       {Cut(kDirDown), Cut(kDirDown), Cut(kDirDown)},
       Cut(kDirUp),
       1998,
       true},
      {"walking, into the claimed strip", {17, 33}, {}, kUp, 2000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    game->ResetMarker();
    game->lives = 6;
    PlaceMarker(c.from, 0, 0);
    for (const MarkerInput& input : c.before) Step(input);
    const Cell stand = Marker();
    Step(c.pushed, c.stepsToFull);
    EXPECT_EQ(game->trail.count, kTrailCapacity);
    EXPECT_EQ(game->lives, 6);
    EXPECT_EQ(Marker(), stand);
    Step(c.pushed);
    EXPECT_EQ(game->lives, c.costsLife ? 5 : 6);
    EXPECT_FALSE(game->cutting);
    EXPECT_EQ(Marker(), c.costsLife ? c.from : stand);
    EXPECT_LT(game->trail.count, 3);
    EXPECT_EQ(CellsOffFresh(), 0);
  }
}

TEST_F(MarkerTest, ACutLongerThanTheRetreatStackIsAbandoned) {
  // A snake down and up the columns from (19, 33), turning on rows 295 and
  // 35 so that it never meets the border; 131 positions a column.
  const auto snake = [](Cell m) {
    const bool downward = ((m.x - 19) / 2) % 2 == 0;
    if (downward) return m.y == 295 ? kDirRight : kDirDown;
    return m.y == 35 ? kDirRight : kDirUp;
  };
  PlaceMarker({19, 33}, kDirRight, kDirRight);
  int steps = 0;
  int deepest = 0;
  do {
    Step(Cut(snake(Marker())));
    deepest = std::max(deepest, game->retreatIndex);
    ++steps;
  } while (game->cutting && steps < 20000);
  EXPECT_EQ(deepest, kRetreatCapacity);
  // The 10001st position would be pushed on the step after it was reached.
  EXPECT_EQ(steps, kRetreatCapacity + 2);
  EXPECT_FALSE(game->captureRunning);
  EXPECT_EQ(game->lives, 5);
  EXPECT_EQ(Marker(), (Cell{19, 33}));
  EXPECT_EQ(game->retreatIndex, 0);
  EXPECT_EQ(CellsOffFresh(), 0);
  bool logged = false;
  for (const std::string& line : LogLines()) logged |= line.find("retreat") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
