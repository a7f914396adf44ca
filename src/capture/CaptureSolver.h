// Area capture as grid arithmetic: which side of a closed cut is claimed
// (`ChooseSide`, two walks along the border) and the claim itself
// (`FillCapture`, a flood fill over the grid compressed to the polygon's
// coordinates, then the block count). Every table is sized once, in the
// constructor; a capture allocates nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/CaptureField.h"

constexpr int kTrailCapacity = 2000;
constexpr int kPolygonCapacity = 30000;
// A path's corners and the trail together always fit the polygon arrays.
constexpr int kPathCapacity = kPolygonCapacity - kTrailCapacity;
// A walk taking more steps than the grid has cells is going round in circles.
constexpr int kWalkStepBound = kFieldCells;

// The claimed-block counts at which the capture voice changes: below 64 the
// first pair (voices 0 and 1), below 256 the second (2 and 3), else the third.
constexpr int kMediumCaptureBlocks = 64;
constexpr int kLargeCaptureBlocks = 256;
// The first stage voice of the pair for a capture of `claimedBlocks` blocks:
// 0, 2 or 4 (the other of the pair is one more).
constexpr int CaptureVoicePair(int claimedBlocks) {
  return claimedBlocks < kMediumCaptureBlocks ? 0 : claimedBlocks < kLargeCaptureBlocks ? 2 : 4;
}

// A claimed rectangle of the compressed grid: columns x1..x2 and rows
// y1..y2 of the field, both ends included.
struct ClaimedRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const ClaimedRect&, const ClaimedRect&) = default;
};
// FillCapture keeps only this many of the claimed rectangles, the last
// ones: each starts two falling fragments, and the fragments' ring holds
// twice as many.
constexpr int kReportedRects = 50;

// The corner points of the cut: its start, every change of direction, its
// end.
struct CutTrail {
  std::array<Cell, kTrailCapacity> points{};
  int count = 0;

  // False, and nothing added, when the trail is full.
  bool Append(Cell c) {
    if (count >= kTrailCapacity) return false;
    points[static_cast<size_t>(count++)] = c;
    return true;
  }
  void Clear() { count = 0; }
  Cell Start() const { return points[0]; }
  // The box round the points and `also`, widened by `margin` and kept on
  // the grid: every cell of the cut lies in it.
  struct Box {
    int left, top, right, bottom;
  };
  Box Bounds(Cell also, int margin = 0) const {
    Box b{also.x, also.y, also.x, also.y};
    for (int k = 0; k < count; ++k) {
      const Cell p = points[static_cast<size_t>(k)];
      b.left = std::min(b.left, p.x);
      b.right = std::max(b.right, p.x);
      b.top = std::min(b.top, p.y);
      b.bottom = std::max(b.bottom, p.y);
    }
    return {std::max(b.left - margin, 0), std::max(b.top - margin, 0),
            std::min(b.right + margin, kFieldColumns - 1),
            std::min(b.bottom + margin, kFieldRows - 1)};
  }
  Cell End() const { return points[static_cast<size_t>(count - 1)]; }
};

// A corner of a border walk and the direction the walk left it in.
struct PathCorner {
  Cell cell;
  int dir = 0;
};

// How a border walk ended.
enum class WalkResult {
  kReachedStart,    // it came to the cut's start: the path is whole
  kStepBound,       // more than kWalkStepBound steps: the border is a loop
  kDeadEnd,         // neither border nor the cut's start around it
  kTooManyCorners,  // more than kPathCapacity corners
};

class CaptureSolver {
 public:
  CaptureSolver();  // with its buffers
  // Without them until MakeBuffers: a solver that may never be asked costs
  // no memory and no time.
  struct Deferred {};
  explicit CaptureSolver(Deferred) {}
  // Sizes the buffers as the plain constructor does; nothing once they are.
  void MakeBuffers();

  // Walks the border both ways from the cut's end (`trail.End()`, having
  // come in `lastCutDir`) to its start and chooses the side bounded by the
  // shorter way; a tie goes to the second walk. True when both walks
  // reached the start: `pathA`/`pathB`, their counts and lengths and
  // `choseA` are set and FillCapture may run. False when the trail has
  // fewer than 2 points or a walk failed (logged at kLogFailure): no side is
  // chosen, the grid is untouched, and the caller cancels the cut instead
  // of capturing.
  bool ChooseSide(const CaptureField& field, const CutTrail& trail, int lastCutDir);

  // Claims the chosen side: fills it, claims the old border of the chosen
  // path, turns every cut cell into border and counts the blocks newly
  // claimed (their entries go from -1 to 1). Returns that count; -1 (logged,
  // nothing changed) when no side was chosen by a successful ChooseSide for
  // this cut. The trail must be the one given to ChooseSide, and every cut
  // cell of the grid must lie on its lines (the marker writes cut cells only
  // where it moves, straight between trail points, and a retreat or a
  // cancelled cut clears them): only those cells are turned into border.
  int FillCapture(CaptureField& field, const CutTrail& trail, int cutStartDir, int lastCutDir);

  // The rectangles the last FillCapture claimed, ordered by compressed
  // column, then row: `claimedRects` counts them all, `reportedRects` holds
  // the last `reportedCount` of them (at most kReportedRects), oldest first.
  int claimedRects = 0;
  // The blocks the last FillCapture claimed (as many as it returned), by
  // their index in the block grid, in the grid's order.
  std::array<int, kBlockCount> claimedBlocks{};

  std::array<ClaimedRect, kReportedRects> reportedRects{};
  int reportedCount = 0;

  // One border walk from `from` in `dir` to `to`. `secondWalk` picks the
  // order in which the sides are tried at a turn.
  static WalkResult Walk(const CaptureField& field, Cell from, Cell to, int dir, bool secondWalk,
                         PathCorner* path, int& count, int& length);

  const PathCorner* ChosenPath() const { return choseA ? pathA.data() : pathB.data(); }
  int ChosenCount() const { return choseA ? pathACount : pathBCount; }
  int ChosenLength() const { return choseA ? lengthA : lengthB; }

  // Corners of the two walks; entry 0 is the cut's end, the last the start.
  std::vector<PathCorner> pathA;
  std::vector<PathCorner> pathB;
  int pathACount = 0;
  int pathBCount = 0;
  // Single-cell steps each walk took.
  int lengthA = 0;
  int lengthB = 0;
  bool choseA = false;
  // A successful ChooseSide waits for its FillCapture.
  bool sideChosen = false;

  // The polygon's columns and rows, sorted and without repeats.
  std::vector<int> xs;
  std::vector<int> ys;
  int nx = 0;
  int ny = 0;
  // Per compressed cell (i, j) at j * (nx - 1) + i: 0 unvisited, 1 filled,
  // 2 blocked. Only the general flood uses it; the parity fill leaves it.
  std::vector<uint8_t> fillState;
  std::vector<int> fillStack;  // the fill's pending cells, last in first out
  Cell seed;                   // the grid cell the fill starts from

 private:
  // Compressed rows fit in this many 64-bit words.
  static constexpr int kMaskWords = (kFieldRows + 63) / 64;
  using ColumnMask = std::array<uint64_t, kMaskWords>;

  // Sorts the `count` polygon coordinates in xs and ys and drops repeats.
  void CompressCoordinates(int count);
  // Fills from the seed's cell; returns the number of cells filled.
  int FloodFrom(const CaptureField& field, int seedI, int seedJ);
  ClaimedRect RectOf(int i, int j) const;
  // The claimed rectangles from the flood's states, or from the parity
  // masks, into the report.
  void ReportFloodRects(int filled);
  void ReportParityRects();
  void ClaimFilledCells(CaptureField& field);
  // The rows claimed in a grid column that lies in compressed columns
  // `left` and `right` (equal for a column strictly inside one), as runs.
  void BuildRuns(int left, int right);
  // The same from the parity masks.
  void BuildMaskRuns(int left, int right);
  // Finds the inside of the polygon by crossing parity and claims it, when
  // that provably claims what the flood from (seedI, seedJ) would; false,
  // the grid untouched, otherwise.
  bool FillByParity(CaptureField& field, const CutTrail& trail, int seedI, int seedJ);
  // Walks the closed boundary (chosen path, then the trail) cell by cell,
  // marking each and toggling the crossings of its rows; false when it is
  // not a simple closed line of border and cut cells on the compressed
  // lines. `boundaryCells` counts the cells.
  bool TraceBoundary(const CaptureField& field, const CutTrail& trail);
  bool TraceSegment(const CaptureField& field, Cell a, Cell b);
  void ClearBoundaryMarks();

  std::array<int, kFieldRows> runFirst{};
  std::array<int, kFieldRows> runLast{};
  int runCount = 0;

  // Index of each grid column / row among xs / ys, -1 if not a coordinate.
  std::array<int, kFieldColumns> xIndex{};
  std::array<int, kFieldRows> yIndex{};
  // Per compressed column: the rows (bit j for ys[j]) where the boundary
  // crosses it, then the compressed cells inside the polygon.
  std::vector<ColumnMask> crossings;
  std::vector<ColumnMask> inside;
  // One bit per grid cell on the boundary traced, and the cells marked.
  std::vector<uint64_t> boundaryMarks;
  std::vector<int> boundaryList;
  int boundaryCells = 0;
};
