// The action game's playfield: 400 x 300 cells of one byte, stored column by
// column, and the 45 x 34 grid of 16 x 16-pixel blocks that counts what has
// been claimed. Plain data with the arithmetic every other part of the round
// shares; nothing here allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kFieldColumns = 400;
constexpr int kFieldRows = 300;
constexpr int kFieldCells = kFieldColumns * kFieldRows;

// Cell values.
constexpr uint8_t kCellOpen = 0;     // not yet claimed; shows the cover picture
constexpr uint8_t kCellClaimed = 1;  // claimed, or outside the playing area
constexpr uint8_t kCellBorder = 2;   // the line the marker walks on
constexpr uint8_t kCellCut = 3;      // the line being drawn now

// Directions, numbered as everywhere in the action game.
constexpr int kDirUp = 5;     // row - 1
constexpr int kDirDown = 6;   // row + 1
constexpr int kDirRight = 7;  // column + 1
constexpr int kDirLeft = 8;   // column - 1

struct Cell {
  int x = 0;
  int y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The cell `n` cells away from `c` in direction `dir` (unchanged for an
// unknown direction).
Cell StepCell(Cell c, int dir, int n = 1);

// The border rectangle of a fresh round and the open area inside it.
constexpr int kBorderLeft = 17;
constexpr int kBorderRight = 381;
constexpr int kBorderTop = 33;
constexpr int kBorderBottom = 297;

// Blocks: 45 columns by 34 rows, rows 0..32 used and row 33 always 0.
constexpr int kBlockColumns = 45;
constexpr int kBlockRows = 34;
constexpr int kBlockCount = kBlockColumns * kBlockRows;
// Block grid entries.
constexpr int kBlockJustClaimed = -1;
constexpr int kBlockUnclaimed = 0;
constexpr int kBlockClaimed = 1;
// The block column and row of a cell; the divisions truncate towards zero,
// so the first block reaches a few cells further than the others. Outside
// 0..44 / 0..33 for cells beyond the blocks.
constexpr int BlockColumnOf(int x) { return (x - 22) / 8; }
constexpr int BlockRowOf(int y) { return (y - 34) / 8; }

struct CaptureField {
  // Column-major: the cell at (x, y) is element x * 300 + y, so a column's
  // cells are contiguous.
  std::array<uint8_t, kFieldCells> cells{};
  // Column-major too: block (bx, by) is element bx * 34 + by.
  std::array<int, kBlockCount> blockGrid{};

  static constexpr bool Inside(int x, int y) {
    return x >= 0 && x < kFieldColumns && y >= 0 && y < kFieldRows;
  }
  static constexpr int IndexOf(int x, int y) { return x * kFieldRows + y; }

  // The cell's value; claimed for any cell off the grid, so that walks and
  // tests near the hard edge never read outside it.
  uint8_t At(int x, int y) const {
    return Inside(x, y) ? cells[static_cast<size_t>(IndexOf(x, y))] : kCellClaimed;
  }
  uint8_t At(Cell c) const { return At(c.x, c.y); }
  // Writes a cell on the grid; ignored off it.
  void Set(int x, int y, uint8_t value) {
    if (Inside(x, y)) cells[static_cast<size_t>(IndexOf(x, y))] = value;
  }
  void Set(Cell c, uint8_t value) { Set(c.x, c.y, value); }
  uint8_t* Column(int x) { return cells.data() + static_cast<size_t>(x) * kFieldRows; }
  const uint8_t* Column(int x) const { return cells.data() + static_cast<size_t>(x) * kFieldRows; }

  int& Block(int bx, int by) { return blockGrid[static_cast<size_t>(bx * kBlockRows + by)]; }
  int Block(int bx, int by) const { return blockGrid[static_cast<size_t>(bx * kBlockRows + by)]; }

  // The round's starting layout: the border rectangle (17, 33)-(381, 297),
  // everything outside it claimed, everything inside open; the block grid
  // cleared.
  void ResetField();
  // Entries of the block grid equal to 0, row 33 included.
  int CountUnclaimedBlocks() const;
};
