// FillCapture against the first fill (tests/support/CaptureReference.h) on
// many random closed cuts, each drawn into the field the previous captures
// left: grids, block grids and counts must agree exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureGame.h"
#include "capture/CaptureSolver.h"
#include "support/CaptureCuts.h"
#include "support/CaptureReference.h"

namespace {

// The result is perpendicular to `dir` in each case, so a new piece of a cut neither carries
// straight on nor doubles back over the piece before it.
int Turn(int dir, bool second) {
  const bool vertical = dir == kDirUp || dir == kDirDown;
  if (vertical) return second ? kDirRight : kDirLeft;
  return second ? kDirDown : kDirUp;
}

// A cut wandering through the open area from a border cell until it meets
// the border again; empty when it gets stuck. Its pieces run straight for
// 1 to `maxRun` cells and may pass right beside the border or themselves.
std::vector<Cell> WanderingCut(const CaptureField& field, std::mt19937& rng, int maxRun) {
  std::uniform_int_distribution<int> col(kBorderLeft, kBorderRight);
  std::uniform_int_distribution<int> row(kBorderTop, kBorderBottom);
  Cell start{};
  int dir = 0;
  // A `dir` of 0 stands for "no start found yet", which works because the four directions are
  // consecutive values beginning at kDirUp, above 0. The bound on tries ends the search when
  // hardly any border cell has open ground beside it.
  for (int tries = 0; tries < 20000 && dir == 0; ++tries) {
    const Cell c{col(rng), row(rng)};
    if (field.At(c) != kCellBorder) continue;
    const int d = kDirUp + static_cast<int>(rng() % 4);
    if (field.At(StepCell(c, d)) == kCellOpen) {
      start = c;
      dir = d;
    }
  }
  if (dir == 0) return {};
  // The field is const here and does not hold the cut yet, so this map is the only thing that
  // stops the path from crossing itself.
  std::vector<uint8_t> visited(kFieldCells, 0);
  visited[CaptureField::IndexOf(start.x, start.y)] = 1;
  std::vector<Cell> points{start};
  Cell c = start;
  for (int piece = 0; piece < 400; ++piece) {
    const int run = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxRun));
    int moved = 0;
    for (; moved < run; ++moved) {
      const Cell next = StepCell(c, dir);
      if (!CaptureField::Inside(next.x, next.y) || visited[CaptureField::IndexOf(next.x, next.y)]) {
        break;
      }
      const uint8_t v = field.At(next);
      // During the first piece `points` holds just the start, so a border met then blocks the path
      // like a wall instead of closing it. A first piece running down from row 33 stops at row 296
      // at the latest and has to turn.
      if (v == kCellBorder && points.size() >= 2) {
        points.push_back(next);  // closed
        return points;
      }
      if (v != kCellOpen) break;
      c = next;
      visited[CaptureField::IndexOf(c.x, c.y)] = 1;
    }
    if (moved > 0) {
      // A piece blocked at once adds no point, and the next turn can bring back the earlier
      // direction: down, left blocked, down again. The last point is then moved along, not
      // followed by a second one on the same line.
      if (points.size() >= 2 &&
          testsupport::DirectionBetween(points[points.size() - 2], points.back()) == dir) {
        points.back() = c;
      } else {
        points.push_back(c);
      }
    } else if (points.size() == 1) {
      return {};
    }
    dir = Turn(dir, rng() % 2 != 0);
  }
  return {};
}

// A rectangle off one of the fresh field's borders.
std::vector<Cell> RectangleCut(std::mt19937& rng) {
  const int x0 = kBorderLeft + 1 + static_cast<int>(rng() % 300);
  const int x1 = x0 + 1 + static_cast<int>(rng() % static_cast<unsigned>(kBorderRight - 1 - x0));
  // At most 250 of the 264 rows between the top and bottom borders, so the far edge of the
  // rectangle stays in the open area.
  const int depth = 1 + static_cast<int>(rng() % 250);
  if (rng() % 2)
    return {{x0, kBorderTop}, {x0, kBorderTop + depth}, {x1, kBorderTop + depth}, {x1, kBorderTop}};
  return {{x1, kBorderBottom},
          {x1, kBorderBottom - depth},
          {x0, kBorderBottom - depth},
          {x0, kBorderBottom}};
}

std::vector<Cell> RandomStaircase(std::mt19937& rng) {
  std::vector<int> rights;
  const int n = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < n; ++k) rights.push_back(1 + static_cast<int>(rng() % 3));
  // Keep it clear of the right border: 132 steps of at most 3 cells.
  return testsupport::StaircaseCut(kBorderLeft + 1 + static_cast<int>(rng() % 60), rights);
}

TEST(CaptureFillRandom, MatchesTheFirstFillOnRandomCuts) {
  auto game = std::make_unique<CaptureGame>();
  auto reference = std::make_unique<CaptureField>();
  // The fixed seed makes a failure repeatable with the same standard library;
  // uniform_int_distribution may map the same numbers differently in another one.
  std::mt19937 rng(20240611);
  int compared = 0;
  for (int sequence = 0; sequence < 150; ++sequence) {
    game->ResetField();
    for (int step = 0; step < 8; ++step) {
      std::vector<Cell> points;
      const unsigned kind = rng() % 6;
      // These two shapes are laid out from the fresh field's borders, so they are used only before
      // the first capture of a sequence. Later steps wander from whatever border is left.
      if (step == 0 && kind == 0) {
        points = RectangleCut(rng);
      } else if (step == 0 && kind == 1) {
        points = RandomStaircase(rng);
      } else {
        points = WanderingCut(game->field, rng, kind < 3 ? 4 : 60);
      }
      if (points.size() < 2) continue;
      // DrawCut writes the cut into the field. If no side can be chosen, this copy takes it out
      // again, so the next step does not meet its remains.
      const CaptureField before = game->field;
      const testsupport::DrawnCut cut = testsupport::DrawCut(game->field, game->trail, points);
      game->cutStartDir = cut.cutStartDir;
      game->lastCutDir = cut.lastCutDir;
      if (!game->ChooseSide()) {
        game->field = before;
        continue;
      }
      *reference = game->field;
      std::vector<ClaimedRect> rects;
      // Must run before FillCapture, which empties the trail and uses up the chosen side that this
      // call reads.
      const int want = testsupport::ReferenceFill(*reference, game->solver, game->trail,
                                                  cut.cutStartDir, cut.lastCutDir, &rects);
      const int got = game->FillCapture();
      SCOPED_TRACE(testing::Message() << "sequence " << sequence << ", capture " << step << ", "
                                      << points.size() << " points");
      // Stops at the first mismatch, since the following captures would build on a field that is
      // already wrong.
      ASSERT_EQ(got, want);
      ASSERT_TRUE(game->field.blockGrid == reference->blockGrid);
      int wrong = 0;
      for (int x = 0; x < kFieldColumns; ++x) {
        for (int y = 0; y < kFieldRows; ++y) {
          if (game->field.At(x, y) != reference->At(x, y) && wrong++ < 3) {
            ADD_FAILURE() << "cell (" << x << ", " << y << ") is " << int{game->field.At(x, y)}
                          << ", the first fill gives " << int{reference->At(x, y)};
          }
        }
      }
      ASSERT_EQ(wrong, 0);
      // The report: every rectangle counted, the last ones kept in order.
      const CaptureSolver& solver = game->solver;
      ASSERT_EQ(solver.claimedRects, static_cast<int>(rects.size()));
      const size_t kept = std::min(rects.size(), size_t{kReportedRects});
      ASSERT_EQ(solver.reportedCount, static_cast<int>(kept));
      for (size_t k = 0; k < kept; ++k) {
        // Lines up the kept tail with the full list: with 10 rectangles and 4 kept, entry 0 is
        // compared with rects[6].
        ASSERT_TRUE(solver.reportedRects[k] == rects[rects.size() - kept + k]) << "rectangle " << k;
      }
      ++compared;
    }
  }
  // Steps without a usable cut are skipped, so of at most 1200 captures this many must really have
  // been compared for a pass to mean anything.
  EXPECT_GT(compared, 400);
}

}  // namespace
