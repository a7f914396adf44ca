// AVX2 row kernels: eight pixels per step. Compiled for AVX2 function by
// function (the rest of the program keeps the SSE2 baseline) and only
// called once the processor has been seen to support it.
#include "platform/gfx/SpanKernels.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ZONAR_AVX2 __attribute__((target("avx2")))

namespace gfx {

namespace {

void Coefficients(Blend b, int16_t* k, int16_t* c) {
  switch (b) {
    case Blend::Zero: *k = 0; *c = 0; return;
    case Blend::One: *k = 0; *c = 255; return;
    case Blend::SrcAlpha: *k = 1; *c = 0; return;
    case Blend::InvSrcAlpha: *k = -1; *c = 255; return;
  }
  *k = 0;
  *c = 0;
}

ZONAR_AVX2 inline __m256i Mul8y(__m256i x, __m256i y) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

ZONAR_AVX2 inline __m256i AlphaLanes(__m256i x16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x16, 0xFF), 0xFF);
}

template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 void KernelAvx2(uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch, int n,
                int rows, const SpanParams& p) {
  (void)texPitch;  // unused without a texture
  const __m256i z = _mm256_setzero_si256();
  const __m256i source = _mm256_set1_epi32(static_cast<int>(p.diffuse));
  const __m256i diff16 = _mm256_unpacklo_epi8(source, z);
  const __m256i orMask = _mm256_set1_epi32(static_cast<int>(p.orMask));
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i c255 = _mm256_set1_epi16(255);
  int16_t fk, fc, gk, gc;
  Coefficients(p.srcBlend, &fk, &fc);
  Coefficients(p.dstBlend, &gk, &gc);
  const __m256i vfk = _mm256_set1_epi16(fk), vfc = _mm256_set1_epi16(fc);
  const __m256i vgk = _mm256_set1_epi16(gk), vgc = _mm256_set1_epi16(gc);
  PrefetchSpriteRows(dst, dstPitch, Textured ? texels : nullptr, texPitch, n, rows);
  for (int row = 0; row < rows; ++row) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      __m256i src;
      if constexpr (Textured) {
        src = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)),
                              orMask);
        if constexpr (Mod) {
          __m256i lo = Mul8y(_mm256_unpacklo_epi8(src, z), diff16);
          __m256i hi = Mul8y(_mm256_unpackhi_epi8(src, z), diff16);
          src = _mm256_packus_epi16(lo, hi);
        }
      } else {
        src = source;
      }
      __m256i* out = reinterpret_cast<__m256i*>(dst + i);
      if constexpr (Kind == kBlendReplace) {
        _mm256_storeu_si256(out, src);
      } else {
        if constexpr (Kind == kBlendNormal) {
          __m256i alpha = _mm256_and_si256(src, alphaMask);
          if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
            _mm256_storeu_si256(out, src);
            continue;
          }
          if (_mm256_testz_si256(src, alphaMask)) continue;
        }
        __m256i d = _mm256_loadu_si256(out);
        __m256i slo = _mm256_unpacklo_epi8(src, z), shi = _mm256_unpackhi_epi8(src, z);
        __m256i dlo = _mm256_unpacklo_epi8(d, z), dhi = _mm256_unpackhi_epi8(d, z);
        __m256i alo = AlphaLanes(slo), ahi = AlphaLanes(shi);
        __m256i flo, fhi, glo, ghi;
        if constexpr (Kind == kBlendNormal) {
          flo = alo;
          fhi = ahi;
          glo = _mm256_sub_epi16(c255, alo);
          ghi = _mm256_sub_epi16(c255, ahi);
        } else {
          flo = _mm256_add_epi16(_mm256_mullo_epi16(vfk, alo), vfc);
          fhi = _mm256_add_epi16(_mm256_mullo_epi16(vfk, ahi), vfc);
          glo = _mm256_add_epi16(_mm256_mullo_epi16(vgk, alo), vgc);
          ghi = _mm256_add_epi16(_mm256_mullo_epi16(vgk, ahi), vgc);
        }
        __m256i lo = _mm256_add_epi16(Mul8y(slo, flo), Mul8y(dlo, glo));
        __m256i hi = _mm256_add_epi16(Mul8y(shi, fhi), Mul8y(dhi, ghi));
        _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
      }
    }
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
