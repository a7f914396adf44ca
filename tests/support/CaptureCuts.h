// Closed cuts drawn straight into a grid, as the marker leaves them when it
// reaches the border again: every cell on the lines through the corner
// points is cut, and the trail holds the points. For the capture tests and
// the capture benchmark.
#pragma once

#include <cstdlib>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureSolver.h"

namespace testsupport {

inline int DirectionBetween(Cell a, Cell b) {
  if (a.x == b.x) return b.y < a.y ? kDirUp : kDirDown;
  return b.x > a.x ? kDirRight : kDirLeft;
}

struct DrawnCut {
  int cutStartDir = 0;
  int lastCutDir = 0;
};

// `points` runs from the cut's start on the border to its end on the border,
// each line straight.
inline DrawnCut DrawCut(CaptureField& field, CutTrail& trail, const std::vector<Cell>& points) {
  trail.Clear();
  for (size_t k = 0; k < points.size(); ++k) {
    trail.Append(points[k]);
    if (k + 1 == points.size()) break;
    const int dir = DirectionBetween(points[k], points[k + 1]);
    for (Cell c = points[k]; !(c == points[k + 1]); c = StepCell(c, dir)) field.Set(c, kCellCut);
  }
  field.Set(points.back(), kCellCut);
  return {DirectionBetween(points[0], points[1]),
          DirectionBetween(points[points.size() - 2], points.back())};
}

// A staircase from (startX, 33) on the top border down to the bottom
// border: two cells down, then `rights[k % n]` cells right, over and over.
inline std::vector<Cell> StaircaseCut(int startX, const std::vector<int>& rights) {
  std::vector<Cell> points{{startX, kBorderTop}};
  Cell c{startX, kBorderTop};
  for (size_t k = 0;; ++k) {
    c.y += 2;
    points.push_back(c);
    if (c.y == kBorderBottom) break;
    c.x += rights[k % rights.size()];
    points.push_back(c);
  }
  return points;
}

}  // namespace testsupport
