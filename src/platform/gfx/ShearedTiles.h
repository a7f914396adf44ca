// The wave effect's tiles: strip quads sheared sideways, drawn straight
// from their vertices, without the two triangles' full set-ups.
#pragma once

#include "platform/gfx/Raster.h"

namespace gfx {

// A strip quad (top-left, top-right, bottom-left, bottom-right) that is a
// parallelogram with horizontal top and bottom edges, one colour and depth
// at every corner, the same texture plane on both triangles, one texel per
// pixel along the rows with the linear filter, and a depth that passes
// everywhere: drawn with the bytes of its two triangles, and true. False:
// nothing drawn.
bool TryDrawShearedQuad(const RasterState& rs, const RasterTargets& targets,
                        const SampleSource& tex, const ScreenVertex v[4]);

}  // namespace gfx
