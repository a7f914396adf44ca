// AVX2 row kernels: eight pixels per step. Compiled for AVX2 function by
// function (the rest of the program keeps the SSE2 baseline) and only
// called once the processor has been seen to support it.
#include "platform/gfx/SpanKernels.h"

#ifdef ZONAR_AVX2
#include <immintrin.h>

#include "platform/gfx/PixelOpsAvx2.h"

namespace gfx {

namespace {

using avx2::Blend8;
using avx2::Consts;
using avx2::MakeConsts;
using avx2::Modulate8;

// Eight pixels at dst from eight texels (or the constant source).
template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 inline void Step8(uint32_t* dst, const uint32_t* texels, const Consts& c) {
  __m256i src;
  if constexpr (Textured) {
    src = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels)), c.orMask);
    if constexpr (Mod) src = Modulate8(src, c);
  } else {
    (void)texels;
    src = c.source;
  }
  avx2::Store8<Kind>(dst, src, c);
}

// One colour of alpha a over the target by source alpha and its inverse
// (a screen-wide fade): the colour's share, round(s * a / 255) per
// channel, is the same for every pixel and made once; each pixel adds the
// target's share, round(d * (255 - a) / 255). Blend8's bytes.
ZONAR_AVX2 inline void ColorOver8(uint32_t* at, __m256i share, __m256i g16) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i lo = _mm256_add_epi16(share, avx2::Mul8y(_mm256_unpacklo_epi8(d, z), g16));
  const __m256i hi = _mm256_add_epi16(share, avx2::Mul8y(_mm256_unpackhi_epi8(d, z), g16));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_packus_epi16(lo, hi));
}

ZONAR_AVX2 void ColorOverRows(uint32_t* dst, int dstPitch, int n, int rows, uint32_t color) {
  const __m256i s16 =
      _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), _mm256_setzero_si256());
  const __m256i a16 = avx2::AlphaLanes(s16);
  const __m256i share = avx2::Mul8y(s16, a16);
  const __m256i g16 = _mm256_sub_epi16(_mm256_set1_epi16(255), a16);
  PrefetchSpriteRows(dst, dstPitch, nullptr, 0, n, rows);
  const bool ahead = PrefetchesRowAhead(n, rows);
  for (int row = 0; row < rows; ++row, dst += dstPitch) {
    if (ahead && row + 1 < rows) PrefetchNextRow(dst, dstPitch, nullptr, 0, n);
    int i = 0;
    for (; i + 8 <= n; i += 8) ColorOver8(dst + i, share, g16);
    if (i < n) {  // the last few, one step through a copy
      alignas(32) uint32_t d[8] = {};
      CopyFew(d, dst + i, n - i);
      ColorOver8(d, share, g16);
      CopyFew(dst + i, d, n - i);
    }
  }
}

template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 void KernelAvx2(uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch, int n,
                           int rows, const SpanParams& p) {
  if constexpr (!Textured && Kind == kBlendNormal) {
    // Opaque or clear, the general steps take their short ways.
    const uint32_t alpha = p.diffuse >> 24;
    if (alpha != 0 && alpha != 255) {
      ColorOverRows(dst, dstPitch, n, rows, p.diffuse);
      return;
    }
  }
  const Consts c = MakeConsts(p);
  PrefetchSpriteRows(dst, dstPitch, Textured ? texels : nullptr, texPitch, n, rows);
  if (n == 16) {  // a sprite tile's row: two steps, no remainder
    for (int row = 0; row < rows; ++row) {
      Step8<Textured, Mod, Kind>(dst, texels, c);
      Step8<Textured, Mod, Kind>(dst + 8, Textured ? texels + 8 : nullptr, c);
      dst += dstPitch;
      if constexpr (Textured) texels += texPitch;
    }
    return;
  }
  const bool ahead = PrefetchesRowAhead(n, rows);
  for (int row = 0; row < rows; ++row) {
    if (ahead && row + 1 < rows)
      PrefetchNextRow(dst, dstPitch, Textured ? texels : nullptr, texPitch, n);
    int i = 0;
    for (; i + 8 <= n; i += 8)
      Step8<Textured, Mod, Kind>(dst + i, Textured ? texels + i : nullptr, c);
    if (i < n) {  // the last few, one step through a copy
      alignas(32) uint32_t d[8] = {}, t[8] = {};
      const int left = n - i;
      CopyFew(d, dst + i, left);
      if constexpr (Textured) CopyFew(t, texels + i, left);
      Step8<Textured, Mod, Kind>(d, t, c);
      CopyFew(dst + i, d, left);
    }
    dst += dstPitch;
    if constexpr (Textured) texels += texPitch;
  }
}

template <bool Textured, bool Mod>
void FillKinds(SpanKernelTable& t) {
  t[Textured][Mod][kBlendReplace] = &KernelAvx2<Textured, Mod, kBlendReplace>;
  t[Textured][Mod][kBlendNormal] = &KernelAvx2<Textured, Mod, kBlendNormal>;
  t[Textured][Mod][kBlendGeneric] = &KernelAvx2<Textured, Mod, kBlendGeneric>;
  t[Textured][Mod][kBlendAdd] = &KernelAvx2<Textured, Mod, kBlendAdd>;
}

}  // namespace

void FillAvx2Kernels(SpanKernelTable& table) {
  FillKinds<false, false>(table);
  FillKinds<false, true>(table);
  FillKinds<true, false>(table);
  FillKinds<true, true>(table);
}

}  // namespace gfx

#else

namespace gfx {
void FillAvx2Kernels(SpanKernelTable&) {}
}  // namespace gfx

#endif
