// The wave effect's tile rows filtered and blended in one pass, eight
// pixels a step (AVX2), with the bytes of the row kernels over
// SampleLinearRun's texels.
#pragma once

#include <cstdint>

#include "platform/gfx/SpanKernels.h"

namespace gfx {

// n pixels from dst on. lerp: their texels are filtered here from the
// texel row at texels (n + 1 read, the row below weighing nothing: the
// vertical fraction 0), each pixel weighing its right neighbour by fx;
// else texels holds them filtered already.
struct ShearedRow {
  uint32_t* dst;
  const uint32_t* texels;
  int n;
  uint32_t fx;
  bool lerp;
};

// The rows blended as SelectSpanKernel(true, sp) blends, orMask or-ed into
// the texels filtered here. Only where SpanKernelsUseAvx2().
ZONAR_AVX2 void DrawShearedRowsAvx2(const ShearedRow* rows, int count, const SpanParams& sp,
                                    uint32_t orMask);

}  // namespace gfx
