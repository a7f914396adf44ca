// The playfield as the test bots read it: the marker's places on the border
// and the ways between them, and pockets, the short cuts from the border
// round a spot of the open area. Only what a player sees on the screen:
// the grid's colours and the items.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureMarker.h"
#include "capture/StageFile.h"

namespace testsupport {

inline Cell DirVector(int dir) {
  switch (dir) {
    case kDirUp: return {0, -1};
    case kDirDown: return {0, 1};
    case kDirRight: return {1, 0};
    case kDirLeft: return {-1, 0};
    default: return {0, 0};
  }
}

inline int OppositeDir(int dir) {
  switch (dir) {
    case kDirUp: return kDirDown;
    case kDirDown: return kDirUp;
    case kDirRight: return kDirLeft;
    case kDirLeft: return kDirRight;
    default: return 0;
  }
}

inline bool Vertical(int dir) { return dir == kDirUp || dir == kDirDown; }

inline int Chebyshev(Cell a, Cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// The marker stands on odd cells only.
inline int OddAtMost(int v) { return (v % 2 != 0) ? v : v - 1; }
inline int OddAtLeast(int v) { return (v % 2 != 0) ? v : v + 1; }

// A border place the marker can stand on: an odd cell of the border.
inline bool IsBorderNode(const CaptureField& f, Cell c) {
  return c.x % 2 != 0 && c.y % 2 != 0 && f.At(c) == kCellBorder;
}

// From that place one step along the border in `dir`: the cell between and
// the one beyond are both border.
inline bool BorderStep(const CaptureField& f, Cell c, int dir) {
  return f.At(StepCell(c, dir, 1)) == kCellBorder && f.At(StepCell(c, dir, 2)) == kCellBorder;
}

// Distances along the border from one place to every other, in marker
// steps, and the first step of a shortest way there.
class BorderWays {
 public:
  static constexpr int kUnreached = -1;

  void From(const CaptureField& f, Cell start) {
    dist_.fill(kUnreached);
    firstDir_.fill(0);
    nodes_ = 0;
    for (int x = 1; x < kFieldColumns; x += 2) {
      for (int y = 1; y < kFieldRows; y += 2) nodes_ += IsBorderNode(f, {x, y});
    }
    if (!IsBorderNode(f, start)) return;
    std::deque<Cell> queue{start};
    dist_[Index(start)] = 0;
    while (!queue.empty()) {
      const Cell c = queue.front();
      queue.pop_front();
      for (const int dir : {kDirUp, kDirDown, kDirRight, kDirLeft}) {
        if (!BorderStep(f, c, dir)) continue;
        const Cell n = StepCell(c, dir, 2);
        if (dist_[Index(n)] != kUnreached) continue;
        dist_[Index(n)] = dist_[Index(c)] + 1;
        firstDir_[Index(n)] = c == start ? dir : firstDir_[Index(c)];
        queue.push_back(n);
      }
    }
  }
  int Distance(Cell c) const {
    return CaptureField::Inside(c.x, c.y) && c.x % 2 != 0 && c.y % 2 != 0 ? dist_[Index(c)]
                                                                          : kUnreached;
  }
  // The first step from the start towards `c`; 0 at the start or when
  // unreachable.
  int FirstStep(Cell c) const { return Distance(c) > 0 ? firstDir_[Index(c)] : 0; }
  // Every border place, the length of the border's loop in steps.
  int Nodes() const { return nodes_; }

 private:
  static size_t Index(Cell c) {
    return static_cast<size_t>((c.x / 2) * (kFieldRows / 2) + c.y / 2);
  }
  std::array<int, (kFieldColumns / 2) * (kFieldRows / 2)> dist_{};
  std::array<int, (kFieldColumns / 2) * (kFieldRows / 2)> firstDir_{};
  int nodes_ = 0;
};

// A cut that leaves the border at `start`, runs `legs` (a direction and how
// far along its axis to go: a column for left and right, a row for up and
// down) and closes on the border again. The last leg has no end: it runs on
// until the border.
struct CutLeg {
  int dir = 0;
  int until = 0;
};

struct CutPlan {
  Cell start;
  std::array<CutLeg, 3> legs{};
  std::vector<Cell> path;  // the marker's places after each step; the last on the border
  Cell end;                // where it closes
  int area = 0;            // cells the pocket takes, about

  int Steps() const { return static_cast<int>(path.size()); }
};

// Whether the leg at `leg` is done once the marker stands at `c`.
inline bool LegDone(const CutLeg& leg, Cell c) {
  switch (leg.dir) {
    case kDirUp: return c.y <= leg.until;
    case kDirDown: return c.y >= leg.until;
    case kDirRight: return c.x >= leg.until;
    case kDirLeft: return c.x <= leg.until;
    default: return true;
  }
}

// From `from` in `dir` through open cells to the first cell that is not
// open; nullopt when that is no border place (claimed ground or a cut).
inline std::optional<Cell> CastToBorder(const CaptureField& f, Cell from, int dir) {
  Cell c = from;
  for (int n = 0; n < kFieldColumns; ++n) {
    c = StepCell(c, dir, 1);
    const uint8_t v = f.At(c);
    if (v == kCellOpen) continue;
    if (v == kCellBorder && IsBorderNode(f, c)) return c;
    return std::nullopt;
  }
  return std::nullopt;
}

// Every cell from `a` to `b` (a straight line, both ends) is open.
inline bool LineOpen(const CaptureField& f, Cell a, Cell b) {
  const int dx = b.x == a.x ? 0 : (b.x > a.x ? 1 : -1);
  const int dy = b.y == a.y ? 0 : (b.y > a.y ? 1 : -1);
  for (Cell c = a;; c = {c.x + dx, c.y + dy}) {
    if (f.At(c) != kCellOpen) return false;
    if (c == b) return true;
  }
}

// The pocket hanging from the border on `side` (the way from the spot to
// that border), between the lines `lo` and `hi` across that way, reaching
// `depth` away from the border (a row for up and down, a column for left and
// right). Checked against the grid and the items that stop cuts, and
// against the claim going to the other side: the pocket's own stretch of
// border must be the shorter way round. nullopt when it cannot be cut.
inline std::optional<CutPlan> PlanPocket(const CaptureField& f, std::span<const ItemSlot> items,
                                         int side, int lo, int hi, int depth) {
  const bool vertical = Vertical(side);
  const auto at = [vertical](int across, int along) {
    return vertical ? Cell{across, along} : Cell{along, across};
  };
  const Cell a0 = at(lo, depth);
  const Cell b0 = at(hi, depth);
  if (lo >= hi || !CaptureField::Inside(a0.x, a0.y) || !CaptureField::Inside(b0.x, b0.y)) {
    return std::nullopt;
  }
  if (!LineOpen(f, a0, b0)) return std::nullopt;
  const std::optional<Cell> s = CastToBorder(f, a0, side);
  const std::optional<Cell> e = CastToBorder(f, b0, side);
  if (!s || !e) return std::nullopt;
  const int inward = OppositeDir(side);
  const int acrossDir = vertical ? kDirRight : kDirDown;
  CutPlan plan;
  plan.start = *s;
  plan.end = *e;
  plan.legs = {CutLeg{inward, depth}, CutLeg{acrossDir, hi}, CutLeg{side, 0}};
  // Walk it as the marker would, two cells a step.
  Cell c = plan.start;
  size_t leg = 0;
  for (int guard = 0; guard < 2000; ++guard) {
    while (leg < 2 && LegDone(plan.legs[leg], c)) ++leg;
    const int dir = plan.legs[leg].dir;
    const Cell ahead = StepCell(c, dir, kMarkerStride);
    const uint8_t v = f.At(ahead);
    if (v == kCellBorder && leg == 2) {
      plan.path.push_back(ahead);
      break;
    }
    if (v != kCellOpen || f.At(StepCell(c, dir, 1)) != kCellOpen) return std::nullopt;
    if (StepBlocked(c, dir, items)) return std::nullopt;
    c = ahead;
    plan.path.push_back(c);
  }
  if (plan.path.empty() || !(plan.path.back() == plan.end)) return std::nullopt;

  // The pocket's stretch of border between the cut's ends, kept within the
  // pocket's width, against the whole loop.
  BorderWays inside;
  inside.From(f, plan.start);
  const int way = inside.Distance(plan.end);
  if (way <= 0 || way * 2 + 8 >= inside.Nodes()) return std::nullopt;
  // The shortest way must stay between the cut's two legs, or it is the
  // other side that is short.
  Cell walk = plan.end;
  for (int guard = 0; guard < way + 2 && !(walk == plan.start); ++guard) {
    const int across = vertical ? walk.x : walk.y;
    if (across < lo || across > hi) return std::nullopt;
    // Step back towards the start: to the neighbour one nearer.
    bool moved = false;
    for (const int dir : {kDirUp, kDirDown, kDirRight, kDirLeft}) {
      if (!BorderStep(f, walk, dir)) continue;
      const Cell n = StepCell(walk, dir, 2);
      if (inside.Distance(n) == inside.Distance(walk) - 1) {
        walk = n;
        moved = true;
        break;
      }
    }
    if (!moved) return std::nullopt;
  }
  const int borderAlong = vertical ? plan.start.y : plan.start.x;
  plan.area = (hi - lo) * std::abs(depth - borderAlong);
  return plan;
}

// The pocket round `spot` from the border on `side`, `margin` cells clear of
// it on every side.
inline std::optional<CutPlan> PocketAround(const CaptureField& f, std::span<const ItemSlot> items,
                                           Cell spot, int side, int margin) {
  const bool vertical = Vertical(side);
  const int across = vertical ? spot.x : spot.y;
  const int along = vertical ? spot.y : spot.x;
  const int lo = OddAtMost(across - margin);
  const int hi = OddAtLeast(across + margin);
  // Deeper than the spot, away from the border.
  const int depth =
      (side == kDirUp || side == kDirLeft) ? OddAtLeast(along + margin) : OddAtMost(along - margin);
  return PlanPocket(f, items, side, lo, hi, depth);
}

// How far the open ground reaches from `spot` towards `side` before the
// border: the depth of the shortest pocket round it.
inline int OpenReach(const CaptureField& f, Cell spot, int side) {
  int n = 0;
  for (Cell c = spot; f.At(c) == kCellOpen && n < kFieldColumns; c = StepCell(c, side, 1)) ++n;
  return n;
}

// Open cells of the field.
inline int OpenCells(const CaptureField& f) {
  return static_cast<int>(std::count(f.cells.begin(), f.cells.end(), kCellOpen));
}

}  // namespace testsupport
