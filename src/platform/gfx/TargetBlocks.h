// The targets' 16 x 16 blocks: colour blocks a clear has still to fill, and
// depth blocks that hold one value throughout, stored or pending, so that
// clears and sprites over whole blocks need no per-pixel stores. Where the
// blocks do not decide, the depth test runs pixel by pixel, in runs.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gfx/Raster.h"

namespace gfx {

// Before a sprite draws [x0, x1] x [y0, y1]: pending blocks it covers whole
// with pixels that do not depend on what was there are simply no longer
// pending; the others are filled.
inline void SettlePendingColor(const ColorTarget& t, int x0, int y0, int x1, int y1,
                               bool replaces) {
  if (!replaces) {
    ResolvePendingColor(t, x0, y0, x1, y1);
    return;
  }
  constexpr int size = 1 << kColorBlockShift;
  for (int by = y0 >> kColorBlockShift; by <= y1 >> kColorBlockShift; ++by)
    for (int bx = x0 >> kColorBlockShift; bx <= x1 >> kColorBlockShift; ++bx) {
      uint8_t& flag = t.pending[by * t.blocksPerRow + bx];
      if (!flag) continue;
      const int left = bx * size, right = std::min(left + size, t.width) - 1;
      const int top = by * size, bottom = std::min(top + size, t.height) - 1;
      if (left >= x0 && right <= x1 && top >= y0 && bottom <= y1) {
        flag = 0;
        --*t.pendingCount;
      } else {
        ResolvePendingColor(t, left, top, left, top);
      }
    }
}

// Depths [x0, x0 + width) x [y0, y0 + rows) set to z, block by block:
// blocks that hold z already are left alone, blocks covered whole hold z
// pending (nothing stored), a pending block cut in part is stored first.
void FillDepth(DepthTarget* depth, int x0, int y0, int width, int rows, uint16_t z);

// Before depths inside [x0, x1] x [y0, y1] (inclusive) are read or written
// one by one: the pending blocks there are stored.
void StorePendingDepth(DepthTarget* depth, int x0, int y0, int x1, int y1);

// After depths inside [x0, x1] x [y0, y1] (inclusive) were written with
// value (or with varying values: -1), blocks may no longer be uniform.
// StorePendingDepth has been called for the same box.
inline void NoteDepthWrites(DepthTarget* depth, int x0, int y0, int x1, int y1, int32_t value) {
  for (int by = y0 >> kDepthBlockShift; by <= y1 >> kDepthBlockShift; ++by)
    for (int bx = x0 >> kDepthBlockShift; bx <= x1 >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (value < 0 || block != value) block = -1;
    }
}

// Whether every depth block that meets [x0, x1] x [y0, y1] (inclusive)
// holds z throughout, stored or pending: writing z there changes nothing.
inline bool BlocksHold(const DepthTarget& depth, int x0, int y0, int x1, int y1, uint16_t z) {
  for (int by = y0 >> kDepthBlockShift; by <= y1 >> kDepthBlockShift; ++by) {
    const int32_t* row = depth.blocks + by * depth.blocksPerRow;
    for (int bx = x0 >> kDepthBlockShift; bx <= x1 >> kDepthBlockShift; ++bx)
      if ((row[bx] & ~kDepthBlockPending) != int32_t{z}) return false;
  }
  return true;
}

// After depths inside [x0, x1] x [y0, y1] (inclusive) were written with z
// and NoteDepthWrites(..., z) was called for the box: the blocks there whose
// stored depths now all hold z are known to, so that later draws at z over
// them (the wave effect's layers, drawn over its background in sheared
// tiles that never cover a block alone) can skip their depth stores.
void NoteFilledDepthBlocks(DepthTarget* depth, int x0, int y0, int x1, int y1, uint16_t z);

// Whether depth z passes everywhere (no depth test, or z at or below every
// stored depth), so that no depth need be read.
inline bool DepthPassesEverywhere(const DepthTarget* depth, uint16_t z) {
  return !depth || (depth->minBound && z <= *depth->minBound);
}

// Depths [from, to) of a row tested against z: each run of pixels that pass
// (z at or below the stored depth) is drawn by draw(start, end), [start,
// end), and then, with write, holds z.
template <typename Draw>
inline void ForEachPassingRun(uint16_t* drow, int from, int to, uint16_t z, bool write,
                              Draw&& draw) {
  int i = from;
  while (i < to) {
    while (i < to && z > drow[i]) ++i;
    const int start = i;
    while (i < to && z <= drow[i]) ++i;
    if (i > start) {
      draw(start, i);
      if (write) std::fill(drow + start, drow + i, z);
    }
  }
}

// Whether the depth blocks under a sprite of at most 16 x 16 pixels (two
// blocks each way), [x0, x1] x [y0, y1], all hold z already, stored or
// pending: sprites at one depth over others at that depth, the usual case.
inline bool SpriteBlocksHold(const DepthTarget& depth, int x0, int y0, int x1, int y1, uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  if (x1 - x0 >= size || y1 - y0 >= size) return false;
  const int32_t* top = depth.blocks + (y0 >> kDepthBlockShift) * depth.blocksPerRow;
  const int32_t* bottom = depth.blocks + (y1 >> kDepthBlockShift) * depth.blocksPerRow;
  const int left = x0 >> kDepthBlockShift, right = x1 >> kDepthBlockShift;
  auto holds = [z](int32_t block) { return (block & ~kDepthBlockPending) == int32_t{z}; };
  return holds(top[left]) && holds(top[right]) && holds(bottom[left]) && holds(bottom[right]);
}

// A sprite that covers exactly one depth block (a whole 16 x 16 one, or one
// cut short by the buffer's edges): the block holds z from now on, pending.
inline bool SpriteCoversOneBlock(DepthTarget& depth, int x0, int y0, int x1, int y1, uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  if (((x0 | y0) & (size - 1)) != 0) return false;
  if (x1 != std::min(x0 + size, depth.width) - 1 || y1 != std::min(y0 + size, depth.height) - 1)
    return false;
  depth.blocks[(y0 >> kDepthBlockShift) * depth.blocksPerRow + (x0 >> kDepthBlockShift)] =
      kDepthBlockPending | z;
  return true;
}

}  // namespace gfx
