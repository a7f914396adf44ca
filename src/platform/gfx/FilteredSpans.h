// Triangles whose rows are filtered and blended in one pass (FilterBlend.h).
#pragma once

#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterSetup.h"

namespace gfx {

// `count` (1 or 2) triangles that DrawRowSpans would draw (set up, drawn
// along rows, one diffuse), textured with the linear filter, the depth
// test not in use, drawn with its bytes where AVX2 is there: rows whose
// texels need no addressing in one pass, the others sampled and blended
// apart. False: nothing drawn.
// quad: null, or a strip's four vertices when su are its two triangles.
bool DrawFilteredSpans(const RasterState& rs, const RasterTargets& targets, const SampleSource& tex,
                       const Setup* su, int count, const ScreenVertex* quad = nullptr);

}  // namespace gfx
