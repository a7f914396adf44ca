// AVX2 row kernels: eight pixels per step. Compiled for AVX2 function by
// function (the rest of the program keeps the SSE2 baseline) and only
// called once the processor has been seen to support it.
#include "platform/gfx/SpanKernels.h"

#ifdef ZONAR_AVX2
#include <immintrin.h>

namespace gfx {

namespace {

ZONAR_AVX2 inline __m256i Mul8y(__m256i x, __m256i y) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

ZONAR_AVX2 inline __m256i AlphaLanes(__m256i x16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x16, 0xFF), 0xFF);
}

struct Consts {
  __m256i source, diff16, orMask, alphaMask, c255, fk, fc, gk, gc;
};

ZONAR_AVX2 inline Consts MakeConsts(const SpanParams& p) {
  Consts c;
  c.source = _mm256_set1_epi32(static_cast<int>(p.diffuse));
  c.diff16 = _mm256_unpacklo_epi8(c.source, _mm256_setzero_si256());
  c.orMask = _mm256_set1_epi32(static_cast<int>(p.orMask));
  c.alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  c.c255 = _mm256_set1_epi16(255);
  int16_t fk, fc, gk, gc;
  FactorCoefficients(p.srcBlend, &fk, &fc);
  FactorCoefficients(p.dstBlend, &gk, &gc);
  c.fk = _mm256_set1_epi16(fk);
  c.fc = _mm256_set1_epi16(fc);
  c.gk = _mm256_set1_epi16(gk);
  c.gc = _mm256_set1_epi16(gc);
  return c;
}

// Eight pixels at dst from eight texels (or the constant source).
template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 inline void Step8(uint32_t* dst, const uint32_t* texels, const Consts& c) {
  const __m256i z = _mm256_setzero_si256();
  __m256i src;
  if constexpr (Textured) {
    src = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels)), c.orMask);
    if constexpr (Mod) {
      __m256i lo = Mul8y(_mm256_unpacklo_epi8(src, z), c.diff16);
      __m256i hi = Mul8y(_mm256_unpackhi_epi8(src, z), c.diff16);
      src = _mm256_packus_epi16(lo, hi);
    }
  } else {
    (void)texels;
    src = c.source;
  }
  __m256i* out = reinterpret_cast<__m256i*>(dst);
  if constexpr (Kind == kBlendReplace) {
    _mm256_storeu_si256(out, src);
  } else {
    if constexpr (Kind == kBlendNormal) {
      __m256i alpha = _mm256_and_si256(src, c.alphaMask);
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, c.alphaMask)) == -1) {
        _mm256_storeu_si256(out, src);
        return;
      }
      if (_mm256_testz_si256(src, c.alphaMask)) return;
    }
    __m256i d = _mm256_loadu_si256(out);
    __m256i slo = _mm256_unpacklo_epi8(src, z), shi = _mm256_unpackhi_epi8(src, z);
    __m256i dlo = _mm256_unpacklo_epi8(d, z), dhi = _mm256_unpackhi_epi8(d, z);
    __m256i alo = AlphaLanes(slo), ahi = AlphaLanes(shi);
    __m256i flo, fhi, glo, ghi;
    if constexpr (Kind == kBlendNormal) {
      flo = alo;
      fhi = ahi;
      glo = _mm256_sub_epi16(c.c255, alo);
      ghi = _mm256_sub_epi16(c.c255, ahi);
    } else {
      flo = _mm256_add_epi16(_mm256_mullo_epi16(c.fk, alo), c.fc);
      fhi = _mm256_add_epi16(_mm256_mullo_epi16(c.fk, ahi), c.fc);
      glo = _mm256_add_epi16(_mm256_mullo_epi16(c.gk, alo), c.gc);
      ghi = _mm256_add_epi16(_mm256_mullo_epi16(c.gk, ahi), c.gc);
    }
    __m256i lo = _mm256_add_epi16(Mul8y(slo, flo), Mul8y(dlo, glo));
    __m256i hi = _mm256_add_epi16(Mul8y(shi, fhi), Mul8y(dhi, ghi));
    _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
  }
}

template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 void KernelAvx2(uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch, int n,
                           int rows, const SpanParams& p) {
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
  for (int row = 0; row < rows; ++row) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
      Step8<Textured, Mod, Kind>(dst + i, Textured ? texels + i : nullptr, c);
    for (; i < n; ++i) dst[i] = ShadeSpanPixel(dst[i], Textured ? texels + i : nullptr, p);
    dst += dstPitch;
    if constexpr (Textured) texels += texPitch;
  }
}

template <bool Textured, bool Mod>
void FillKinds(SpanKernelTable& t) {
  t[Textured][Mod][kBlendReplace] = &KernelAvx2<Textured, Mod, kBlendReplace>;
  t[Textured][Mod][kBlendNormal] = &KernelAvx2<Textured, Mod, kBlendNormal>;
  t[Textured][Mod][kBlendGeneric] = &KernelAvx2<Textured, Mod, kBlendGeneric>;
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
