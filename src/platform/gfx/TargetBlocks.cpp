#include "platform/gfx/TargetBlocks.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gfx {

namespace {

// Rows [ya, yb) of columns [xa, xb) set to z.
void StoreDepth(DepthTarget* depth, int xa, int ya, int xb, int yb, uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  uint16_t* row = depth->values + static_cast<size_t>(ya) * depth->pitch + xa;
  if (xb - xa == size) {
    uint16_t line[size];
    std::fill_n(line, size, z);
    for (int y = ya; y < yb; ++y, row += depth->pitch) std::memcpy(row, line, sizeof(line));
  } else {
    for (int y = ya; y < yb; ++y, row += depth->pitch) std::fill_n(row, xb - xa, z);
  }
}

// Pixels [left, right) x [top, bottom) of block (bx, by), cut at the surface's edges.
struct BlockBox {
  int left, top, right, bottom;
};

BlockBox BlockAt(const DepthTarget* depth, int bx, int by) {
  constexpr int size = 1 << kDepthBlockShift;
  const int left = bx * size, top = by * size;
  return {left, top, std::min(left + size, depth->width), std::min(top + size, depth->height)};
}

// Whether every stored depth of b holds z; the first row that differs ends
// the reading, so a block still partly uncovered costs little.
bool StoredBlockHolds(const DepthTarget* depth, const BlockBox& b, uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(z));
  const uint16_t* row = depth->values + static_cast<size_t>(b.top) * depth->pitch + b.left;
  for (int y = b.top; y < b.bottom; ++y, row += depth->pitch) {
    if (b.right - b.left == size) {
      const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
      const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8));
      const __m128i same = _mm_and_si128(_mm_cmpeq_epi16(lo, v), _mm_cmpeq_epi16(hi, v));
      if (_mm_movemask_epi8(same) != 0xFFFF) return false;
    } else {
      for (int x = 0; x < b.right - b.left; ++x)
        if (row[x] != z) return false;
    }
  }
  return true;
}

}  // namespace

void ResolvePendingColor(const ColorTarget& t, int x0, int y0, int x1, int y1) {
  if (!t.pending || *t.pendingCount == 0) return;
  constexpr int size = 1 << kColorBlockShift;
  for (int by = y0 >> kColorBlockShift; by <= y1 >> kColorBlockShift; ++by)
    for (int bx = x0 >> kColorBlockShift; bx <= x1 >> kColorBlockShift; ++bx) {
      uint8_t& flag = t.pending[by * t.blocksPerRow + bx];
      if (!flag) continue;
      flag = 0;
      --*t.pendingCount;
      const int left = bx * size, right = std::min(left + size, t.width);
      const int top = by * size, bottom = std::min(top + size, t.height);
      for (int y = top; y < bottom; ++y)
        std::fill(t.pixels + static_cast<size_t>(y) * t.pitch + left,
                  t.pixels + static_cast<size_t>(y) * t.pitch + right, t.pendingColor);
    }
}

void FillDepth(DepthTarget* depth, int x0, int y0, int width, int rows, uint16_t z) {
  const int x1 = x0 + width, y1 = y0 + rows;
  // Sprites at one depth over sprites at that depth: every block holds z
  // already (stored or pending), the common case, seen without the loop's
  // bookkeeping.
  const int bx0 = x0 >> kDepthBlockShift, bx1 = (x1 - 1) >> kDepthBlockShift;
  const int by0 = y0 >> kDepthBlockShift, by1 = (y1 - 1) >> kDepthBlockShift;
  bool holdZ = true;
  for (int by = by0; by <= by1; ++by) {
    const int32_t* row = depth->blocks + by * depth->blocksPerRow;
    for (int bx = bx0; bx <= bx1; ++bx)
      holdZ &= row[bx] == int32_t{z} || row[bx] == (kDepthBlockPending | z);
  }
  if (holdZ) return;
  // The blocks cut in part need z stored; it is stored over the whole box at
  // once, row by row, not block by block (a sprite off the blocks' grid cuts
  // four). Storing z where a block holds z already, stored or pending,
  // changes nothing that can be read.
  bool store = false;
  for (int by = by0; by <= by1; ++by) {
    for (int bx = bx0; bx <= bx1; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (block >= 0 && (block & 0xFFFF) == z) continue;
      const BlockBox b = BlockAt(depth, bx, by);
      if (x0 <= b.left && x1 >= b.right && y0 <= b.top && y1 >= b.bottom) {
        block = kDepthBlockPending | z;
        continue;
      }
      if (block >= 0 && (block & kDepthBlockPending) != 0)
        StoreDepth(depth, b.left, b.top, b.right, b.bottom, static_cast<uint16_t>(block & 0xFFFF));
      block = -1;
      store = true;
    }
  }
  if (!store) return;
  StoreDepth(depth, x0, y0, x1, y1, z);
  // A sprite off the blocks' grid never covers a block alone: once the
  // sprites around it have, the block is known to hold z again, and the
  // layers drawn over it at z store nothing (the quake's shifted picture).
  NoteFilledDepthBlocks(depth, x0, y0, x1 - 1, y1 - 1, z);
}

void NoteFilledDepthBlocks(DepthTarget* depth, int x0, int y0, int x1, int y1, uint16_t z) {
  for (int by = y0 >> kDepthBlockShift; by <= y1 >> kDepthBlockShift; ++by)
    for (int bx = x0 >> kDepthBlockShift; bx <= x1 >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (block < 0 && StoredBlockHolds(depth, BlockAt(depth, bx, by), z)) block = z;
    }
}

void StorePendingDepth(DepthTarget* depth, int x0, int y0, int x1, int y1) {
  for (int by = y0 >> kDepthBlockShift; by <= y1 >> kDepthBlockShift; ++by)
    for (int bx = x0 >> kDepthBlockShift; bx <= x1 >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (block < 0 || (block & kDepthBlockPending) == 0) continue;
      const BlockBox b = BlockAt(depth, bx, by);
      block &= 0xFFFF;
      StoreDepth(depth, b.left, b.top, b.right, b.bottom, static_cast<uint16_t>(block));
    }
}

void ClearDepth(DepthTarget* depth, int x0, int y0, int x1, int y1, uint16_t value) {
  if (x0 >= x1 || y0 >= y1) return;
  const bool all = x0 == 0 && y0 == 0 && x1 == depth->width && y1 == depth->height;
  if (all) {  // every block whole: all of them hold the value, pending
    const int rows = (depth->height + (1 << kDepthBlockShift) - 1) >> kDepthBlockShift;
    std::fill_n(depth->blocks, static_cast<size_t>(rows) * depth->blocksPerRow,
                kDepthBlockPending | value);
  } else {
    FillDepth(depth, x0, y0, x1 - x0, y1 - y0, value);
  }
  *depth->minBound = all ? value : std::min(*depth->minBound, value);
}

}  // namespace gfx
