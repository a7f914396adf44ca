// The linear filter's row runs eight texels a step, compiled for AVX2
// function by function and only called once the processor has been seen to
// support it.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/FilterOpsAvx2.h"
#include "platform/gfx/Sampling.h"

namespace gfx {

using namespace avx2;

namespace {

// The load needs no alignment but reads 32 bytes, so eight texels from p must be readable.
ZONAR_AVX2 inline __m256i LoadTexels8(const uint32_t* p, __m256i mask) {
  return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), mask);
}

}  // namespace

// Three loops share k: eight texels a step, then four, then one, so len = 15 goes as 8 + 4 + 3.
// Texel k is blended with texel k + 1, so both rows must hold len + 1 readable texels. r1 must be
// readable at fy == 0 too, as the four-texel and single steps load it whatever its weight.
ZONAR_AVX2 void BilinearRunAvx2(const uint32_t* r0, const uint32_t* r1, int len, uint32_t m,
                                uint32_t fx, uint32_t fy, uint32_t* out) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  // The low half weighs the upper row and the high half the lower one, in the order the 16-bit
  // unpacks interleave h0 and h1. With fy = 64 each lane is 0x004000C0: 192 for r0, 64 for r1.
  const __m256i wy = _mm256_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m256i wx0 = _mm256_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m256i wx1 = _mm256_set1_epi16(static_cast<int16_t>(fx));
  int k = 0;
  if (fy == 0) {
    // On a texel row (the wave's tiles): (h * 256 + 32768) >> 16 with the
    // row below weighing nothing is (h + 128) >> 8, and that row is not read.
    const __m256i round = _mm256_set1_epi16(128);
    // The sums are unsigned 16-bit and need no bias here: the largest is 255 * 256 + 128 = 65408,
    // which the logical shift by 8 brings to 255.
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
      // The unpacks and this pack both work within 128-bit halves, so the texels come out in their
      // original order without a permute.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                          _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
    }
  }
  // After the fy == 0 loop fewer than eight texels are left, so this loop then does nothing; for
  // other fractions it starts at k = 0.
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
    // In each 128-bit half p0 to p3 hold one texel apiece: 0 and 4, 1 and 5, 2 and 6, 3 and 7.
    // Packing p0 with p1 and p2 with p3, then the two results, gives texels 0 to 7 in order.
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + k),
        _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3)));
  }
  const __m128i mask4 = _mm_set1_epi32(static_cast<int>(m));
  const __m128i wy4 = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m128i wx04 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m128i wx14 = _mm_set1_epi16(static_cast<int16_t>(fx));
  // At most one step, since fewer than eight texels remain. It reads up to r0[k + 4], still within
  // the len + 1 texels.
  for (; k + 4 <= len; k += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     Bilinear4(r0 + k, r1 + k, mask4, wx04, wx14, wy4));
  for (; k < len; ++k)
    out[k] = Bilinear(r0[k] | m, r0[k + 1] | m, r1[k] | m, r1[k + 1] | m, fx, fy);
}

namespace {

// Indices count texels from base; the scale of 4 turns them into bytes. All eight lanes are read,
// so each index must be valid, including any whose weight is zero.
ZONAR_AVX2 inline __m256i Gather8(const uint32_t* base, const int32_t* index, __m256i mask) {
  return _mm256_or_si256(
      _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), Load8(index), 4), mask);
}

}  // namespace

// The indices are used as they stand, so wrapping or clamping must already be worked into them.
// Nothing is read from the arrays past n: with n = 19 there are two steps of eight, then three
// single pixels.
ZONAR_AVX2 void BilinearGatherAvx2(const uint32_t* texels, const int32_t* i00, const int32_t* i10,
                                   const int32_t* i01, const int32_t* i11, const uint32_t* fx,
                                   const uint32_t* fy, int n, uint32_t m, uint32_t* out) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        Bilinear8(Gather8(texels, i00 + k, mask), Gather8(texels, i10 + k, mask),
                                  Gather8(texels, i01 + k, mask), Gather8(texels, i11 + k, mask),
                                  Load8(fx + k), Load8(fy + k)));
  }
  for (; k < n; ++k) {
    out[k] = Bilinear(texels[i00[k]] | m, texels[i10[k]] | m, texels[i01[k]] | m,
                      texels[i11[k]] | m, fx[k], fy[k]);
  }
}

// Each coordinate is kept at full 64-bit precision and stepped there; rounding to 1/256 texel
// happens on a shifted copy, so no error builds up along the row. Columns and rows wrap by
// masking, and the rows are width texels apart.
ZONAR_AVX2 void BilinearWrappedRunAvx2(const uint32_t* texels, int width, int height, int64_t s,
                                       int64_t ds, int64_t t, int64_t dt, int n, uint32_t m,
                                       uint32_t* out) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  // Masking with size - 1 is a wrap for a power of two alone, and it handles negative coordinates
  // as well: with width 256, column -1 becomes 255 and column 256 becomes 0.
  const __m256i wm = _mm256_set1_epi32(width - 1), hm = _mm256_set1_epi32(height - 1);
  const __m256i w = _mm256_set1_epi32(width), one = _mm256_set1_epi32(1);
  const __m256i low8 = _mm256_set1_epi32(255);
  // The texel coordinates (TexelFixed) of eight pixels: a 64-bit lane each,
  // pixels 0..3 in one register and 4..7 in the other. Their low 32 bits
  // are all the masks below look at, and a logical shift leaves those as
  // the arithmetic one would.
  const int64_t round = int64_t{1} << 15;
  // TexelFixed's half is added once here and carried along by the steps, so each later rounding is
  // just a shift by 16.
  __m256i s0 =
      _mm256_setr_epi64x(s + round, s + ds + round, s + 2 * ds + round, s + 3 * ds + round);
  __m256i t0 =
      _mm256_setr_epi64x(t + round, t + dt + round, t + 2 * dt + round, t + 3 * dt + round);
  const __m256i s4 = _mm256_set1_epi64x(4 * ds), t4 = _mm256_set1_epi64x(4 * dt);
  const __m256i s8 = _mm256_set1_epi64x(8 * ds), t8 = _mm256_set1_epi64x(8 * dt);
  // Picks the low 32 bits of the four 64-bit lanes into both halves; the 0x20 permute then joins
  // the low half of pixels 0..3 with that of pixels 4..7.
  const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i sf = _mm256_permute2x128_si256(
        _mm256_permutevar8x32_epi32(_mm256_srli_epi64(s0, 16), lows),
        _mm256_permutevar8x32_epi32(_mm256_srli_epi64(_mm256_add_epi64(s0, s4), 16), lows), 0x20);
    const __m256i tf = _mm256_permute2x128_si256(
        _mm256_permutevar8x32_epi32(_mm256_srli_epi64(t0, 16), lows),
        _mm256_permutevar8x32_epi32(_mm256_srli_epi64(_mm256_add_epi64(t0, t4), 16), lows), 0x20);
    // The logical shift clears the top eight bits of a negative coordinate, but the mask drops
    // those anyway. For sf = -1 and width 256: 0xFFFFFFFF >> 8 = 0x00FFFFFF, masked to column 255,
    // with fraction 255.
    const __m256i x0 = _mm256_and_si256(_mm256_srli_epi32(sf, 8), wm);
    // The neighbour is masked again after the addition, so the last column pairs with column 0;
    // the rows below do the same with hm.
    const __m256i x1 = _mm256_and_si256(_mm256_add_epi32(x0, one), wm);
    const __m256i y0 = _mm256_and_si256(_mm256_srli_epi32(tf, 8), hm);
    const __m256i r0 = _mm256_mullo_epi32(y0, w);
    const __m256i r1 = _mm256_mullo_epi32(_mm256_and_si256(_mm256_add_epi32(y0, one), hm), w);
    const int* base = reinterpret_cast<const int*>(texels);
    const __m256i a =
        _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r0, x0), 4), mask);
    const __m256i b =
        _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r0, x1), 4), mask);
    const __m256i c =
        _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r1, x0), 4), mask);
    const __m256i d =
        _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r1, x1), 4), mask);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + k),
        Bilinear8(a, b, c, d, _mm256_and_si256(sf, low8), _mm256_and_si256(tf, low8)));
    s0 = _mm256_add_epi64(s0, s8);
    t0 = _mm256_add_epi64(t0, t8);
  }
  // The remaining pixels start again from s + k * ds, the exact coordinate the vector steps had
  // reached. The masks are 64-bit so that they apply to negative columns and rows without
  // narrowing.
  const int64_t wmask = width - 1, hmask = height - 1;
  for (int64_t sv = s + k * ds, tv = t + k * dt; k < n; ++k, sv += ds, tv += dt) {
    const int64_t sf = TexelFixed(sv), tf = TexelFixed(tv);
    const int64_t c0 = (sf >> 8) & wmask, c1 = ((sf >> 8) + 1) & wmask;
    const uint32_t* row0 = texels + ((tf >> 8) & hmask) * width;
    const uint32_t* row1 = texels + (((tf >> 8) + 1) & hmask) * width;
    out[k] = Bilinear(row0[c0] | m, row0[c1] | m, row1[c0] | m, row1[c1] | m,
                      static_cast<uint32_t>(sf & 255), static_cast<uint32_t>(tf & 255));
  }
}

// The right-hand columns come as a list of their own, so x1[i] need not be x0[i] + 1; a wrapped or
// clamped neighbour works alike. Both lists must hold valid columns for r0 and r1.
ZONAR_AVX2 void BilinearTapsAvx2(const uint32_t* r0, const uint32_t* r1, const int32_t* x0,
                                 const int32_t* x1, const uint32_t* fx, uint32_t fy, int n,
                                 uint32_t m, uint32_t* out) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i fy8 = _mm256_set1_epi32(static_cast<int>(fy));
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + k),
        Bilinear8(Gather8(r0, x0 + k, mask), Gather8(r0, x1 + k, mask), Gather8(r1, x0 + k, mask),
                  Gather8(r1, x1 + k, mask), Load8(fx + k), fy8));
  }
  for (; k < n; ++k)
    out[k] = Bilinear(r0[x0[k]] | m, r0[x1[k]] | m, r1[x0[k]] | m, r1[x1[k]] | m, fx[k], fy);
}

// There is no wrapping or clamping: the four texels of each of the n pixels must lie inside the
// texture, as SteppedTapsInside checks. Short ends go through the same eight-lane step, with the
// spare lanes filled in and their results dropped.
ZONAR_AVX2 void BilinearSteppedRunAvx2(const uint32_t* texels, int pitch, int64_t s, int64_t ds,
                                       int64_t t, int64_t dt, int n, uint32_t m, uint32_t* out) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i low8 = _mm256_set1_epi32(255), p = _mm256_set1_epi32(pitch);
  // The step is split with a floor, so remainders are never negative. For d = 98304 (1.5 * 65536),
  // lane 3 has 294912 = 4 * 65536 + 32768, giving q = 4 and r = 32768; for d = -1, lane 1 has q =
  // -1 and r = 65535.
  const TexelLanes sl(ds), tl(dt);
  TexelStepper8 su(sl, s), tv(tl, t);
  alignas(32) uint32_t index[8];
  alignas(32) uint32_t tail[8];
  for (int k = 0; k < n; k += 8) {
    // The last lanes of a short step lie on the row's extension, maybe
    // outside the texture: they take the row's last pixel's texels.
    __m256i sf = su.q, tf = tv.q;
    if (n - k < 8) {
      // With three pixels left, last is 2 and lanes 3..7 take lane 2's coordinates. The permute
      // with the same index in all lanes serves as a broadcast of that lane.
      const __m256i last = _mm256_set1_epi32(n - k - 1);
      const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
      const __m256i beyond = _mm256_cmpgt_epi32(lane, last);
      sf = _mm256_blendv_epi8(sf, _mm256_permutevar8x32_epi32(sf, last), beyond);
      tf = _mm256_blendv_epi8(tf, _mm256_permutevar8x32_epi32(tf, last), beyond);
    }
    // One set of indices serves both texel rows, because the row below is addressed from texels +
    // pitch.
    TexelIndices8(sf, tf, p, index);
    const __m256i v = PairTaps8(texels, texels + pitch, index, _mm256_and_si256(sf, low8),
                                _mm256_and_si256(tf, low8), mask);
    if (n - k >= 8) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), v);
    } else {
      // A full store would write past out + n, so a short step goes through the local buffer and n
      // - k pixels are copied.
      _mm256_store_si256(reinterpret_cast<__m256i*>(tail), v);
      CopyFew(out + k, tail, n - k);
    }
    su.Step();
    tv.Step();
  }
}

// The neighbour is x0[i] + 1 with no addressing, so x0[i] may be at most the row's last column but
// one.
ZONAR_AVX2 void BilinearPairsAvx2(const uint32_t* r0, const uint32_t* r1, const int32_t* x0,
                                  const uint32_t* fx, uint32_t fy, int n, uint32_t m,
                                  uint32_t* out) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i fy8 = _mm256_set1_epi32(static_cast<int>(fy));
  // Reading int32_t values through their unsigned counterpart is allowed by the aliasing rules,
  // and non-negative values read the same.
  const auto* columns = reinterpret_cast<const uint32_t*>(x0);  // none negative
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        PairTaps8(r0, r1, columns + k, Load8(fx + k), fy8, mask));
  }
  for (; k < n; ++k) {
    const int32_t x = x0[k];
    out[k] = Bilinear(r0[x] | m, r0[x + 1] | m, r1[x] | m, r1[x + 1] | m, fx[k], fy);
  }
}

// v takes 4 * n values, column k's channels at v[4 * k] to v[4 * k + 3]. The vector and single
// steps must keep the same layout and bias, since BlendAlongRow reads the columns without knowing
// which step wrote them.
ZONAR_AVX2 void BlendColumnsAvx2(const uint32_t* r0, const uint32_t* r1, int n, uint32_t fy,
                                 uint16_t* v) {
  // Flipping the top bit equals subtracting 32768 once the value is read as signed: a sum of 0
  // becomes -32768 and the largest, 65280, becomes 32512.
  const __m256i bias = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
  const __m256i w0 = _mm256_set1_epi16(static_cast<int16_t>(256 - fy));
  const __m256i w1 = _mm256_set1_epi16(static_cast<int16_t>(fy));
  int k = 0;
  // The widening load keeps the channels in memory order across the whole register, where byte
  // unpacks would leave them split between the halves.
  for (; k + 4 <= n; k += 4) {
    // Four columns' channels widened in order.
    const __m256i a =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k)));
    const __m256i b =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + k)));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(v + 4 * k),
        _mm256_xor_si256(_mm256_add_epi16(_mm256_mullo_epi16(a, w0), _mm256_mullo_epi16(b, w1)),
                         bias));
  }
  for (; k < n; ++k)
    for (int c = 0; c < 4; ++c) {
      // For top = 200, bottom = 100 and fy = 64 the sum is 200 * 192 + 100 * 64 = 44800, stored as
      // 12032.
      const uint32_t top = (r0[k] >> (8 * c)) & 0xFF, bottom = (r1[k] >> (8 * c)) & 0xFF;
      v[4 * k + c] = static_cast<uint16_t>((top * (256 - fy) + bottom * fy) ^ 0x8000u);
    }
}

// Here m is or-ed in after the filter, not into the texels. For mask bytes of 0 or 255 the result
// is the same, since a channel of 255 in all four texels filters to (255 * 65536 + 32768) >> 16 =
// 255.
ZONAR_AVX2 void BlendAlongRowAvx2(const uint16_t* v, const int32_t* at, const uint32_t* weights,
                                  int n, uint32_t m, uint32_t* out) {
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        _mm256_or_si256(AlongRow8(v, at + k, weights + k), mask));
  }
  if (k < n) {  // the last few through copies of their places and weights
    alignas(32) int32_t places[8];
    alignas(32) uint32_t pairs[8], texels[8];
    // Spare lanes repeat the last pixel, so at and weights are not read past n and the columns
    // fetched are ones the row uses. With n = 10, k is 8 and the lanes take entries 8, 9, 9 and so
    // on.
    for (int i = 0; i < 8; ++i) {
      places[i] = at[std::min(k + i, n - 1)];
      pairs[i] = weights[std::min(k + i, n - 1)];
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(texels),
                       _mm256_or_si256(AlongRow8(v, places, pairs), mask));
    CopyFew(out + k, texels, n - k);
  }
}

// Flattened: the runs are filtered inline, row after row.
[[gnu::flatten]] ZONAR_AVX2 void FilterRowsAvx2(const FilterRow* rows, int count, uint32_t m,
                                                uint32_t* out, int pitch) {
  for (int i = 0; i < count; ++i) {
    const FilterRow& r = rows[i];
    uint32_t* o = out + static_cast<size_t>(i) * pitch;
    // The sign of wrap is not consulted here: a row marked -1 is left alone only if its n is 0.
    // With n == 0 and wrap 1 the row is just the wrapped texel, written at o[0].
    if (r.n > 0) BilinearRunAvx2(r.r0, r.r1, r.n, m, r.fx, r.fy, o);
    if (r.wrap > 0) {
      // r0 points at column first, so r0 - first is column 0. With 256 columns, first = 250 and n
      // = 5, the run covers columns 250 to 254, and this texel blends column 255 with column 0
      // into o[5].
      o[r.n] = Bilinear(r.r0[r.n] | m, *(r.r0 - r.first) | m, r.r1[r.n] | m, *(r.r1 - r.first) | m,
                        r.fx, r.fy);
    }
  }
}

}  // namespace gfx
