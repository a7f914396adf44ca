#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureGame.h"
#include "capture/CaptureSolver.h"
#include "resources/Log.h"
#include "support/CaptureCuts.h"

namespace {

using testsupport::DrawCut;
using testsupport::DrawnCut;

struct Rect {
  int x0, y0, x1, y1;  // both ends included
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

int CountCells(const CaptureField& f, uint8_t value) {
  return static_cast<int>(std::count(f.cells.begin(), f.cells.end(), value));
}

// The fresh layout written cell by cell, independently of ResetField.
uint8_t FreshCell(int x, int y) {
  if (x < 17 || x > 381 || y < 33 || y > 297) return kCellClaimed;
  if (x == 17 || x == 381 || y == 33 || y == 297) return kCellBorder;
  return kCellOpen;
}

class CaptureFieldTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    ClearLog();
  }
  CaptureField& field() { return game->field; }

  // Draws the cut through `points` and captures it as the closing step does.
  int Capture(const std::vector<Cell>& points) {
    const DrawnCut cut = DrawCut(game->field, game->trail, points);
    game->cutStartDir = cut.cutStartDir;
    game->lastCutDir = cut.lastCutDir;
    game->cutting = true;
    if (!game->ChooseSide()) return -2;
    return game->FillCapture();
  }

  // Every cell of the grid against the fresh layout with `claimed` claimed
  // and the cells of `newBorder` made border.
  void ExpectGrid(const std::vector<Rect>& claimed, const std::vector<Rect>& newBorder) {
    int wrong = 0;
    for (int x = 0; x < kFieldColumns; ++x) {
      for (int y = 0; y < kFieldRows; ++y) {
        uint8_t want = FreshCell(x, y);
        for (const Rect& r : claimed) want = r.Holds(x, y) ? kCellClaimed : want;
        for (const Rect& r : newBorder) want = r.Holds(x, y) ? kCellBorder : want;
        if (field().At(x, y) != want && wrong++ < 5) {
          ADD_FAILURE() << "cell (" << x << ", " << y << ") is " << int{field().At(x, y)}
                        << ", expected " << int{want};
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  // Claimed blocks must be exactly the block rectangle given.
  void ExpectBlocks(const std::vector<Rect>& claimedBlocks) {
    for (int bx = 0; bx < kBlockColumns; ++bx) {
      for (int by = 0; by < kBlockRows; ++by) {
        bool want = false;
        for (const Rect& r : claimedBlocks) want = want || r.Holds(bx, by);
        EXPECT_EQ(field().Block(bx, by), want ? kBlockClaimed : kBlockUnclaimed)
            << "block " << bx << ", " << by;
      }
    }
  }

  std::unique_ptr<CaptureGame> game;
};

TEST_F(CaptureFieldTest, ResetFieldLaysOutTheBorderRectangleInsideClaimedStrips) {
  EXPECT_EQ(CountCells(field(), kCellBorder), 1256);
  EXPECT_EQ(CountCells(field(), kCellOpen), 363 * 263);
  EXPECT_EQ(CountCells(field(), kCellOpen), 95469);
  EXPECT_EQ(CountCells(field(), kCellCut), 0);
  ExpectGrid({}, {});

  // Column by column: (x, y) is element x * 300 + y.
  struct Case {
    int x, y;
    uint8_t value;
  };
  const Case cases[] = {
      {17, 33, kCellBorder},    {381, 33, kCellBorder},   {17, 297, kCellBorder},
      {381, 297, kCellBorder},  {18, 34, kCellOpen},      {380, 296, kCellOpen},
      {16, 100, kCellClaimed},  {382, 100, kCellClaimed}, {100, 32, kCellClaimed},
      {100, 298, kCellClaimed}, {0, 0, kCellClaimed},     {399, 299, kCellClaimed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(field().cells[static_cast<size_t>(c.x * 300 + c.y)], c.value);
  }
}

TEST_F(CaptureFieldTest, ResetFieldClearsTheBlockGrid) {
  field().blockGrid.fill(kBlockClaimed);
  field().Set(200, 150, kCellCut);
  game->ResetField();
  EXPECT_EQ(game->CountUnclaimedBlocks(), 45 * 34);
  EXPECT_EQ(CountCells(field(), kCellCut), 0);
}

TEST(CaptureFieldBlocks, CellsMapToBlocksTruncatingTowardsZero) {
  struct Case {
    int x, y, bx, by;
  };
  const Case cases[] = {
      {17, 33, 0, 0}, {18, 34, 0, 0},     {29, 41, 0, 0},     {30, 42, 1, 1},
      {37, 49, 1, 1}, {381, 297, 44, 32}, {374, 290, 44, 32}, {373, 289, 43, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlockColumnOf(c.x), c.bx) << c.x;
    EXPECT_EQ(BlockRowOf(c.y), c.by) << c.y;
  }
}

// Straight cuts across the fresh field from one border to the opposite one.
TEST_F(CaptureFieldTest, StraightCutClaimsTheSideOfTheShorterWalk) {
  struct Case {
    const char* name;
    Cell start, end;
    int lengthA, lengthB;
    bool choseA;
    Rect claimed;  // cells, the old border on that side included
    Rect blocks;
  };
  const Case cases[] = {
      // The two sides have equally long ways round at column 199: the second
      // walk's side (right, for a cut coming down) is claimed.
      {"down at 101", {101, 33}, {101, 297}, 432, 824, true, {17, 33, 100, 297}, {0, 0, 9, 32}},
      {"up at 101", {101, 297}, {101, 33}, 432, 824, true, {17, 33, 100, 297}, {0, 0, 9, 32}},
      {"down at 199", {199, 33}, {199, 297}, 628, 628, false, {200, 33, 381, 297}, {22, 0, 44, 32}},
      {"down at 301", {301, 33}, {301, 297}, 832, 424, false, {302, 33, 381, 297}, {35, 0, 44, 32}},
      {"right at row 101",
       {17, 101},
       {381, 101},
       500,
       756,
       true,
       {17, 33, 381, 100},
       {0, 0, 44, 8}},
      {"left at row 101", {381, 101}, {17, 101}, 500, 756, true, {17, 33, 381, 100}, {0, 0, 44, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    const DrawnCut cut = DrawCut(game->field, game->trail, {c.start, c.end});
    game->cutStartDir = cut.cutStartDir;
    game->lastCutDir = cut.lastCutDir;
    game->cutting = true;
    ASSERT_TRUE(game->ChooseSide());
    EXPECT_FALSE(game->cutting);
    EXPECT_EQ(game->solver.lengthA, c.lengthA);
    EXPECT_EQ(game->solver.lengthB, c.lengthB);
    EXPECT_EQ(game->solver.choseA, c.choseA);
    EXPECT_EQ(game->capturePathLength, c.choseA ? c.lengthA : c.lengthB);
    EXPECT_TRUE(game->capturePath[0] == c.end);
    EXPECT_TRUE(game->capturePath[static_cast<size_t>(game->capturePathCount)] == c.start);

    const int blocks = game->FillCapture();
    const Rect& b = c.blocks;
    EXPECT_EQ(blocks, (b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1));
    const Rect line{std::min(c.start.x, c.end.x), std::min(c.start.y, c.end.y),
                    std::max(c.start.x, c.end.x), std::max(c.start.y, c.end.y)};
    ExpectGrid({c.claimed}, {line});
    ExpectBlocks({c.blocks});
    EXPECT_EQ(game->CountUnclaimedBlocks(), 45 * 34 - blocks);
    EXPECT_EQ(game->trail.count, 0);
  }
}

TEST_F(CaptureFieldTest, TheFirstWalkTurnsLeftAtTheBottomAndEndsOnTheCutsStart) {
  ASSERT_EQ(Capture({{101, 33}, {101, 297}}), 330);
  // Entry 0 and 1 are both the cut's end; the real first direction is the
  // one stored with entry 1.
  const struct {
    Cell cell;
    int dir;
  } corners[] = {{{101, 297}, kDirDown},
                 {{101, 297}, kDirLeft},
                 {{17, 297}, kDirUp},
                 {{17, 33}, kDirRight},
                 {{101, 33}, kDirRight}};
  ASSERT_EQ(game->capturePathCount, 4);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(game->capturePath[static_cast<size_t>(k)].x, corners[k].cell.x);
    EXPECT_EQ(game->capturePath[static_cast<size_t>(k)].y, corners[k].cell.y);
    if (k < 4) {
      EXPECT_EQ(game->captureDirs[static_cast<size_t>(k)], corners[k].dir);
    }
  }
  EXPECT_EQ(game->solver.pathBCount, 5);
  EXPECT_EQ(game->solver.pathB[1].dir, kDirRight);
}

TEST_F(CaptureFieldTest, BlocksAlreadyClaimedAreNotCountedAgain) {
  // A small square off the top border: three block columns by two rows.
  ASSERT_EQ(Capture({{41, 33}, {41, 49}, {57, 49}, {57, 33}}), 6);
  ExpectGrid({{42, 33, 56, 48}}, {{41, 33, 41, 49}, {41, 49, 57, 49}, {57, 33, 57, 49}});
  ExpectBlocks({{2, 0, 4, 1}});

  // Then the straight cut at column 101 takes the square in with the rest;
  // its walk runs round the square: 84 + 264 + 24 + 3 x 16 + 44 steps.
  ASSERT_EQ(Capture({{101, 33}, {101, 297}}), 330 - 6);
  EXPECT_EQ(game->solver.lengthA, 464);
  EXPECT_TRUE(game->solver.choseA);
  ExpectGrid({{17, 33, 100, 297}}, {{101, 33, 101, 297}});
  ExpectBlocks({{0, 0, 9, 32}});
}

// The fill on the compressed grid against a plain flood over single cells.
TEST_F(CaptureFieldTest, StaircaseCutClaimsWhatAPlainFloodReaches) {
  const std::vector<Cell> points = testsupport::StaircaseCut(101, {2});
  CaptureField before = field();
  DrawCut(before, game->trail, points);

  // The open part on the chosen side, flooded cell by cell from the cell
  // diagonally beside the cut's first step; the walks choose the upper
  // right side here, so it starts right of the first step.
  std::vector<uint8_t> reached(kFieldCells, 0);
  std::vector<Cell> pending{{102, 34}};
  reached[CaptureField::IndexOf(102, 34)] = 1;
  while (!pending.empty()) {
    const Cell c = pending.back();
    pending.pop_back();
    for (int dir = kDirUp; dir <= kDirLeft; ++dir) {
      const Cell n = StepCell(c, dir);
      if (before.At(n) != kCellOpen || reached[CaptureField::IndexOf(n.x, n.y)]) continue;
      reached[CaptureField::IndexOf(n.x, n.y)] = 1;
      pending.push_back(n);
    }
  }

  const int blocks = Capture(points);
  EXPECT_FALSE(game->solver.choseA);
  EXPECT_GT(points.size(), 250u);
  int wrong = 0;
  for (int x = 0; x < kFieldColumns; ++x) {
    for (int y = 0; y < kFieldRows; ++y) {
      uint8_t want = before.At(x, y);
      if (reached[CaptureField::IndexOf(x, y)]) want = kCellClaimed;
      if (want == kCellCut) want = kCellBorder;
      // The old border on the claimed side: the top right and the right.
      const bool oldBorder =
          (y == 33 && x > 101) || (x == 381) || (y == 297 && x > points.back().x);
      if (oldBorder) want = kCellClaimed;
      if (field().At(x, y) != want && wrong++ < 5) {
        ADD_FAILURE() << "cell (" << x << ", " << y << ") is " << int{field().At(x, y)}
                      << ", expected " << int{want};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(blocks, 45 * 34 - game->CountUnclaimedBlocks());
  EXPECT_GT(blocks, 256);
}

TEST_F(CaptureFieldTest, AWalkThatCannotReachTheCutsStartCancelsTheCapture) {
  struct Case {
    const char* name;
    void (*damage)(CaptureField&, CutTrail&);
    WalkResult failure;  // of the first walk that fails
  };
  const Case cases[] = {
      // The cut's start lies in the open, away from the border: the walks
      // run round the border rectangle for ever.
      {"start off the border",
       [](CaptureField& f, CutTrail& t) {
         DrawCut(f, t, {{101, 150}, {101, 34}});
       },
       WalkResult::kStepBound},
      // A gap in the top border: the second walk comes to a dead end there.
      {"gap in the border",
       [](CaptureField& f, CutTrail& t) {
         DrawCut(f, t, {{101, 33}, {101, 297}});
         f.Set(200, 33, kCellClaimed);
       },
       WalkResult::kDeadEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->ResetField();
    ClearLog();
    c.damage(game->field, game->trail);
    game->lastCutDir = testsupport::DirectionBetween(
        game->trail.points[static_cast<size_t>(game->trail.count - 2)], game->trail.End());
    game->cutStartDir = testsupport::DirectionBetween(game->trail.points[0], game->trail.points[1]);
    game->cutting = true;
    const CaptureField before = field();

    EXPECT_FALSE(game->ChooseSide());
    EXPECT_FALSE(game->cutting);
    EXPECT_EQ(game->capturePathCount, 0);
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find("capture cancelled"), std::string::npos) << LogLines().back();
    // Nothing is claimed after a cancelled choice.
    EXPECT_EQ(game->FillCapture(), -1);
    EXPECT_TRUE(field().cells == before.cells);
    EXPECT_TRUE(field().blockGrid == before.blockGrid);
    EXPECT_GE(game->trail.count, 2);

    int count = 0;
    int length = 0;
    const WalkResult a =
        CaptureSolver::Walk(field(), game->trail.End(), game->trail.Start(), kDirLeft, false,
                            game->solver.pathA.data(), count, length);
    const WalkResult b =
        CaptureSolver::Walk(field(), game->trail.End(), game->trail.Start(), kDirRight, true,
                            game->solver.pathB.data(), count, length);
    EXPECT_EQ(a != WalkResult::kReachedStart ? a : b, c.failure);
    if (c.failure == WalkResult::kStepBound) {
      EXPECT_EQ(length, kWalkStepBound + 1);
    }
  }
}

TEST_F(CaptureFieldTest, FillCaptureNeedsAChosenSideForEachCut) {
  EXPECT_EQ(game->FillCapture(), -1);
  ASSERT_EQ(Capture({{101, 33}, {101, 297}}), 330);
  // The same trail again, without a new choice.
  DrawCut(game->field, game->trail, {{201, 33}, {201, 297}});
  const CaptureField before = field();
  EXPECT_EQ(game->FillCapture(), -1);
  EXPECT_TRUE(field().cells == before.cells);
}

TEST(CaptureFieldVoice, ThePairFollowsTheClaimedBlocks) {
  struct Case {
    int blocks, firstVoice;
  };
  const Case cases[] = {{0, 0}, {63, 0}, {64, 2}, {255, 2}, {256, 4}, {1485, 4}};
  for (const Case& c : cases) EXPECT_EQ(CaptureVoicePair(c.blocks), c.firstVoice) << c.blocks;
}

}  // namespace
