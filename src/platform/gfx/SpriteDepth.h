// A sprite's depth writes, block by block: only the blocks it cuts in part
// are stored, each where the sprite meets it. A wide sprite off the blocks'
// grid (a picture's row of tiles, shaken sideways) cuts only the blocks at
// its ends, and those it covers whole hold its depth pending.
#pragma once

#include <cstdint>

#include "platform/gfx/Raster.h"

namespace gfx {

// Depths [x0, x0 + width) x [y0, y0 + rows) set to z, as FillDepth sets them.
void FillSpriteDepth(DepthTarget* depth, int x0, int y0, int width, int rows, uint16_t z);

}  // namespace gfx
