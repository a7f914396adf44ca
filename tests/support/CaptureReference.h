// The first FillCapture, kept as it was written: a last-in first-out flood
// over the compressed cells, the claimed runs written column by column, and
// every cut cell of the grid made border. The capture tests compare the
// solver's fill with it cell for cell.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureSolver.h"

namespace testsupport {

// Claims the side `solver` chose for the cut in `trail` as the first fill
// did; returns the blocks newly claimed. `rects`, when given, receives the
// filled rectangles ordered by compressed column, then row.
inline int ReferenceFill(CaptureField& field, const CaptureSolver& solver, const CutTrail& trail,
                         int cutStartDir, int lastCutDir,
                         std::vector<ClaimedRect>* rects = nullptr) {
  // Indexed by the cut's first and last direction, it gives the sideways sign of the seed for side
  // A. The factor below flips it for the other side, so a +1 entry becomes -1 when choseA is
  // false.
  static constexpr int kSeedSide[4][4] = {
      {-1, +1, -1, +1}, {+1, -1, +1, -1}, {-1, +1, -1, +1}, {+1, -1, +1, -1}};
  const PathCorner* path = solver.ChosenPath();
  const int corners = solver.ChosenCount();
  const Cell start = trail.Start();
  const Cell end = trail.End();
  const int side = kSeedSide[cutStartDir - kDirUp][lastCutDir - kDirUp] * (solver.choseA ? 1 : -1);
  // The seed lies one step into the cut and one cell to its side, so it is off both the border
  // start cell and the cut's first line.
  Cell seed = StepCell(start, cutStartDir);
  if (cutStartDir == kDirUp || cutStartDir == kDirDown) {
    seed.x += side;
  } else {
    seed.y += side;
  }
  // The grid is compressed to the distinct x and y values of the corners, so the flood handles
  // whole rectangles instead of single cells.
  std::vector<int> xs;
  std::vector<int> ys;
  for (int k = 0; k + 1 < corners; ++k) {
    xs.push_back(path[k].cell.x);
    ys.push_back(path[k].cell.y);
  }
  for (int k = 1; k < trail.count; ++k) {
    xs.push_back(trail.points[static_cast<size_t>(k)].x);
    ys.push_back(trail.points[static_cast<size_t>(k)].y);
  }
  // Sorted, distinct lines are required: a repeated value would make a column of no width, and
  // firstAbove relies on rising order.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  const int nx = static_cast<int>(xs.size());
  const int ny = static_cast<int>(ys.size());
  const auto firstAbove = [](const std::vector<int>& v, int value) {
    for (size_t k = 1; k < v.size(); ++k) {
      if (v[k] > value) return static_cast<int>(k);
    }
    return -1;
  };
  const int si = nx >= 2 ? firstAbove(xs, seed.x) : -1;
  const int sj = ny >= 2 ? firstAbove(ys, seed.y) : -1;
  if (rects != nullptr) rects->clear();
  if (si >= 0 && sj >= 0) {
    const int w = nx - 1;
    const int h = ny - 1;
    // 0 is not yet reached, 1 is filled and 2 is blocked.
    std::vector<uint8_t> state(static_cast<size_t>(w * h), 0);
    std::vector<int> stack{(sj - 1) * w + si - 1};
    state[static_cast<size_t>(stack[0])] = 1;
    // A neighbour is judged once, by the cell on the shared edge through which it is first
    // reached. A blocked one stays blocked even if another edge is open, so the order of visits
    // and the last-in first-out stack can affect the result.
    const auto visit = [&](int i, int j, int tx, int ty) {
      uint8_t& s = state[static_cast<size_t>(j * w + i)];
      if (s != 0) return;
      const uint8_t v = field.At(tx, ty);
      if (v == kCellBorder || v == kCellCut) {
        s = 2;
      } else {
        s = 1;
        stack.push_back(j * w + i);
      }
    };
    while (!stack.empty()) {
      const int cell = stack.back();
      stack.pop_back();
      const int i = cell % w;
      const int j = cell / w;
      const int mx = (xs[static_cast<size_t>(i)] + xs[static_cast<size_t>(i + 1)]) / 2;
      const int my = (ys[static_cast<size_t>(j)] + ys[static_cast<size_t>(j + 1)]) / 2;
      if (j > 0) visit(i, j - 1, mx, ys[static_cast<size_t>(j)]);
      if (j + 1 < h) visit(i, j + 1, mx, ys[static_cast<size_t>(j + 1)]);
      if (i > 0) visit(i - 1, j, xs[static_cast<size_t>(i)], my);
      if (i + 1 < w) visit(i + 1, j, xs[static_cast<size_t>(i + 1)], my);
    }
    if (rects != nullptr) {
      rects->clear();
      for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
          if (state[static_cast<size_t>(j * w + i)] != 1) continue;
          rects->push_back({xs[static_cast<size_t>(i)], ys[static_cast<size_t>(j)],
                            xs[static_cast<size_t>(i + 1)], ys[static_cast<size_t>(j + 1)]});
        }
      }
    }
    // Every filled rectangle, edges included, except its cut cells.
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        if (state[static_cast<size_t>(j * w + i)] != 1) continue;
        for (int x = xs[static_cast<size_t>(i)]; x <= xs[static_cast<size_t>(i + 1)]; ++x) {
          for (int y = ys[static_cast<size_t>(j)]; y <= ys[static_cast<size_t>(j + 1)]; ++y) {
            if (field.At(x, y) == kCellCut) continue;
            field.Set(x, y, kCellClaimed);
            const int bx = BlockColumnOf(x);
            const int by = BlockRowOf(y);
            // Cells can map outside the block grid, hence the range test. Marking only unclaimed
            // blocks keeps a block from counting twice, however many of its cells are filled.
            if (bx >= 0 && bx < kBlockColumns && by >= 0 && by < kBlockRows &&
                field.Block(bx, by) == kBlockUnclaimed) {
              field.Block(bx, by) = kBlockJustClaimed;
            }
          }
        }
      }
    }
    // The chosen path turns from border to claimed, since it now lies inside the claimed area. On
    // a straight leg one of the two loops covers just the cell at b.
    for (int k = 0; k + 1 < corners; ++k) {
      const Cell a = path[k].cell;
      const Cell b = path[k + 1].cell;
      for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
        field.Set(x, a.y, kCellClaimed);
      for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
        field.Set(b.x, y, kCellClaimed);
    }
    // The path may have overwritten the cut's two ends, so they are made border after it.
    field.Set(end, kCellBorder);
    field.Set(start, kCellBorder);
  }
  // This must follow the fill, which needs cut cells as walls and skips them when claiming. It
  // also runs when no seed rectangle was found.
  for (uint8_t& c : field.cells) c = c == kCellCut ? kCellBorder : c;
  int claimed = 0;
  for (int& block : field.blockGrid) {
    if (block == kBlockJustClaimed) {
      block = kBlockClaimed;
      ++claimed;
    }
  }
  return claimed;
}

}  // namespace testsupport
