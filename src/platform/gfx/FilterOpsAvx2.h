// The bilinear filter eight pixels at a time in AVX2, each pixel with
// texels and weights of its own, with Bilinear's bytes; the texel
// coordinates of a row stepped in 32-bit lanes. Included only by files
// whose AVX2 functions run once the processor has been seen to support it.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "platform/gfx/Sampling.h"
#include "platform/gfx/SpanKernels.h"

#ifdef ZONAR_AVX2

namespace gfx::avx2 {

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

// A 32-bit weight in both 16-bit halves.
ZONAR_AVX2 inline __m256i Spread16(__m256i w32) {
  return _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
}

// Pixel P's lane of the low half and pixel P + 4's of the high, four times:
// the same place in either half, so one shuffle within the halves.
template <int P>
ZONAR_AVX2 inline __m256i PickPixel(__m256i v) {
  return _mm256_shuffle_epi32(v, P * 0x55);
}

// RowSums8 and Weigh8 by constants given.
ZONAR_AVX2 inline __m256i RowSums8(__m256i left, __m256i right, __m256i wx0, __m256i wx1,
                                   __m256i bias) {
  return _mm256_xor_si256(
      _mm256_add_epi16(_mm256_mullo_epi16(left, wx0), _mm256_mullo_epi16(right, wx1)), bias);
}

ZONAR_AVX2 inline __m256i Weigh8(__m256i h0h1, __m256i wy, __m256i round) {
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(h0h1, wy), round), 16);
}

// Bilinear8's constants, made opaque (as MakeHalvesConsts' are).
struct BilinearConsts {
  __m256i full, fulls, bias, round;
};

ZONAR_AVX2 inline BilinearConsts PlainBilinearConsts() {
  return {_mm256_set1_epi32(256), _mm256_set1_epi32(0x01000100),
          _mm256_set1_epi16(static_cast<int16_t>(0x8000)), _mm256_set1_epi32(32768 * 256 + 32768)};
}

ZONAR_AVX2 inline BilinearConsts MakeBilinearConsts() {
  BilinearConsts k = PlainBilinearConsts();
  asm("" : "+x"(k.full), "+x"(k.fulls), "+x"(k.bias), "+x"(k.round));
  return k;
}

// Bilinear8Halves by weights worked out already. w1: each pixel's fx in both halves of its lane;
// wy: its (256 - fy, fy).
ZONAR_AVX2 inline void Bilinear8Weighed(__m256i a, __m256i b, __m256i c, __m256i d, __m256i w1,
                                        __m256i wy, const BilinearConsts& k, __m256i* lo,
                                        __m256i* hi) {
  const __m256i z = _mm256_setzero_si256();
  // A weight per pixel as 16-bit lanes for its four channels, in the order
  // the byte unpacks leave the pixels: lo holds pixels 0, 1 | 4, 5, hi
  // pixels 2, 3 | 6, 7.
  // 256 - fx in both halves is 256 in both less fx in both.
  const __m256i w0 = _mm256_sub_epi32(k.fulls, w1);
  const __m256i wx0lo = _mm256_unpacklo_epi32(w0, w0), wx0hi = _mm256_unpackhi_epi32(w0, w0);
  const __m256i wx1lo = _mm256_unpacklo_epi32(w1, w1), wx1hi = _mm256_unpackhi_epi32(w1, w1);
  const __m256i h0lo =
      RowSums8(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z), wx0lo, wx1lo, k.bias);
  const __m256i h0hi =
      RowSums8(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z), wx0hi, wx1hi, k.bias);
  const __m256i h1lo =
      RowSums8(_mm256_unpacklo_epi8(c, z), _mm256_unpacklo_epi8(d, z), wx0lo, wx1lo, k.bias);
  const __m256i h1hi =
      RowSums8(_mm256_unpackhi_epi8(c, z), _mm256_unpackhi_epi8(d, z), wx0hi, wx1hi, k.bias);
  // One pixel's pair in each of its four channels: p0 holds pixels 0 | 4,
  // p1 1 | 5, p2 2 | 6, p3 3 | 7.
  const __m256i p0 = Weigh8(_mm256_unpacklo_epi16(h0lo, h1lo), PickPixel<0>(wy), k.round);
  const __m256i p1 = Weigh8(_mm256_unpackhi_epi16(h0lo, h1lo), PickPixel<1>(wy), k.round);
  const __m256i p2 = Weigh8(_mm256_unpacklo_epi16(h0hi, h1hi), PickPixel<2>(wy), k.round);
  const __m256i p3 = Weigh8(_mm256_unpackhi_epi16(h0hi, h1hi), PickPixel<3>(wy), k.round);
  *lo = _mm256_packs_epi32(p0, p1);
  *hi = _mm256_packs_epi32(p2, p3);
}

// Bilinear8 before its last pack: pixels 0, 1 | 4, 5 in lo and 2, 3 | 6, 7
// in hi, a channel (at most 255) to a 16-bit lane, as the byte unpacks of
// the packed pixels would leave them.
ZONAR_AVX2 inline void Bilinear8Halves(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx,
                                       __m256i fy, const BilinearConsts& k, __m256i* lo,
                                       __m256i* hi) {
  // (256 - fy, fy) as a pair per pixel.
  const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(k.full, fy), _mm256_slli_epi32(fy, 16));
  Bilinear8Weighed(a, b, c, d, Spread16(fx), wy, k, lo, hi);
}

// The fractions of texel coordinates (TexelFixed, in 32-bit lanes) as
// Bilinear8Weighed takes them: the low byte in both halves of each lane,
// and (256 - f, f).
ZONAR_AVX2 inline __m256i SpreadFraction(__m256i fixed) {
  const __m256i low = _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1, 0,
                                       -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
  return _mm256_shuffle_epi8(fixed, low);
}

ZONAR_AVX2 inline __m256i FractionPair(__m256i fixed) {
  // f in both halves, the low one made -f, then 256 added to it.
  const __m256i sign = _mm256_set1_epi32(0x0001FFFF), full = _mm256_set1_epi32(256);
  return _mm256_add_epi16(_mm256_sign_epi16(SpreadFraction(fixed), sign), full);
}

// Bilinear for eight pixels whose four texels each are gathered in a, b
// (right), c (below), d, by per-pixel fractions fx and fy.
ZONAR_AVX2 inline __m256i Bilinear8(__m256i a, __m256i b, __m256i c, __m256i d, __m256i fx,
                                    __m256i fy) {
  __m256i lo, hi;
  Bilinear8Halves(a, b, c, d, fx, fy, PlainBilinearConsts(), &lo, &hi);
  return _mm256_packus_epi16(lo, hi);
}

ZONAR_AVX2 inline __m256i Load8(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The texel pairs (left, right) at r + i and r + j, one 64-bit load each:
// [i left, i right, j left, j right].
ZONAR_AVX2 inline __m128i LoadPairs(const uint32_t* r, uint32_t i, uint32_t j) {
  const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + i));
  return _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(r + j)));
}

// Eight pixels' texel pairs at r + x[i], split into their left texels and
// their right ones, in pixel order as Bilinear8 takes them: plain loads in
// place of gathers, which are slow on many processors.
ZONAR_AVX2 inline void SplitPairs8(const uint32_t* r, const uint32_t* x, __m256i* left,
                                   __m256i* right) {
  // [0 1 | 4 5] and [2 3 | 6 7], two pixels' pairs a half each.
  const __m256i p0 = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadPairs(r, x[0], x[1])),
                                             LoadPairs(r, x[4], x[5]), 1);
  const __m256i p1 = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadPairs(r, x[2], x[3])),
                                             LoadPairs(r, x[6], x[7]), 1);
  const __m256 f0 = _mm256_castsi256_ps(p0), f1 = _mm256_castsi256_ps(p1);
  *left = _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, 0x88));
  *right = _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, 0xDD));
}

// Bilinear for eight pixels, pixel i's texels at r0 + x[i], one to the
// right, and the same on r1, by its fractions in fx and fy. The texels'
// orMask is applied to the result: it only ever fills the alpha, and four
// texels of alpha 255 filter to 255.
ZONAR_AVX2 inline __m256i PairTaps8(const uint32_t* r0, const uint32_t* r1, const uint32_t* x,
                                    __m256i fx, __m256i fy, __m256i mask) {
  __m256i a, b, c, d;
  SplitPairs8(r0, x, &a, &b);
  SplitPairs8(r1, x, &c, &d);
  return _mm256_or_si256(Bilinear8(a, b, c, d, fx, fy), mask);
}

// The texel indices y * pitch + x of eight pixels at the texel coordinates
// (TexelFixed) sf and tf, stored at out for PairTaps8 to load. Rows and
// pitch below 2^15: the row times the pitch is one multiply-add. The
// indices go through memory on purpose: read back one by one they cost
// less than extracted from the register.
ZONAR_AVX2 inline void TexelIndices8(__m256i sf, __m256i tf, __m256i pitch, uint32_t* out) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(out),
                     _mm256_add_epi32(_mm256_madd_epi16(_mm256_srli_epi32(tf, 8), pitch),
                                      _mm256_srli_epi32(sf, 8)));
  asm("" : "+m"(*reinterpret_cast<uint32_t(*)[8]>(out)));
}

// One pixel of AlongRow8 in the low half (columns at i) and one in the high
// (at j), weighed by their pairs of weights, each in its half's four lanes.
ZONAR_AVX2 inline __m256i AlongRowPixel(const uint16_t* v, int32_t i, int32_t j, __m256i weight) {
  const __m256i round = _mm256_set1_epi32(32768 * 256 + 32768);
  // A column's four values and its right neighbour's, channel by channel
  // side by side: (left blue, right blue, left green, ...).
  const __m256i sideBySide = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
                                              0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m256i both = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * i))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * j)), 1);
  return _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(both, sideBySide), weight), round),
      16);
}

// Eight pixels from BlendColumns' sums v: pixel i weighs column at[i] and
// the next by the pair in weights[i], as BlendAlongRow takes them; the
// texels' orMask not applied.
// In 16-bit halves, as Bilinear8Halves leaves them.
ZONAR_AVX2 inline void AlongRow8Halves(const uint16_t* v, const int32_t* at,
                                       const uint32_t* weights, __m256i* lo, __m256i* hi) {
  const __m256i w = Load8(weights);
  const __m256i p0 = AlongRowPixel(v, at[0], at[4], PickPixel<0>(w));
  const __m256i p1 = AlongRowPixel(v, at[1], at[5], PickPixel<1>(w));
  const __m256i p2 = AlongRowPixel(v, at[2], at[6], PickPixel<2>(w));
  const __m256i p3 = AlongRowPixel(v, at[3], at[7], PickPixel<3>(w));
  *lo = _mm256_packs_epi32(p0, p1);
  *hi = _mm256_packs_epi32(p2, p3);
}

ZONAR_AVX2 inline __m256i AlongRow8(const uint16_t* v, const int32_t* at, const uint32_t* weights) {
  __m256i lo, hi;
  AlongRow8Halves(v, at, weights, &lo, &hi);
  return _mm256_packus_epi16(lo, hi);
}

// TexelFixed of s, s + ds, ..., s + 7 ds in 32-bit lanes, then of the next
// eight pixels, stepped without 64-bit arithmetic: the quotient and the
// remainder of (v + 2^15) / 2^16. The quotients must fit 32 bits (texel
// coordinates inside a texture do).
struct TexelStepper8 {
  __m256i q, r, dq, dr;
  ZONAR_AVX2 TexelStepper8(const TexelLanes& lanes, int64_t s) {
    const int64_t v = s + (int64_t{1} << 15);
    const __m256i r0 =
        _mm256_add_epi32(Load8(lanes.r), _mm256_set1_epi32(static_cast<int32_t>(v & 0xFFFF)));
    q = _mm256_add_epi32(
        _mm256_add_epi32(Load8(lanes.q), _mm256_set1_epi32(static_cast<int32_t>(v >> 16))),
        _mm256_srli_epi32(r0, 16));
    r = _mm256_and_si256(r0, _mm256_set1_epi32(0xFFFF));
    dq = _mm256_set1_epi32(lanes.dq);
    dr = _mm256_set1_epi32(lanes.dr);
  }
  ZONAR_AVX2 __m256i Fixed() const { return q; }
  ZONAR_AVX2 void Step() {
    r = _mm256_add_epi32(r, dr);
    q = _mm256_add_epi32(_mm256_add_epi32(q, dq), _mm256_srli_epi32(r, 16));
    r = _mm256_and_si256(r, _mm256_set1_epi32(0xFFFF));
  }
};

// TexelFixed of a run's coordinates relative to a base, for runs short
// enough that they stay within 2^31 of it: lane i holds v + i d - base, v
// the first pixel's coordinate plus 2^15 and base a multiple of 2^24 (a
// whole texel) at or below every pixel's, so that TexelFixed is the base's
// share plus the lane shifted right by 16, and the whole texels and their
// fractions of the base fold into the run's texel pointer.
struct ShortStepper8 {
  __m256i w, d8;
  ZONAR_AVX2 ShortStepper8(const ShortLanes& lanes, int64_t v, int64_t base)
      : w(_mm256_add_epi32(Load8(lanes.off), _mm256_set1_epi32(static_cast<int32_t>(v - base)))),
        d8(_mm256_set1_epi32(lanes.d8)) {}
  ZONAR_AVX2 __m256i Fixed() const { return _mm256_srli_epi32(w, 16); }
  ZONAR_AVX2 void Step() { w = _mm256_add_epi32(w, d8); }
};

// The base ShortStepper8 takes for a run of n pixels from coordinate s by
// d, and whether the run is short enough for it.
inline bool ShortBase(int64_t s, int64_t d, int n, int64_t* v, int64_t* base) {
  constexpr int64_t kRoom = (int64_t{1} << 31) - (int64_t{1} << 24);
  const int64_t span = d * (n - 1);
  if (span >= kRoom || span <= -kRoom) return false;
  *v = s + (int64_t{1} << 15);
  *base = std::min(*v, *v + span) >> 24 << 24;
  return true;
}

}  // namespace gfx::avx2

#endif
