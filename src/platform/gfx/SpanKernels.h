// Row kernels of the rectangle fast path: n pixels of a row, the source a
// run of texels (read 1:1, or already filtered) or one constant colour. Vectorised with
// SSE2, or with AVX2 where the processor has it (chosen once, at run time).
#pragma once

#include <cstdint>

#include "platform/gfx/Device.h"
#include "platform/gfx/PixelMath.h"

namespace gfx {

struct SpanParams {
  uint32_t diffuse = 0xFFFFFFFFu;  // modulates the texels, or is the source itself
  uint32_t orMask = 0;             // applied to texels (formats without alpha)
  Blend srcBlend = Blend::One;
  Blend dstBlend = Blend::Zero;
  bool blendEnable = false;
};

// `rows` rows of n pixels; pitches in pixels. texels: null for an
// untextured span.
using SpanKernel = void (*)(uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch,
                            int n, int rows, const SpanParams& p);

SpanKernel SelectSpanKernel(bool textured, const SpanParams& p);

// For tests and benchmarks: force the SSE2 kernels even where AVX2 exists.
void SetSpanKernelsAvx2Allowed(bool allowed);
bool SpanKernelsUseAvx2();

uint32_t BlendPixel(uint32_t src, uint32_t dst, Blend fs, Blend fd);

// One pixel exactly as every path computes it.
inline uint32_t ShadeSpanPixel(uint32_t dst, const uint32_t* texel, const SpanParams& p) {
  uint32_t src = texel ? Modulate(*texel | p.orMask, p.diffuse) : p.diffuse;
  return p.blendEnable ? BlendPixel(src, dst, p.srcBlend, p.dstBlend) : src;
}

// Kernel families, indexed [textured][modulate][blend kind]; blend kind 0:
// the source replaces, 1: source alpha / inverse source alpha, 2: any pair.
constexpr int kBlendReplace = 0;
constexpr int kBlendNormal = 1;
constexpr int kBlendGeneric = 2;
using SpanKernelTable = SpanKernel[2][2][3];
void FillSse2Kernels(SpanKernelTable& table);
void FillAvx2Kernels(SpanKernelTable& table);  // leaves the table alone without AVX2 support in the compiler

}  // namespace gfx
