// Texture sampling: texel addressing and the bilinear filter, for one texel
// and for runs of texels along a row under the same weights (SSE2, or AVX2
// where the processor has it), all with SampleTexture's bytes. The pieces
// the drawing paths call per texel are inline here.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Raster.h"
#include "platform/gfx/SpanKernels.h"

namespace gfx {

// Texel coordinate rounded to 1/256 texel, as the filter uses it.
inline int64_t TexelFixed(int64_t v) { return (v + (int64_t{1} << 15)) >> 16; }

inline int AddressOf(int64_t i, int size, Address mode) {
  if (mode == Address::Clamp) return static_cast<int>(std::clamp<int64_t>(i, 0, size - 1));
  if ((size & (size - 1)) == 0) return static_cast<int>(i & (size - 1));
  int64_t m = i % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

// Two channels of a texel, one per 32-bit half: the weighted sums below
// stay under 2^24, so the halves never carry into each other.
inline uint64_t Spread(uint32_t c) {
  return static_cast<uint64_t>(c & 0xFFu) | (static_cast<uint64_t>(c & 0xFF0000u) << 16);
}

// Texels c00 (left top), c10, c01, c11 weighted by the 8-bit fractions:
// per channel (sum of texel * weight + 32768) >> 16.
inline uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                         uint32_t fy) {
  const uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
  const uint64_t w01 = (256 - fx) * fy, w11 = fx * fy;
  const uint64_t half = 0x0000800000008000ull;
  uint64_t lo =
      Spread(c00) * w00 + Spread(c10) * w10 + Spread(c01) * w01 + Spread(c11) * w11 + half;
  uint64_t hi = Spread(c00 >> 8) * w00 + Spread(c10 >> 8) * w10 + Spread(c01 >> 8) * w01 +
                Spread(c11 >> 8) * w11 + half;
  auto pack = [](uint64_t v) {
    return static_cast<uint32_t>(((v >> 16) & 0xFFu) | (((v >> 48) & 0xFFu) << 16));
  };
  return pack(lo) | (pack(hi) << 8);
}

// Bilinear for the four texels at r0[0..3] with the same weights, their
// right neighbours at r0[1..4], the row below at r1. The weighted sum is
// taken as (256 - fy) * h0 + fy * h1, h0 and h1 the rows' horizontal sums,
// which fit 16 bits; biased by -32768 they suit the signed multiply-add,
// and the bias comes back with the rounding: exactly Bilinear's sum.
inline __m128i Bilinear4(const uint32_t* r0, const uint32_t* r1, __m128i mask, __m128i wx0,
                         __m128i wx1, __m128i wy) {
  const __m128i z = _mm_setzero_si128();
  auto load = [mask](const uint32_t* p) {
    return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask);
  };
  const __m128i a = load(r0), b = load(r0 + 1), c = load(r1), d = load(r1 + 1);
  const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  auto sum = [&](__m128i left, __m128i right) {
    return _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(left, wx0), _mm_mullo_epi16(right, wx1)),
                         bias);
  };
  const __m128i h0lo = sum(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z));
  const __m128i h0hi = sum(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z));
  const __m128i h1lo = sum(_mm_unpacklo_epi8(c, z), _mm_unpacklo_epi8(d, z));
  const __m128i h1hi = sum(_mm_unpackhi_epi8(c, z), _mm_unpackhi_epi8(d, z));
  const __m128i round = _mm_set1_epi32(32768 * 256 + 32768);
  auto texel = [&](__m128i h0h1) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(h0h1, wy), round), 16);
  };
  const __m128i p0 = texel(_mm_unpacklo_epi16(h0lo, h1lo));
  const __m128i p1 = texel(_mm_unpackhi_epi16(h0lo, h1lo));
  const __m128i p2 = texel(_mm_unpacklo_epi16(h0hi, h1hi));
  const __m128i p3 = texel(_mm_unpackhi_epi16(h0hi, h1hi));
  return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

// Bilinear for the four pixels whose texels are a (left top), b (right), c
// (below) and d, each pixel by its own fractions fx and fy (32-bit lanes):
// Bilinear4's sums with weights per pixel.
inline __m128i Bilinear4Each(__m128i a, __m128i b, __m128i c, __m128i d, __m128i fx, __m128i fy) {
  const __m128i z = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi32(256);
  const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  auto spread16 = [](__m128i w) { return _mm_or_si128(w, _mm_slli_epi32(w, 16)); };
  // Each pixel's weights in the 16-bit lanes of its four channels: lo
  // holds pixels 0 and 1, hi pixels 2 and 3, as the byte unpacks leave them.
  const __m128i w0 = spread16(_mm_sub_epi32(full, fx)), w1 = spread16(fx);
  const __m128i wx0lo = _mm_unpacklo_epi32(w0, w0), wx0hi = _mm_unpackhi_epi32(w0, w0);
  const __m128i wx1lo = _mm_unpacklo_epi32(w1, w1), wx1hi = _mm_unpackhi_epi32(w1, w1);
  auto sum = [&](__m128i left, __m128i right, __m128i wl, __m128i wr) {
    return _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(left, wl), _mm_mullo_epi16(right, wr)),
                         bias);
  };
  const __m128i h0lo = sum(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z), wx0lo, wx1lo);
  const __m128i h0hi = sum(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z), wx0hi, wx1hi);
  const __m128i h1lo = sum(_mm_unpacklo_epi8(c, z), _mm_unpacklo_epi8(d, z), wx0lo, wx1lo);
  const __m128i h1hi = sum(_mm_unpackhi_epi8(c, z), _mm_unpackhi_epi8(d, z), wx0hi, wx1hi);
  const __m128i wy = _mm_or_si128(_mm_sub_epi32(full, fy), _mm_slli_epi32(fy, 16));
  const __m128i round = _mm_set1_epi32(32768 * 256 + 32768);
  auto texel = [&](__m128i h0h1, __m128i w) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(h0h1, w), round), 16);
  };
  const __m128i p0 = texel(_mm_unpacklo_epi16(h0lo, h1lo), _mm_shuffle_epi32(wy, 0x00));
  const __m128i p1 = texel(_mm_unpackhi_epi16(h0lo, h1lo), _mm_shuffle_epi32(wy, 0x55));
  const __m128i p2 = texel(_mm_unpacklo_epi16(h0hi, h1hi), _mm_shuffle_epi32(wy, 0xAA));
  const __m128i p3 = texel(_mm_unpackhi_epi16(h0hi, h1hi), _mm_shuffle_epi32(wy, 0xFF));
  return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

// A row's texel coordinate at pixel i is v + i * d (the planes' fixed
// point); TexelFixed of it is the quotient of (v + 2^15 + i * d) / 2^16.
// Lane i's share of that, i * d split into its quotient and remainder, and
// the step of eight pixels: worked out once for a draw's rows.
struct TexelLanes {
  alignas(32) int32_t q[8];
  alignas(32) int32_t r[8];
  int32_t dq, dr;
  TexelLanes() = default;
  explicit TexelLanes(int64_t d) {  // |d| < 2^44
    for (int i = 0; i < 8; ++i) {
      q[i] = static_cast<int32_t>((i * d) >> 16);
      r[i] = static_cast<int32_t>((i * d) & 0xFFFF);
    }
    dq = static_cast<int32_t>((8 * d) >> 16);
    dr = static_cast<int32_t>((8 * d) & 0xFFFF);
  }
};

// A coordinate's steps i * d for the lanes i = 0..7 and the step 8 d, in
// 32 bits (wrapping: they serve only runs where the sums stay in range).
struct ShortLanes {
  alignas(32) int32_t off[8];
  int32_t d8;
  int64_t d;
  ShortLanes() = default;
  explicit ShortLanes(int64_t step)
      : d8(static_cast<int32_t>(static_cast<uint64_t>(step) * 8)), d(step) {
    for (int i = 0; i < 8; ++i)
      off[i] = static_cast<int32_t>(static_cast<uint64_t>(step) * static_cast<uint64_t>(i));
  }
};

// Whether every pixel of a row of n whose texel coordinates start at (s, t)
// and step by (ds, dt) (the planes' fixed point) filters four texels inside
// the texture, so that no addressing mode applies: the columns from 0 to
// width - 2, the rows from 0 to height - 2. The coordinates change linearly
// along the row, so its two ends decide.
inline bool SteppedTapsInside(const SampleSource& tex, int64_t s, int64_t ds, int64_t t, int64_t dt,
                              int n) {
  constexpr int64_t kStepLimit = int64_t{1} << 36;  // 4096 texels a pixel
  if (ds <= -kStepLimit || ds >= kStepLimit || dt <= -kStepLimit || dt >= kStepLimit ||
      tex.width < 2 || tex.height < 2 || tex.width > 4096 || tex.height > 4096)
    return false;
  const int64_t s1 = s + (n - 1) * ds, t1 = t + (n - 1) * dt;
  const int64_t c0 = TexelFixed(std::min(s, s1)) >> 8, c1 = TexelFixed(std::max(s, s1)) >> 8;
  const int64_t r0 = TexelFixed(std::min(t, t1)) >> 8, r1 = TexelFixed(std::max(t, t1)) >> 8;
  return c0 >= 0 && c1 <= tex.width - 2 && r0 >= 0 && r1 <= tex.height - 2;
}

// The pixels [*first, *last] of such a row whose four texels lie inside
// the texture, as SteppedTapsInside decides for a row (the coordinates
// change linearly, so they are one stretch); false when there are none. A
// sprite cut from the edge of its sheet has its outer pixels' texels wrap
// to the far side, and only those need addressing.
bool SteppedTapsInsideSpan(const SampleSource& tex, int64_t s, int64_t ds, int64_t t, int64_t dt,
                           int n, int* first, int* last);

// SampleTexture with the linear filter for n pixels along a row that
// SteppedTapsInside accepts: each pixel's texels by plain loads, eight
// (AVX2) or four at a time.
void SampleSteppedRun(const SampleSource& tex, int64_t s, int64_t ds, int64_t t, int64_t dt, int n,
                      uint32_t* out);

// Bilinear for n pixels on the texel rows r0 and r1: pixel i blends
// r0[x0[i]], r0[x0[i] + 1] and the same on r1, by fx[i] and fy. For
// columns that do not wrap within the row.
void SamplePairsRow(const uint32_t* r0, const uint32_t* r1, const int32_t* x0, const uint32_t* fx,
                    uint32_t fy, int n, uint32_t m, uint32_t* out);

// The linear filter taken apart for rows that read the same texel rows
// with weights per column (a rectangle stretched or shrunk along the
// axes): down the columns first, then along the row. Bilinear's sum is the
// same whichever way it is split, and rounded once at the end, so the bytes
// are Bilinear's.
//
// The two texel rows r0 and r1 blended down n columns by fy: per column
// and channel (blue first) top * (256 - fy) + bottom * fy, at most 65280,
// stored minus 32768 (as BlendAlongRow takes it) at v, four to a column.
void BlendColumns(const uint32_t* r0, const uint32_t* r1, int n, uint32_t fy, uint16_t* v);

// n pixels from BlendColumns' columns: pixel i weighs column at[i] by
// (weights[i] & 0xFFFF) = 256 - fx and column at[i] + 1 by weights[i] >> 16
// = fx; m is or-ed into the result (the texels' orMask).
void BlendAlongRow(const uint16_t* v, const int32_t* at, const uint32_t* weights, int n, uint32_t m,
                   uint32_t* out);

// The first and last of n columns where r0 or r1 has a texel that is not
// clear (alpha above 0); false when there is none.
bool UnclearColumns(const uint32_t* r0, const uint32_t* r1, int n, int* first, int* last);

// Whether a row's texels can come from SampleLinearRow: t constant along
// the row and wrapped power-of-two columns (every tile of a picture).
inline bool LinearRowSampling(const SampleSource& tex, int64_t dt, Filter filter, Address au) {
  return dt == 0 && filter == Filter::Linear && au == Address::Wrap &&
         (tex.width & (tex.width - 1)) == 0;
}

// A row's two texel rows and vertical weight for the linear filter.
struct LinearRows {
  const uint32_t* r0;
  const uint32_t* r1;
  uint32_t fy;
  LinearRows(const SampleSource& tex, int64_t tf, Address av) {
    auto texelRow = [&tex, av](int64_t j) {
      return tex.texels + static_cast<size_t>(AddressOf(j, tex.height, av)) * tex.width;
    };
    r0 = texelRow(tf >> 8);
    r1 = texelRow((tf >> 8) + 1);
    fy = static_cast<uint32_t>(tf & 255);
  }
};

// n texels as SampleTexture gives them with the linear filter at texel
// coordinates sf, sf + 256, ... (TexelFixed) on the texel rows of `rows`:
// the same weights throughout, plain loads between the wraps.
void SampleLinearRun(const SampleSource& tex, const LinearRows& rows, int64_t sf, int n,
                     uint32_t* out);

// n texels as SampleTexture gives them with the linear filter, at texel
// coordinates sf[i] (TexelFixed) on the texel rows of `rows`.
inline void SampleLinearRow(const SampleSource& tex, const LinearRows& rows, const int64_t* sf,
                            int n, uint32_t* out) {
  for (int i = 0; i < n;) {
    int len = 1;  // coordinates one texel apart: one run
    while (i + len < n && sf[i + len] == sf[i] + 256 * len) ++len;
    SampleLinearRun(tex, rows, sf[i], len, out + i);
    i += len;
  }
}

// The AVX2 twins, in SamplingAvx2.cpp: called only where SpanKernelsUseAvx2().

// Bilinear4 eight texels at a time, for len texels whose right neighbours
// are all inside the texel row; the rest Bilinear4 and Bilinear.
ZONAR_AVX2 void BilinearRunAvx2(const uint32_t* r0, const uint32_t* r1, int len, uint32_t m,
                                uint32_t fx, uint32_t fy, uint32_t* out);

// Bilinear for n pixels, each with texels of its own: pixel i blends
// the texels at indices i00[i], i10[i] (right), i01[i] (below)
// and i11[i] of `texels`, each or-ed with m, by fx[i] and fy[i]. Eight
// pixels a step by gathers; the rest by Bilinear. The same bytes as
// Bilinear.
ZONAR_AVX2 void BilinearGatherAvx2(const uint32_t* texels, const int32_t* i00, const int32_t* i10,
                                   const int32_t* i01, const int32_t* i11, const uint32_t* fx,
                                   const uint32_t* fy, int n, uint32_t m, uint32_t* out);

// Bilinear for n pixels along a row whose texel coordinates start at (s, t)
// and step by (ds, dt) per pixel (the planes' fixed point, as SampleTexture
// takes them), wrapping both ways on a texture whose sides are powers of
// two: SampleTexture's bytes, eight pixels a step.
ZONAR_AVX2 void BilinearWrappedRunAvx2(const uint32_t* texels, int width, int height, int64_t s,
                                       int64_t ds, int64_t t, int64_t dt, int n, uint32_t m,
                                       uint32_t* out);

// BlendColumns' and BlendAlongRow's eight-pixel steps.
ZONAR_AVX2 void BlendColumnsAvx2(const uint32_t* r0, const uint32_t* r1, int n, uint32_t fy,
                                 uint16_t* v);
ZONAR_AVX2 void BlendAlongRowAvx2(const uint16_t* v, const int32_t* at, const uint32_t* weights,
                                  int n, uint32_t m, uint32_t* out);

// SampleSteppedRun's and SamplePairsRow's eight-pixel steps.
ZONAR_AVX2 void BilinearSteppedRunAvx2(const uint32_t* texels, int pitch, int64_t s, int64_t ds,
                                       int64_t t, int64_t dt, int n, uint32_t m, uint32_t* out);
ZONAR_AVX2 void BilinearPairsAvx2(const uint32_t* r0, const uint32_t* r1, const int32_t* x0,
                                  const uint32_t* fx, uint32_t fy, int n, uint32_t m,
                                  uint32_t* out);

// The same with the two texel rows shared: pixel i blends r0[x0[i]],
// r0[x1[i]], r1[x0[i]] and r1[x1[i]] by fx[i] and fy.
ZONAR_AVX2 void BilinearTapsAvx2(const uint32_t* r0, const uint32_t* r1, const int32_t* x0,
                                 const int32_t* x1, const uint32_t* fx, uint32_t fy, int n,
                                 uint32_t m, uint32_t* out);

// One row of a block filtered by FilterRowsAvx2: n texels from r0 and r1,
// right neighbours inside the texel rows.
struct FilterRow {
  const uint32_t* r0;
  const uint32_t* r1;
  int n;
  uint32_t fx, fy;
  // 1: one more texel after the n, in the rows' last column, whose right
  // neighbours wrap to column 0 (at r0 - first); -1: the row wraps
  // elsewhere and is left to SampleLinearRun.
  int wrap;
  int64_t first;
};

// BilinearRunAvx2 for rows[0..count), row i written at out + i * pitch
// (nothing for a row with n == 0 and no wrap): one call for a tile's rows.
ZONAR_AVX2 void FilterRowsAvx2(const FilterRow* rows, int count, uint32_t m, uint32_t* out,
                               int pitch);

}  // namespace gfx
