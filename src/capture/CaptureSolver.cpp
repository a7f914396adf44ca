#include "capture/CaptureSolver.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "resources/Log.h"

namespace {

struct Sides {
  int first;
  int second;
};

// The sides a walk tries at a turn, in order: the first walk looks left (or
// up) first, the second right (or down), so they go round opposite ways.
Sides SidesOf(int dir, bool secondWalk) {
  const bool vertical = dir == kDirUp || dir == kDirDown;
  const int a = vertical ? kDirLeft : kDirUp;
  const int b = vertical ? kDirRight : kDirDown;
  return secondWalk ? Sides{b, a} : Sides{a, b};
}

bool IsVertical(int dir) { return dir == kDirUp || dir == kDirDown; }

// The sign of the seed's sideways offset when the first walk's path was
// chosen, by the cut's first direction (rows) and last direction (columns),
// both in direction order up, down, right, left.
constexpr int kSeedSide[4][4] = {
    {-1, +1, -1, +1},  // up: column offset
    {+1, -1, +1, -1},  // down: column offset
    {-1, +1, -1, +1},  // right: row offset
    {+1, -1, +1, -1},  // left: row offset
};

bool IsDirection(int dir) { return dir >= kDirUp && dir <= kDirLeft; }

// The cell diagonally beside the cut's first step, on the chosen side.
Cell SeedOf(Cell start, int cutStartDir, int lastCutDir, bool choseA) {
  const int side = kSeedSide[cutStartDir - kDirUp][lastCutDir - kDirUp] * (choseA ? 1 : -1);
  Cell seed = StepCell(start, cutStartDir);
  if (IsVertical(cutStartDir)) {
    seed.x += side;
  } else {
    seed.y += side;
  }
  return seed;
}

// Sorts and removes repeats; returns the number of values left.
int SortUnique(int* values, int count) {
  std::sort(values, values + count);
  return static_cast<int>(std::unique(values, values + count) - values);
}

// The first index from 1 whose value exceeds `v`, or -1.
int FirstAbove(const int* values, int count, int v) {
  const int* it = std::upper_bound(values + 1, values + count, v);
  return it == values + count ? -1 : static_cast<int>(it - values);
}

void MarkBlocks(CaptureField& field, int bx, int firstRow, int lastRow) {
  if (bx < 0 || bx >= kBlockColumns) return;
  const int first = std::max(0, BlockRowOf(firstRow));
  const int last = std::min(kBlockRows - 1, BlockRowOf(lastRow));
  for (int by = first; by <= last; ++by) {
    int& block = field.Block(bx, by);
    if (block == kBlockUnclaimed) block = kBlockJustClaimed;
  }
}

// Claims rows first..last of column x except the cut cells in them, and
// marks the blocks of what it claimed.
void ClaimRun(CaptureField& field, int x, int first, int last) {
  uint8_t* column = field.Column(x);
  const int bx = BlockColumnOf(x);
  int y = first;
  while (y <= last) {
    const void* cut = std::memchr(column + y, kCellCut, static_cast<size_t>(last - y + 1));
    const int end = cut ? static_cast<int>(static_cast<const uint8_t*>(cut) - column) : last + 1;
    if (end > y) {
      std::memset(column + y, kCellClaimed, static_cast<size_t>(end - y));
      MarkBlocks(field, bx, y, end - 1);
    }
    y = end + 1;
  }
}

// Claims rows first..last of columns x0..x1, which lie strictly inside one
// compressed column where only the run's two end cells can be cut (the
// boundary crosses there; nothing else in it is border or cut). The blocks
// are marked once per block column.
void ClaimInteriorRun(CaptureField& field, int x0, int x1, int first, int last) {
  int markedColumn = -1;
  int markedFirst = 0;
  int markedLast = 0;
  for (int x = x0; x <= x1; ++x) {
    uint8_t* column = field.Column(x);
    const int a = first + (column[first] == kCellCut);
    const int b = last - (column[last] == kCellCut);
    if (b < a) continue;
    std::memset(column + a, kCellClaimed, static_cast<size_t>(b - a + 1));
    const int bx = BlockColumnOf(x);
    if (bx == markedColumn && a == markedFirst && b == markedLast) continue;
    MarkBlocks(field, bx, a, b);
    markedColumn = bx;
    markedFirst = a;
    markedLast = b;
  }
}

// Claims the straight line between two corners of a walk, both ends
// included (an L through `a`'s row if they ever differ in both).
void ClaimSegment(CaptureField& field, Cell a, Cell b) {
  for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) field.Set(x, a.y, kCellClaimed);
  for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) field.Set(b.x, y, kCellClaimed);
}

// Every cut cell becomes border. They all lie on the trail's lines, so only
// those are looked at; the trail's cells that are not cut stay as they are.
void CutToBorder(CaptureField& field, const CutTrail& trail) {
  for (int k = 0; k + 1 < trail.count; ++k) {
    const Cell a = trail.points[static_cast<size_t>(k)];
    const Cell b = trail.points[static_cast<size_t>(k + 1)];
    for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
      for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
        if (field.At(x, y) == kCellCut) field.Set(x, y, kCellBorder);
      }
    }
  }
}

// Border and cut cells among rows first..last of column x, eight at a time:
// a byte is one of them when it is 2 or 3, i.e. equal to 2 without its low
// bit.
int CountWalls(const CaptureField& field, int x, int first, int last) {
  const uint8_t* p = field.Column(x) + first;
  size_t count = static_cast<size_t>(last - first + 1);
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  int n = 0;
  for (; count >= 8; count -= 8, p += 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    const uint64_t y = (v & ~kOnes) ^ (2 * kOnes);
    // High bit of each byte set where y's byte is not zero (no carries).
    const uint64_t nonZero = (((y & kLow7) + kLow7) | y) & ~kLow7;
    // Sum of the bytes' flags, by multiplication (no popcount instruction
    // on the base target).
    n += 8 - static_cast<int>(((nonZero >> 7) * kOnes) >> 56);
  }
  for (; count > 0; --count, ++p) n += static_cast<uint8_t>(*p - kCellBorder) < 2;
  return n;
}

// The first index from `from` whose bit is `set` in the mask, or `limit`.
int NextBit(const uint64_t* mask, int words, int from, bool set) {
  const int limit = words * 64;
  while (from < limit) {
    const int w = from / 64;
    uint64_t bits = set ? mask[w] : ~mask[w];
    bits &= ~uint64_t{0} << (from % 64);
    if (bits) return w * 64 + __builtin_ctzll(bits);
    from = (w + 1) * 64;
  }
  return limit;
}

const char* WalkFailure(WalkResult r) {
  switch (r) {
    case WalkResult::kStepBound:
      return "the border walk did not come back to the cut's start within the bound";
    case WalkResult::kDeadEnd: return "the border walk came to a dead end";
    case WalkResult::kTooManyCorners: return "the border walk has too many corners";
    case WalkResult::kReachedStart: break;
  }
  return "";
}

}  // namespace

CaptureSolver::CaptureSolver() { MakeBuffers(); }

void CaptureSolver::MakeBuffers() {
  if (!pathA.empty()) return;
  pathA.resize(kPathCapacity);
  pathB.resize(kPathCapacity);
  xs.resize(kPolygonCapacity);
  ys.resize(kPolygonCapacity);
  fillState.resize(kFieldCells);
  fillStack.resize(kFieldCells);
  crossings.resize(kFieldColumns);
  inside.resize(kFieldColumns);
  boundaryMarks.resize((kFieldCells + 63) / 64);
  boundaryList.resize(kFieldCells);
}

WalkResult CaptureSolver::Walk(const CaptureField& field, Cell from, Cell to, int dir,
                               bool secondWalk, PathCorner* path, int& count, int& length) {
  count = 0;
  length = 0;
  path[count++] = {from, dir};
  Cell c = from;
  int d = dir;
  while (!(path[count - 1].cell == to)) {
    path[count - 1].dir = d;
    // Straight on while the border goes on. The cut's start holds the cut's
    // value, so it is reached only by the explicit steps below.
    while (!(c == to)) {
      const Cell next = StepCell(c, d);
      if (field.At(next) != kCellBorder) break;
      c = next;
      if (++length > kWalkStepBound) return WalkResult::kStepBound;
    }
    if (!(c == to)) {
      const Sides s = SidesOf(d, secondWalk);
      const Cell first = StepCell(c, s.first);
      const Cell second = StepCell(c, s.second);
      if (field.At(first) == kCellBorder) {
        d = s.first;
      } else if (field.At(second) == kCellBorder) {
        d = s.second;
      } else if (StepCell(c, d) == to) {
        c = to;
        ++length;
      } else if (first == to) {
        c = to;
        d = s.first;
        ++length;
      } else if (second == to) {
        c = to;
        d = s.second;
        ++length;
      } else {
        // Looking again would see the same cells: it would never end.
        return WalkResult::kDeadEnd;
      }
    }
    if (count >= kPathCapacity) return WalkResult::kTooManyCorners;
    path[count++] = {c, d};
  }
  return WalkResult::kReachedStart;
}

bool CaptureSolver::ChooseSide(const CaptureField& field, const CutTrail& trail, int lastCutDir) {
  sideChosen = false;
  if (trail.count < 2 || !IsDirection(lastCutDir)) {
    LogAt(kLogFailure, "capture: the cut has no end to walk from", "ChooseSide", 0);
    return false;
  }
  const Cell end = trail.End();
  const Cell start = trail.Start();
  int dirA = lastCutDir;
  int dirB = lastCutDir;
  // The cut ran into a border straight on: the walks go off to either side.
  if (field.At(StepCell(end, lastCutDir)) == kCellBorder) {
    dirA = IsVertical(lastCutDir) ? kDirLeft : kDirUp;
    dirB = IsVertical(lastCutDir) ? kDirRight : kDirDown;
  }
  const WalkResult a = Walk(field, end, start, dirA, false, pathA.data(), pathACount, lengthA);
  const WalkResult b = Walk(field, end, start, dirB, true, pathB.data(), pathBCount, lengthB);
  for (const WalkResult r : {a, b}) {
    if (r != WalkResult::kReachedStart) {
      LogAt(kLogFailure,
            std::string("capture cancelled: ") + WalkFailure(r) + " (from " +
                std::to_string(end.x) + ", " + std::to_string(end.y) + " to " +
                std::to_string(start.x) + ", " + std::to_string(start.y) + ")",
            "ChooseSide", 0);
      return false;
    }
  }
  choseA = !(lengthB <= lengthA);
  sideChosen = true;
  return true;
}

int CaptureSolver::FloodFrom(const CaptureField& field, int seedI, int seedJ) {
  const int w = nx - 1;
  const int h = ny - 1;
  int top = 0;
  int filled = 1;
  fillState[static_cast<size_t>(seedJ * w + seedI)] = 1;
  fillStack[static_cast<size_t>(top++)] = seedJ * w + seedI;
  // Each neighbour is tested once, at the middle of the edge it shares with
  // a filled cell: a border or cut cell there walls it off for good.
  const auto visit = [&](int i, int j, int testX, int testY) {
    uint8_t& state = fillState[static_cast<size_t>(j * w + i)];
    if (state != 0) return;
    const uint8_t v = field.At(testX, testY);
    if (v == kCellBorder || v == kCellCut) {
      state = 2;
    } else {
      state = 1;
      ++filled;
      fillStack[static_cast<size_t>(top++)] = j * w + i;
    }
  };
  while (top > 0) {
    const int cell = fillStack[static_cast<size_t>(--top)];
    const int i = cell % w;
    const int j = cell / w;
    const int midX = (xs[static_cast<size_t>(i)] + xs[static_cast<size_t>(i + 1)]) / 2;
    const int midY = (ys[static_cast<size_t>(j)] + ys[static_cast<size_t>(j + 1)]) / 2;
    if (j > 0) visit(i, j - 1, midX, ys[static_cast<size_t>(j)]);
    if (j + 1 < h) visit(i, j + 1, midX, ys[static_cast<size_t>(j + 1)]);
    if (i > 0) visit(i - 1, j, xs[static_cast<size_t>(i)], midY);
    if (i + 1 < w) visit(i + 1, j, xs[static_cast<size_t>(i + 1)], midY);
  }
  return filled;
}

ClaimedRect CaptureSolver::RectOf(int i, int j) const {
  return {xs[static_cast<size_t>(i)], ys[static_cast<size_t>(j)], xs[static_cast<size_t>(i + 1)],
          ys[static_cast<size_t>(j + 1)]};
}

// Both reports walk back from the last compressed cell and stop once the
// report is full, so they cost little beside the fill itself.
void CaptureSolver::ReportFloodRects(int filled) {
  const int w = nx - 1;
  const int h = ny - 1;
  claimedRects = filled;
  reportedCount = 0;
  for (int i = w - 1; i >= 0 && reportedCount < kReportedRects; --i) {
    for (int j = h - 1; j >= 0 && reportedCount < kReportedRects; --j) {
      if (fillState[static_cast<size_t>(j * w + i)] == 1) {
        reportedRects[static_cast<size_t>(reportedCount++)] = RectOf(i, j);
      }
    }
  }
  std::reverse(reportedRects.begin(), reportedRects.begin() + reportedCount);
}

void CaptureSolver::ReportParityRects() {
  const int w = nx - 1;
  const int h = ny - 1;
  // Rows at or past h are never inside (the crossings there close every
  // column), so the masks count the rectangles as they stand.
  const int words = (h + 63) / 64;
  claimedRects = 0;
  for (int i = 0; i < w; ++i) {
    const ColumnMask& mask = inside[static_cast<size_t>(i)];
    for (int k = 0; k < words; ++k) {
      const uint64_t word = mask[static_cast<size_t>(k)];
      if (word != 0) claimedRects += __builtin_popcountll(word);
    }
  }
  reportedCount = 0;
  for (int i = w - 1; i >= 0 && reportedCount < kReportedRects; --i) {
    const ColumnMask& mask = inside[static_cast<size_t>(i)];
    for (int k = (h - 1) / 64; k >= 0 && reportedCount < kReportedRects; --k) {
      uint64_t bits = mask[static_cast<size_t>(k)];
      while (bits != 0 && reportedCount < kReportedRects) {
        const int bit = 63 - __builtin_clzll(bits);
        bits &= ~(uint64_t{1} << bit);
        const int j = 64 * k + bit;
        if (j < h) reportedRects[static_cast<size_t>(reportedCount++)] = RectOf(i, j);
      }
    }
  }
  std::reverse(reportedRects.begin(), reportedRects.begin() + reportedCount);
}

void CaptureSolver::BuildRuns(int left, int right) {
  const int w = nx - 1;
  const int h = ny - 1;
  runCount = 0;
  int j = 0;
  while (j < h) {
    const auto filled = [&](int jj) {
      return fillState[static_cast<size_t>(jj * w + left)] == 1 ||
             fillState[static_cast<size_t>(jj * w + right)] == 1;
    };
    if (!filled(j)) {
      ++j;
      continue;
    }
    const int first = j;
    while (j < h && filled(j)) ++j;
    // Filled cells one above the other share their edge row: one run.
    runFirst[static_cast<size_t>(runCount)] = ys[static_cast<size_t>(first)];
    runLast[static_cast<size_t>(runCount)] = ys[static_cast<size_t>(j)];
    ++runCount;
  }
}

void CaptureSolver::ClaimFilledCells(CaptureField& field) {
  // Filled rectangles include their edges, so neighbours share a column or
  // a row. Going column by column with the runs of filled rows merged, each
  // grid cell is written once however many rectangles touch it.
  const int w = nx - 1;
  for (int i = 0; i <= w; ++i) {
    const int x0 = xs[static_cast<size_t>(i)];
    // The edge column at xs[i] belongs to the rectangles on both sides.
    BuildRuns(std::max(i - 1, 0), std::min(i, w - 1));
    for (int r = 0; r < runCount; ++r) {
      ClaimRun(field, x0, runFirst[static_cast<size_t>(r)], runLast[static_cast<size_t>(r)]);
    }
    if (i == w) break;
    const int x1 = xs[static_cast<size_t>(i + 1)];
    if (x1 - x0 < 2) continue;
    BuildRuns(i, i);
    for (int x = x0 + 1; x < x1; ++x) {
      for (int r = 0; r < runCount; ++r) {
        ClaimRun(field, x, runFirst[static_cast<size_t>(r)], runLast[static_cast<size_t>(r)]);
      }
    }
  }
}

int CaptureSolver::FillCapture(CaptureField& field, const CutTrail& trail, int cutStartDir,
                               int lastCutDir) {
  if (!sideChosen || trail.count < 2 || !IsDirection(cutStartDir) || !IsDirection(lastCutDir)) {
    LogAt(kLogFailure, "capture: no side was chosen for this cut", "FillCapture", 0);
    return -1;
  }
  sideChosen = false;
  const PathCorner* path = ChosenPath();
  const int corners = ChosenCount();
  const Cell start = trail.Start();
  const Cell end = trail.End();
  seed = SeedOf(start, cutStartDir, lastCutDir, choseA);
  claimedRects = 0;
  reportedCount = 0;

  // The polygon: the chosen path without its last corner (the cut's start),
  // then the cut's corners after its start.
  int n = 0;
  for (int k = 0; k + 1 < corners; ++k) {
    xs[static_cast<size_t>(n)] = path[k].cell.x;
    ys[static_cast<size_t>(n)] = path[k].cell.y;
    ++n;
  }
  for (int k = 1; k < trail.count; ++k) {
    xs[static_cast<size_t>(n)] = trail.points[static_cast<size_t>(k)].x;
    ys[static_cast<size_t>(n)] = trail.points[static_cast<size_t>(k)].y;
    ++n;
  }
  CompressCoordinates(n);

  const int i = nx >= 2 ? FirstAbove(xs.data(), nx, seed.x) : -1;
  const int j = ny >= 2 ? FirstAbove(ys.data(), ny, seed.y) : -1;
  if (i < 0 || j < 0) {
    // Nothing to fill: leave the old border standing and only make the cut
    // a wall, which keeps the border whole.
    LogAt(kLogFailure, "capture: the fill's seed lies outside the enclosed part", "FillCapture", 0);
  } else {
    if (FillByParity(field, trail, i - 1, j - 1)) {
      ReportParityRects();
    } else {
      std::fill_n(fillState.begin(), (nx - 1) * (ny - 1), uint8_t{0});
      const int filled = FloodFrom(field, i - 1, j - 1);
      ClaimFilledCells(field);
      ReportFloodRects(filled);
    }
    for (int k = 0; k + 1 < corners; ++k) ClaimSegment(field, path[k].cell, path[k + 1].cell);
    field.Set(end, kCellBorder);
    field.Set(start, kCellBorder);
  }
  CutToBorder(field, trail);
  nx = 0;
  ny = 0;

  int claimed = 0;
  for (int k = 0; k < kBlockCount; ++k) {
    int& block = field.blockGrid[static_cast<size_t>(k)];
    if (block != kBlockJustClaimed) continue;
    block = kBlockClaimed;
    claimedBlocks[static_cast<size_t>(claimed++)] = k;
  }
  return claimed;
}

void CaptureSolver::CompressCoordinates(int count) {
  // Coordinates on the grid are sorted by marking them in the index tables;
  // anything else takes the general sort.
  xIndex.fill(-1);
  yIndex.fill(-1);
  bool onGrid = true;
  for (int k = 0; k < count && onGrid; ++k) {
    onGrid = CaptureField::Inside(xs[static_cast<size_t>(k)], ys[static_cast<size_t>(k)]);
  }
  if (!onGrid) {
    nx = SortUnique(xs.data(), count);
    ny = SortUnique(ys.data(), count);
    return;  // the index tables stay empty: the parity fill is not tried
  }
  for (int k = 0; k < count; ++k) {
    xIndex[static_cast<size_t>(xs[static_cast<size_t>(k)])] = 0;
    yIndex[static_cast<size_t>(ys[static_cast<size_t>(k)])] = 0;
  }
  nx = 0;
  for (int x = 0; x < kFieldColumns; ++x) {
    if (xIndex[static_cast<size_t>(x)] < 0) continue;
    xIndex[static_cast<size_t>(x)] = nx;
    xs[static_cast<size_t>(nx++)] = x;
  }
  ny = 0;
  for (int y = 0; y < kFieldRows; ++y) {
    if (yIndex[static_cast<size_t>(y)] < 0) continue;
    yIndex[static_cast<size_t>(y)] = ny;
    ys[static_cast<size_t>(ny++)] = y;
  }
}

bool CaptureSolver::TraceSegment(const CaptureField& field, Cell a, Cell b) {
  if (a == b) return true;
  if (a.x != b.x && a.y != b.y) return false;
  if (!CaptureField::Inside(a.x, a.y) || !CaptureField::Inside(b.x, b.y)) return false;
  const int ia = xIndex[static_cast<size_t>(a.x)];
  const int ib = xIndex[static_cast<size_t>(b.x)];
  const int ja = yIndex[static_cast<size_t>(a.y)];
  const int jb = yIndex[static_cast<size_t>(b.y)];
  if (ia < 0 || ib < 0 || ja < 0 || jb < 0) return false;
  if (a.y == b.y) {
    // A horizontal piece crosses the compressed columns between its ends.
    const uint64_t bit = uint64_t{1} << (ja % 64);
    for (int i = std::min(ia, ib); i < std::max(ia, ib); ++i) {
      crossings[static_cast<size_t>(i)][static_cast<size_t>(ja / 64)] ^= bit;
    }
  }
  // Cells one step apart along the segment, as grid indices.
  const int step = a.x == b.x ? (b.y < a.y ? -1 : 1) : (b.x > a.x ? kFieldRows : -kFieldRows);
  const int last = CaptureField::IndexOf(b.x, b.y);
  for (int index = CaptureField::IndexOf(a.x, a.y); index != last;) {
    index += step;
    uint64_t& word = boundaryMarks[static_cast<size_t>(index / 64)];
    const uint64_t bit = uint64_t{1} << (index % 64);
    // A cell met twice: the line touches itself.
    if (word & bit) return false;
    word |= bit;
    boundaryList[static_cast<size_t>(boundaryCells++)] = index;
    const uint8_t v = field.cells[static_cast<size_t>(index)];
    if (v != kCellBorder && v != kCellCut) return false;
  }
  return true;
}

bool CaptureSolver::TraceBoundary(const CaptureField& field, const CutTrail& trail) {
  const PathCorner* path = ChosenPath();
  const int corners = ChosenCount();
  if (!(path[corners - 1].cell == trail.Start()) || !(trail.End() == path[0].cell)) return false;
  for (int k = 0; k + 1 < corners; ++k) {
    if (!TraceSegment(field, path[k].cell, path[k + 1].cell)) return false;
  }
  for (int k = 0; k + 1 < trail.count; ++k) {
    if (!TraceSegment(field, trail.points[static_cast<size_t>(k)],
                      trail.points[static_cast<size_t>(k + 1)])) {
      return false;
    }
  }
  return true;
}

void CaptureSolver::ClearBoundaryMarks() {
  for (int k = 0; k < boundaryCells; ++k) {
    boundaryMarks[static_cast<size_t>(boundaryList[static_cast<size_t>(k)] / 64)] = 0;
  }
  boundaryCells = 0;
}

void CaptureSolver::BuildMaskRuns(int left, int right) {
  const ColumnMask& a = inside[static_cast<size_t>(left)];
  const ColumnMask& b = inside[static_cast<size_t>(right)];
  ColumnMask m;
  for (int w = 0; w < kMaskWords; ++w)
    m[static_cast<size_t>(w)] = a[static_cast<size_t>(w)] | b[static_cast<size_t>(w)];
  runCount = 0;
  const int limit = kMaskWords * 64;
  for (int j = NextBit(m.data(), kMaskWords, 0, true); j < limit;) {
    const int end = NextBit(m.data(), kMaskWords, j, false);
    runFirst[static_cast<size_t>(runCount)] = ys[static_cast<size_t>(j)];
    runLast[static_cast<size_t>(runCount)] = ys[static_cast<size_t>(end)];
    ++runCount;
    j = NextBit(m.data(), kMaskWords, end, true);
  }
}

// The flood claims exactly the compressed cells inside the polygon when:
// the boundary is a simple closed line along the compressed lines, all of
// it border or cut (so every edge the flood would cross out of the inside
// tests as a wall); no compressed cell is one cell wide or high (so the
// test cell of an edge between two inside cells lies off the boundary);
// and no other border or cut cell lies in the claimed area (so those tests
// are open). The inside of a simple polygon is connected, hence reached
// from the seed's cell once that is inside.
bool CaptureSolver::FillByParity(CaptureField& field, const CutTrail& trail, int seedI, int seedJ) {
  const int w = nx - 1;
  const int h = ny - 1;
  if (xIndex[static_cast<size_t>(xs[0])] != 0) return false;  // coordinates off the grid
  for (int k = 0; k < w; ++k) {
    if (xs[static_cast<size_t>(k + 1)] - xs[static_cast<size_t>(k)] < 2) return false;
  }
  for (int k = 0; k < h; ++k) {
    if (ys[static_cast<size_t>(k + 1)] - ys[static_cast<size_t>(k)] < 2) return false;
  }
  std::fill_n(crossings.begin(), w, ColumnMask{});
  const bool traced = TraceBoundary(field, trail);
  const int traceLength = boundaryCells;
  ClearBoundaryMarks();
  if (!traced) return false;

  // Inside: an odd number of crossings at or above the cell's top row.
  for (int i = 0; i < w; ++i) {
    uint64_t carry = 0;
    for (int k = 0; k < kMaskWords; ++k) {
      uint64_t x = crossings[static_cast<size_t>(i)][static_cast<size_t>(k)];
      for (int s = 1; s < 64; s *= 2) x ^= x << s;
      x ^= carry;
      carry = (x >> 63) ? ~uint64_t{0} : 0;
      inside[static_cast<size_t>(i)][static_cast<size_t>(k)] = x;
    }
    if (carry) return false;  // not closed
  }
  if (!((inside[static_cast<size_t>(seedI)][static_cast<size_t>(seedJ / 64)] >> (seedJ % 64)) &
        1)) {
    return false;
  }

  // Every border and cut cell of the area to claim must be the boundary's.
  int walls = 0;
  for (int i = 0; i <= w; ++i) {
    const int x0 = xs[static_cast<size_t>(i)];
    BuildMaskRuns(std::max(i - 1, 0), std::min(i, w - 1));
    for (int r = 0; r < runCount; ++r) {
      walls +=
          CountWalls(field, x0, runFirst[static_cast<size_t>(r)], runLast[static_cast<size_t>(r)]);
    }
    if (i == w) break;
    const int x1 = xs[static_cast<size_t>(i + 1)];
    BuildMaskRuns(i, i);
    for (int x = x0 + 1; x < x1; ++x) {
      for (int r = 0; r < runCount; ++r) {
        walls +=
            CountWalls(field, x, runFirst[static_cast<size_t>(r)], runLast[static_cast<size_t>(r)]);
      }
    }
  }
  if (walls != traceLength) return false;

  for (int i = 0; i <= w; ++i) {
    const int x0 = xs[static_cast<size_t>(i)];
    BuildMaskRuns(std::max(i - 1, 0), std::min(i, w - 1));
    for (int r = 0; r < runCount; ++r) {
      ClaimRun(field, x0, runFirst[static_cast<size_t>(r)], runLast[static_cast<size_t>(r)]);
    }
    if (i == w) break;
    const int x1 = xs[static_cast<size_t>(i + 1)];
    BuildMaskRuns(i, i);
    for (int r = 0; r < runCount; ++r) {
      ClaimInteriorRun(field, x0 + 1, x1 - 1, runFirst[static_cast<size_t>(r)],
                       runLast[static_cast<size_t>(r)]);
    }
  }
  return true;
}
