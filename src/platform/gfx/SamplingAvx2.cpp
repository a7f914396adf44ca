// The linear filter's row runs eight texels a step, compiled for AVX2
// function by function and only called once the processor has been seen to
// support it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/gfx/Sampling.h"

namespace gfx {

namespace {

ZONAR_AVX2 inline __m256i LoadTexels8(const uint32_t* p, __m256i mask) {
  return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), mask);
}

// Horizontal sums of one texel row, biased as Bilinear4 takes them.
ZONAR_AVX2 inline __m256i RowSums8(__m256i left, __m256i right, __m256i wx0, __m256i wx1) {
  const __m256i bias = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
  return _mm256_xor_si256(
      _mm256_add_epi16(_mm256_mullo_epi16(left, wx0), _mm256_mullo_epi16(right, wx1)), bias);
}

ZONAR_AVX2 inline __m256i Weigh8(__m256i h0h1, __m256i wy) {
  const __m256i round = _mm256_set1_epi32(32768 * 256 + 32768);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(h0h1, wy), round), 16);
}

}  // namespace

ZONAR_AVX2 void BilinearRunAvx2(const uint32_t* r0, const uint32_t* r1, int len, uint32_t m,
                                uint32_t fx, uint32_t fy, uint32_t* out) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i wy = _mm256_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m256i wx0 = _mm256_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m256i wx1 = _mm256_set1_epi16(static_cast<int16_t>(fx));
  int k = 0;
  if (fy == 0) {
    // On a texel row (the wave's tiles): (h * 256 + 32768) >> 16 with the
    // row below weighing nothing is (h + 128) >> 8, and that row is not read.
    const __m256i round = _mm256_set1_epi16(128);
    for (; k + 8 <= len; k += 8) {
      const __m256i a = LoadTexels8(r0 + k, mask), b = LoadTexels8(r0 + k + 1, mask);
      const __m256i lo =
          _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, z), wx0),
                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, z), wx1)),
                           round);
      const __m256i hi =
          _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, z), wx0),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, z), wx1)),
                           round);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                          _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
    }
  }
  for (; k + 8 <= len; k += 8) {
    const __m256i a = LoadTexels8(r0 + k, mask), b = LoadTexels8(r0 + k + 1, mask);
    const __m256i c = LoadTexels8(r1 + k, mask), d = LoadTexels8(r1 + k + 1, mask);
    const __m256i h0lo = RowSums8(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z), wx0, wx1);
    const __m256i h0hi = RowSums8(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z), wx0, wx1);
    const __m256i h1lo = RowSums8(_mm256_unpacklo_epi8(c, z), _mm256_unpacklo_epi8(d, z), wx0, wx1);
    const __m256i h1hi = RowSums8(_mm256_unpackhi_epi8(c, z), _mm256_unpackhi_epi8(d, z), wx0, wx1);
    // Lane by lane, as the packs below undo it.
    const __m256i p0 = Weigh8(_mm256_unpacklo_epi16(h0lo, h1lo), wy);
    const __m256i p1 = Weigh8(_mm256_unpackhi_epi16(h0lo, h1lo), wy);
    const __m256i p2 = Weigh8(_mm256_unpacklo_epi16(h0hi, h1hi), wy);
    const __m256i p3 = Weigh8(_mm256_unpackhi_epi16(h0hi, h1hi), wy);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + k),
        _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3)));
  }
  const __m128i mask4 = _mm_set1_epi32(static_cast<int>(m));
  const __m128i wy4 = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m128i wx04 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m128i wx14 = _mm_set1_epi16(static_cast<int16_t>(fx));
  for (; k + 4 <= len; k += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     Bilinear4(r0 + k, r1 + k, mask4, wx04, wx14, wy4));
  for (; k < len; ++k)
    out[k] = Bilinear(r0[k] | m, r0[k + 1] | m, r1[k] | m, r1[k + 1] | m, fx, fy);
}

// Flattened: the runs are filtered inline, row after row.
[[gnu::flatten]] ZONAR_AVX2 void FilterRowsAvx2(const FilterRow* rows, int count, uint32_t m,
                                                uint32_t* out, int pitch) {
  for (int i = 0; i < count; ++i) {
    const FilterRow& r = rows[i];
    uint32_t* o = out + static_cast<size_t>(i) * pitch;
    if (r.n > 0) BilinearRunAvx2(r.r0, r.r1, r.n, m, r.fx, r.fy, o);
    if (r.wrap > 0) {
      o[r.n] = Bilinear(r.r0[r.n] | m, *(r.r0 - r.first) | m, r.r1[r.n] | m, *(r.r1 - r.first) | m,
                        r.fx, r.fy);
    }
  }
}

}  // namespace gfx
