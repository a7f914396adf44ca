// Runs of pixels whose texels are filtered and blended into the target in
// one pass, eight pixels a step (AVX2): each pixel's four texels by plain
// loads, at texel coordinates stepped along the run, modulated by one
// diffuse colour and blended as the row kernels blend. ShadeSpanPixel's
// bytes for SampleTexture's texels.
#pragma once

#include <cstdint>

#include "platform/gfx/Sampling.h"
#include "platform/gfx/SpanKernels.h"

namespace gfx {

// What the runs of one draw share. Every run's texels must lie inside the
// texture as SteppedTapsInside decides, so no addressing mode applies.
struct FilterBlendParams {
  const uint32_t* texels = nullptr;
  int pitch = 0;  // the texture's width
  uint32_t orMask = 0;
  SpanParams sp;    // orMask 0: applied to the texels already
  TexelLanes s, t;  // the coordinates' steps per pixel
  ShortLanes ss, ts;
};

// n pixels from dst on, the first at texel coordinates (s, t). room: the
// pixels from dst to the end of its row in memory; where it reaches past
// the run's last step of eight, that step writes the pixels beyond the
// run back as they were, and needs no copy.
struct FilterBlendRun {
  uint32_t* dst;
  int n, room;
  int64_t s, t;
};

// The runs drawn; only where SpanKernelsUseAvx2().
ZONAR_AVX2 void FilterBlendRunsAvx2(const FilterBlendParams& p, const FilterBlendRun* runs,
                                    int count);

// BlendAlongRow's n texels (orMask m) blended straight into the n pixels
// at dst as the row kernels blend them under sp, room as a run's: a
// stretched picture's row in one pass. Only where SpanKernelsUseAvx2().
ZONAR_AVX2 void BlendAlongRowIntoAvx2(const uint16_t* v, const int32_t* at, const uint32_t* weights,
                                      int n, uint32_t m, const SpanParams& sp, uint32_t* dst,
                                      int room);

}  // namespace gfx
