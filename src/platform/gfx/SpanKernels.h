// Row kernels of the rectangle fast path: n pixels of a row, the source a
// run of texels (read 1:1, or already filtered) or one constant colour. Vectorised with
// SSE2, or with AVX2 where the processor has it (chosen once, at run time).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/gfx/PixelMath.h"
#include "platform/gfx/Raster.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// One function compiled for AVX2 while the rest of the program keeps the
// SSE2 baseline; such functions run only once SpanKernelsUseAvx2() has seen
// the processor support it.
#define ZONAR_AVX2 __attribute__((target("avx2")))
#endif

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

// Factor (k * alpha + c) per 16-bit lane, k in {-1, 0, 1}: every blend factor
// this device offers is one of these.
inline void FactorCoefficients(Blend b, int16_t* k, int16_t* c) {
  switch (b) {
    case Blend::Zero:
      *k = 0;
      *c = 0;
      return;
    case Blend::One:
      *k = 0;
      *c = 255;
      return;
    case Blend::SrcAlpha:
      *k = 1;
      *c = 0;
      return;
    case Blend::InvSrcAlpha:
      *k = -1;
      *c = 255;
      return;
  }
  *k = 0;
  *c = 0;
}

uint32_t BlendPixel(uint32_t src, uint32_t dst, Blend fs, Blend fd);

// Source alpha over the target.
inline bool NormalBlend(const RasterState& rs) {
  return rs.blendEnable && rs.srcBlend == Blend::SrcAlpha && rs.dstBlend == Blend::InvSrcAlpha;
}

// Whether a source of alpha 0 leaves the target as it is: its own factor
// zero or its alpha, the target's one or the inverse alpha. Such texels
// (clear around most effects) need neither filtering nor blending.
inline bool ClearKeepsTarget(const SpanParams& p) {
  return p.blendEnable && (p.srcBlend == Blend::Zero || p.srcBlend == Blend::SrcAlpha) &&
         (p.dstBlend == Blend::One || p.dstBlend == Blend::InvSrcAlpha);
}

// Texels the kernels read straight from the texture, its orMask still to
// apply, or texels filtered into a buffer, orMask applied already.
enum class TexelsFrom : uint8_t { kTexture, kFilter };

// The kernels' parameters for a draw of one diffuse colour over texels from
// tex (null: the colour alone). Opaque texels, the whole texture's or, with
// opaqueCell, those of the one cell drawn, stay opaque through filtering: at
// full diffuse alpha normal blending replaces, and the target is not read.
inline SpanParams KernelParams(const RasterState& rs, const SampleSource* tex, uint32_t diffuse,
                               TexelsFrom from, bool opaqueCell = false) {
  SpanParams sp;
  sp.diffuse = diffuse;
  sp.orMask = tex && from == TexelsFrom::kTexture ? tex->orMask : 0;
  sp.srcBlend = rs.srcBlend;
  sp.dstBlend = rs.dstBlend;
  sp.blendEnable = rs.blendEnable;
  if (NormalBlend(rs) && tex && (tex->opaque || opaqueCell) && ChannelA(diffuse) == 255)
    sp.blendEnable = false;
  return sp;
}

// One pixel exactly as every path computes it.
inline uint32_t ShadeSpanPixel(uint32_t dst, const uint32_t* texel, const SpanParams& p) {
  uint32_t src = texel ? Modulate(*texel | p.orMask, p.diffuse) : p.diffuse;
  return p.blendEnable ? BlendPixel(src, dst, p.srcBlend, p.dstBlend) : src;
}

// n < 8 pixels copied in pieces of four, two and one: a row's last few
// pixels, which a loop would copy through a call.
inline void CopyFew(uint32_t* to, const uint32_t* from, int n) {
  int i = 0;
  if (n & 4) {
    std::memcpy(to, from, 4 * sizeof(uint32_t));
    i = 4;
  }
  if (n & 2) {
    std::memcpy(to + i, from + i, 2 * sizeof(uint32_t));
    i += 2;
  }
  if (n & 1) to[i] = from[i];
}

// The kernels' opaque and clear tests branch on texel values, so the
// processor cannot run far ahead to later rows: the lines of a sprite-sized
// block are requested at once, the target's for writing.
inline void PrefetchRows(const void* base, int pitchBytes, int bytes, int rows, bool forWrite) {
  const char* row = static_cast<const char*>(base);
  for (int r = 0; r < rows; ++r, row += pitchBytes) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(row) & ~uintptr_t{63};
    const uintptr_t last = reinterpret_cast<uintptr_t>(row + bytes - 1);
    for (uintptr_t line = first; line <= last; line += 64) {
      if (forWrite)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
      else
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0);
    }
  }
}

inline void PrefetchSpriteRows(const uint32_t* dst, int dstPitch, const uint32_t* texels,
                               int texPitch, int n, int rows) {
  if (n > 32 || rows > 32) return;
  if (texels) PrefetchRows(texels, texPitch * 4, n * 4, rows, false);
  PrefetchRows(dst, dstPitch * 4, n * 4, rows, true);
}

// Blocks past a sprite's size, which PrefetchSpriteRows leaves: each row
// requests the next one's lines while it is blended, since a row of a
// picture from an atlas starts where the processor's own prefetch cannot
// tell.
inline bool PrefetchesRowAhead(int n, int rows) { return rows > 1 && (n > 32 || rows > 32); }
inline void PrefetchNextRow(const uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch,
                            int n) {
  if (texels) PrefetchRows(texels + texPitch, 0, n * 4, 1, false);
  PrefetchRows(dst + dstPitch, 0, n * 4, 1, true);
}

// Kernel families, indexed [textured][modulate][blend kind]; blend kind 0:
// the source replaces, 1: source alpha / inverse source alpha, 2: any pair,
// 3: source alpha / one (the additive glow of effects).
constexpr int kBlendReplace = 0;
constexpr int kBlendNormal = 1;
constexpr int kBlendGeneric = 2;
constexpr int kBlendAdd = 3;
using SpanKernelTable = SpanKernel[2][2][4];

// The blend kind of a draw's kernel parameters.
inline int BlendKind(const SpanParams& p) {
  if (!p.blendEnable || (p.srcBlend == Blend::One && p.dstBlend == Blend::Zero))
    return kBlendReplace;
  if (p.srcBlend == Blend::SrcAlpha && p.dstBlend == Blend::InvSrcAlpha) return kBlendNormal;
  if (p.srcBlend == Blend::SrcAlpha && p.dstBlend == Blend::One) return kBlendAdd;
  return kBlendGeneric;
}
void FillSse2Kernels(SpanKernelTable& table);
void FillAvx2Kernels(
    SpanKernelTable& table);  // leaves the table alone without AVX2 support in the compiler

}  // namespace gfx
