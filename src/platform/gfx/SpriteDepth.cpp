#include "platform/gfx/SpriteDepth.h"

#include <algorithm>
#include <cstddef>

#include "platform/gfx/TargetBlocks.h"

namespace gfx {

namespace {

// Rows [ya, yb) of columns [xa, xb) set to z.
void Store(DepthTarget* depth, int xa, int ya, int xb, int yb, uint16_t z) {
  uint16_t* row = depth->values + static_cast<size_t>(ya) * depth->pitch + xa;
  for (int y = ya; y < yb; ++y, row += depth->pitch) std::fill_n(row, xb - xa, z);
}

}  // namespace

void FillSpriteDepth(DepthTarget* depth, int x0, int y0, int width, int rows, uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  const int x1 = x0 + width, y1 = y0 + rows;
  for (int by = y0 >> kDepthBlockShift; by <= (y1 - 1) >> kDepthBlockShift; ++by) {
    const int top = by * size, bottom = std::min(top + size, depth->height);
    for (int bx = x0 >> kDepthBlockShift; bx <= (x1 - 1) >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (block >= 0 && (block & 0xFFFF) == z) continue;  // holds z, stored or pending
      const int left = bx * size, right = std::min(left + size, depth->width);
      if (x0 <= left && x1 >= right && y0 <= top && y1 >= bottom) {
        block = kDepthBlockPending | z;
        continue;
      }
      if (block >= 0 && (block & kDepthBlockPending) != 0)
        Store(depth, left, top, right, bottom, static_cast<uint16_t>(block & 0xFFFF));
      block = -1;
      Store(depth, std::max(x0, left), std::max(y0, top), std::min(x1, right), std::min(y1, bottom),
            z);
      // Cut by the sprites around it as well, the block may hold z again.
      NoteFilledDepthBlocks(depth, left, top, left, top, z);
    }
  }
}

}  // namespace gfx
