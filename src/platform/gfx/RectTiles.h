// Strip quads the row kernels draw a block of rows at a time: axis-aligned
// rectangles (TryDrawRect) and the wave effect's sheared tiles.
#pragma once

#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterSetup.h"

namespace gfx {

// A strip quad as DrawRowSpans draws it, for the tiles of the wave effect:
// a parallelogram with horizontal top and bottom edges whose two triangles
// (su, set up and both drawn along rows with one diffuse) have the same
// texture and depth planes, one texel per pixel along the rows with the
// linear filter, and a constant depth that passes everywhere. False:
// nothing drawn.
bool DrawShearedTile(const RasterState& rs, const RasterTargets& targets, const SampleSource& tex,
                     const ScreenVertex v[4], const Setup su[2]);

}  // namespace gfx
