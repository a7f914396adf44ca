// Eight pixels at a time in AVX2: the texture stage's modulate and the blend
// of a source with the target, with ShadeSpanPixel's bytes. Shared by the
// row kernels and the fused filter-and-blend runs; included only by files
// whose AVX2 functions run once the processor has been seen to support it.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "platform/gfx/SpanKernels.h"

#ifdef ZONAR_AVX2

namespace gfx::avx2 {

// round(x * y / 255) per 16-bit lane, as Mul8.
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

// Texels modulated by the diffuse colour.
ZONAR_AVX2 inline __m256i Modulate8(__m256i src, const Consts& c) {
  const __m256i z = _mm256_setzero_si256();
  __m256i lo = Mul8y(_mm256_unpacklo_epi8(src, z), c.diff16);
  __m256i hi = Mul8y(_mm256_unpackhi_epi8(src, z), c.diff16);
  return _mm256_packus_epi16(lo, hi);
}

// The source's and the target's factors from the source's alpha in halves:
// kBlendNormal for source alpha and its inverse, kBlendGeneric for any pair.
template <int Kind>
ZONAR_AVX2 inline void BlendFactors(__m256i alo, __m256i ahi, const Consts& c, __m256i* flo,
                                    __m256i* fhi, __m256i* glo, __m256i* ghi) {
  if constexpr (Kind == kBlendNormal) {
    *flo = alo;
    *fhi = ahi;
    *glo = _mm256_sub_epi16(c.c255, alo);
    *ghi = _mm256_sub_epi16(c.c255, ahi);
  } else {
    *flo = _mm256_add_epi16(_mm256_mullo_epi16(c.fk, alo), c.fc);
    *fhi = _mm256_add_epi16(_mm256_mullo_epi16(c.fk, ahi), c.fc);
    *glo = _mm256_add_epi16(_mm256_mullo_epi16(c.gk, alo), c.gc);
    *ghi = _mm256_add_epi16(_mm256_mullo_epi16(c.gk, ahi), c.gc);
  }
}

// The source blended over the eight target pixels d: kBlendNormal for
// source alpha and its inverse, kBlendGeneric for any pair of factors.
template <int Kind>
ZONAR_AVX2 inline __m256i Blend8(__m256i src, __m256i d, const Consts& c) {
  const __m256i z = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(src, z), shi = _mm256_unpackhi_epi8(src, z);
  __m256i dlo = _mm256_unpacklo_epi8(d, z), dhi = _mm256_unpackhi_epi8(d, z);
  __m256i alo = AlphaLanes(slo), ahi = AlphaLanes(shi);
  __m256i flo, fhi, glo, ghi;
  BlendFactors<Kind>(alo, ahi, c, &flo, &fhi, &glo, &ghi);
  __m256i lo = _mm256_add_epi16(Mul8y(slo, flo), Mul8y(dlo, glo));
  __m256i hi = _mm256_add_epi16(Mul8y(shi, fhi), Mul8y(dhi, ghi));
  return _mm256_packus_epi16(lo, hi);
}

// Source alpha / one: the source weighed by its alpha, added to the target
// with saturation, as Blend8<kBlendGeneric> gives it (the target's factor
// one leaves it as it is, and the sum of two channels clamps at 255 either
// way).
ZONAR_AVX2 inline __m256i Add8(__m256i src, __m256i d) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i slo = _mm256_unpacklo_epi8(src, z), shi = _mm256_unpackhi_epi8(src, z);
  const __m256i weighed =
      _mm256_packus_epi16(Mul8y(slo, AlphaLanes(slo)), Mul8y(shi, AlphaLanes(shi)));
  return _mm256_adds_epu8(weighed, d);
}

// Eight finished source pixels blended into dst by the span's blend kind.
template <int Kind>
ZONAR_AVX2 inline void Store8(uint32_t* dst, __m256i src, const Consts& c) {
  __m256i* out = reinterpret_cast<__m256i*>(dst);
  if constexpr (Kind == kBlendReplace) {
    _mm256_storeu_si256(out, src);
  } else {
    if constexpr (Kind == kBlendNormal) {
      const __m256i alpha = _mm256_and_si256(src, c.alphaMask);
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, c.alphaMask)) == -1) {
        _mm256_storeu_si256(out, src);
        return;
      }
    }
    // Normal or additive, a source of alpha 0 changes nothing.
    if (Kind != kBlendGeneric && _mm256_testz_si256(src, c.alphaMask)) return;
    if constexpr (Kind == kBlendAdd)
      _mm256_storeu_si256(out, Add8(src, _mm256_loadu_si256(out)));
    else
      _mm256_storeu_si256(out, Blend8<Kind>(src, _mm256_loadu_si256(out), c));
  }
}

// Eight source pixels in 16-bit halves, a channel (at most 255) to a lane,
// as the byte unpacks leave them: lo holds pixels 0, 1 | 4, 5, hi pixels
// 2, 3 | 6, 7. A filter's result kept so for the modulate and the blend,
// which would unpack it again: the same bytes, without the packs between.
struct Halves {
  __m256i lo, hi;
};

ZONAR_AVX2 inline __m256i Pack(Halves s) { return _mm256_packus_epi16(s.lo, s.hi); }

// The constants of the steps on halves, made opaque: a loop short of
// registers then reads them from memory as operands, where it would
// otherwise build each anew at every step.
struct HalvesConsts {
  __m256i half, k257, alpha, alphaPick;
};

ZONAR_AVX2 inline HalvesConsts MakeHalvesConsts() {
  HalvesConsts k{_mm256_set1_epi16(128), _mm256_set1_epi16(257),
                 _mm256_set1_epi64x(0x00FF000000000000),
                 _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                  7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15)};
  asm("" : "+x"(k.half), "+x"(k.k257), "+x"(k.alpha), "+x"(k.alphaPick));
  return k;
}

// Mul8y by the constants in k.
ZONAR_AVX2 inline __m256i Mul8y(__m256i x, __m256i y, const HalvesConsts& k) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, y), k.half), k.k257);
}

// AlphaLanes in one shuffle.
ZONAR_AVX2 inline __m256i AlphaLanes(__m256i x16, const HalvesConsts& k) {
  return _mm256_shuffle_epi8(x16, k.alphaPick);
}

// Modulate8 of halves.
ZONAR_AVX2 inline Halves Modulate16(Halves s, const Consts& c, const HalvesConsts& k) {
  return {Mul8y(s.lo, c.diff16, k), Mul8y(s.hi, c.diff16, k)};
}

// Blend8 of a source in halves.
template <int Kind>
ZONAR_AVX2 inline __m256i Blend16(Halves s, __m256i d, const Consts& c, const HalvesConsts& k) {
  const __m256i z = _mm256_setzero_si256();
  __m256i dlo = _mm256_unpacklo_epi8(d, z), dhi = _mm256_unpackhi_epi8(d, z);
  __m256i alo = AlphaLanes(s.lo, k), ahi = AlphaLanes(s.hi, k);
  __m256i flo, fhi, glo, ghi;
  BlendFactors<Kind>(alo, ahi, c, &flo, &fhi, &glo, &ghi);
  __m256i lo = _mm256_add_epi16(Mul8y(s.lo, flo, k), Mul8y(dlo, glo, k));
  __m256i hi = _mm256_add_epi16(Mul8y(s.hi, fhi, k), Mul8y(dhi, ghi, k));
  return _mm256_packus_epi16(lo, hi);
}

// Add8 of a source in halves.
ZONAR_AVX2 inline __m256i Add16(Halves s, __m256i d, const HalvesConsts& k) {
  const __m256i weighed =
      _mm256_packus_epi16(Mul8y(s.lo, AlphaLanes(s.lo, k), k), Mul8y(s.hi, AlphaLanes(s.hi, k), k));
  return _mm256_adds_epu8(weighed, d);
}

}  // namespace gfx::avx2

#endif
