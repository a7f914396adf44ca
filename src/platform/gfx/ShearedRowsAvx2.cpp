// The wave tiles' rows filtered and blended in one pass, compiled for AVX2
// function by function and only called once the processor has been seen to
// support it.
#include <immintrin.h>

#include <cstdint>

#include "platform/gfx/PixelOpsAvx2.h"
#include "platform/gfx/ShearedRows.h"

namespace gfx {

namespace {

using avx2::Consts;

// Eight texels of the linear filter with the vertical fraction 0: per
// channel (left * (256 - fx) + right * fx + 128) >> 8, which is Bilinear's
// (sum * 256 + 32768) >> 16. The sums stay below 2^16.
ZONAR_AVX2 inline __m256i LerpHalf(__m256i left, __m256i right, __m256i w0, __m256i w1) {
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(left, w0), _mm256_mullo_epi16(right, w1));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// The same for texels a with their right neighbours b.
ZONAR_AVX2 inline __m256i Lerp8(__m256i a, __m256i b, __m256i w0, __m256i w1) {
  const __m256i z = _mm256_setzero_si256();
  return _mm256_packus_epi16(
      LerpHalf(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z), w0, w1),
      LerpHalf(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z), w0, w1));
}

ZONAR_AVX2 inline __m256i Lerp8(const uint32_t* p, __m256i w0, __m256i w1) {
  return Lerp8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), w0, w1);
}

// Eight pixels at dst from eight texels, as the row kernels' steps do.
template <bool Mod, int Kind>
ZONAR_AVX2 inline void Put8(uint32_t* dst, __m256i src, const Consts& c) {
  if constexpr (Mod) src = avx2::Modulate8(src, c);
  avx2::Store8<Kind>(dst, src, c);
}

template <bool Mod, int Kind>
ZONAR_AVX2 void Rows(const ShearedRow* rows, int count, const SpanParams& sp, uint32_t orMask) {
  const Consts c = avx2::MakeConsts(sp);
  const __m256i m = _mm256_set1_epi32(static_cast<int>(orMask));
  // Where a source of alpha 0 changes nothing, eight pixels whose texels
  // and right neighbours are all clear are passed over unfiltered.
  const bool skipClear = (Kind == kBlendNormal || Kind == kBlendAdd) && orMask == 0;
  for (int r = 0; r < count; ++r) {
    const ShearedRow& row = rows[r];
    // Held apart: the stores through dst could otherwise change them.
    uint32_t* const dst = row.dst;
    const uint32_t* const texels = row.texels;
    const int n = row.n;
    const __m256i w0 = _mm256_set1_epi16(static_cast<int16_t>(256 - row.fx));
    const __m256i w1 = _mm256_set1_epi16(static_cast<int16_t>(row.fx));
    int i = 0;
    if (row.lerp) {
      for (; i + 8 <= n; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i + 1));
        if (skipClear && _mm256_testz_si256(_mm256_or_si256(a, b), c.alphaMask)) continue;
        Put8<Mod, Kind>(dst + i, _mm256_or_si256(Lerp8(a, b, w0, w1), m), c);
      }
    } else {
      for (; i + 8 <= n; i += 8)
        Put8<Mod, Kind>(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)),
                        c);
    }
    if (i < n) {  // the last few, one step through copies
      alignas(32) uint32_t d[8] = {}, t[16] = {};
      const int left = n - i;
      CopyFew(d, dst + i, left);
      const uint32_t* p = texels + i;
      __m256i src;
      if (row.lerp) {
        // Their texels and the last one's right neighbour; the lanes past
        // them blend zeros into the copy's zeros, and are dropped.
        CopyFew(t, p, left);
        t[left] = p[left];
        src = _mm256_or_si256(Lerp8(t, w0, w1), m);
      } else {
        CopyFew(t, p, left);
        src = _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
      }
      Put8<Mod, Kind>(d, src, c);
      CopyFew(dst + i, d, left);
    }
  }
}

using RowsFn = void (*)(const ShearedRow*, int, const SpanParams&, uint32_t);

template <bool Mod>
constexpr RowsFn kKinds[4] = {&Rows<Mod, kBlendReplace>, &Rows<Mod, kBlendNormal>,
                              &Rows<Mod, kBlendGeneric>, &Rows<Mod, kBlendAdd>};

}  // namespace

void DrawShearedRowsAvx2(const ShearedRow* rows, int count, const SpanParams& sp, uint32_t orMask) {
  const int kind = BlendKind(sp);
  if (sp.diffuse != 0xFFFFFFFFu)
    kKinds<true>[kind](rows, count, sp, orMask);
  else
    kKinds<false>[kind](rows, count, sp, orMask);
}

}  // namespace gfx
