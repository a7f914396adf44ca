/*
 * Samples 32-bit texels, singly or in runs along a row, with the linear filter blending four
 * neighbours by 8-bit fractions. The run samplers and the two blend passes hand over to an AVX2
 * kernel where SpanKernelsUseAvx2 allows it; otherwise they take four pixels at a time with SSE2
 * and finish singly. SteppedTapsInsideSpan finds the pixels whose taps lie inside the texture,
 * which SampleSteppedRun needs because it does no addressing. BlendColumns and BlendAlongRow split
 * the filter in two: the first stores biased vertical blends, the second weighs neighbouring
 * columns of them and removes the bias.
 */
#include "platform/gfx/Sampling.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/RasterSetup.h"

namespace gfx {

uint32_t SampleTexture(const SampleSource& tex, int64_t s, int64_t t, Filter filter, Address au,
                       Address av) {
  // TexelFixed leaves 8 fraction bits, so 256 is one texel.
  int64_t sf = TexelFixed(s), tf = TexelFixed(t);
  if (filter == Filter::Point) {
    // Adding half a texel before the shift rounds to the nearest one: 383 gives texel 1, 384 gives
    // texel 2.
    int x = AddressOf((sf + 128) >> 8, tex.width, au);
    int y = AddressOf((tf + 128) >> 8, tex.height, av);
    return tex.texels[static_cast<size_t>(y) * tex.width + x] | tex.orMask;
  }
  // The shift rounds down and the mask matches it below zero: sf = -64 is texel -1 with fraction
  // 192. Both neighbours then go through AddressOf separately, since i + 1 can leave the texture
  // when i does not.
  int64_t i = sf >> 8, j = tf >> 8;
  uint32_t fx = static_cast<uint32_t>(sf & 255), fy = static_cast<uint32_t>(tf & 255);
  int x0 = AddressOf(i, tex.width, au), x1 = AddressOf(i + 1, tex.width, au);
  int y0 = AddressOf(j, tex.height, av), y1 = AddressOf(j + 1, tex.height, av);
  const uint32_t* r0 = tex.texels + static_cast<size_t>(y0) * tex.width;
  const uint32_t* r1 = tex.texels + static_cast<size_t>(y1) * tex.width;
  return Bilinear(r0[x0] | tex.orMask, r0[x1] | tex.orMask, r1[x0] | tex.orMask,
                  r1[x1] | tex.orMask, fx, fy);
}

// One texel per pixel: the fractions fx and fy hold for the whole run and only the column moves
// on.
void SampleLinearRun(const SampleSource& tex, const LinearRows& rows, int64_t sf, int n,
                     uint32_t* out) {
  const bool avx2 = SpanKernelsUseAvx2();
  const int64_t columns = tex.width - 1;
  const uint32_t m = tex.orMask, fx = static_cast<uint32_t>(sf & 255), fy = rows.fy;
  const uint32_t* r0 = rows.r0;
  const uint32_t* r1 = rows.r1;
  const __m128i mask = _mm_set1_epi32(static_cast<int>(m));
  const __m128i wy = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m128i wx0 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m128i wx1 = _mm_set1_epi16(static_cast<int16_t>(fx));
  // Masking with width - 1 wraps the column, negative ones too, but only for a power-of-two width:
  // with width 8, column -1 becomes 7.
  int64_t x0 = (sf >> 8) & columns;
  for (int i = 0; i < n;) {
    // With a width of 1, columns is 0 and every pixel takes this branch.
    if (x0 == columns) {  // the right neighbour wraps to column 0
      out[i++] = Bilinear(r0[x0] | m, r0[0] | m, r1[x0] | m, r1[0] | m, fx, fy);
      x0 = 0;
      continue;
    }
    // Right neighbours inside the texel row.
    const int len = static_cast<int>(std::min<int64_t>(n - i, columns - x0));
    if (avx2) {
      BilinearRunAvx2(r0 + x0, r1 + x0, len, m, fx, fy, out + i);
      i += len;
      x0 += len;
      continue;
    }
    int k = 0;
    for (; k + 4 <= len; k += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + k),
                       Bilinear4(r0 + x0 + k, r1 + x0 + k, mask, wx0, wx1, wy));
    for (; k < len; ++k)
      out[i + k] =
          Bilinear(r0[x0 + k] | m, r0[x0 + k + 1] | m, r1[x0 + k] | m, r1[x0 + k + 1] | m, fx, fy);
    i += len;
    x0 += len;
  }
}

namespace {

// The texel pairs (left, right) at r + i and r + j, one 64-bit load each.
inline __m128i LoadPairs(const uint32_t* r, int32_t i, int32_t j) {
  const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + i));
  return _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(r + j)));
}

// Four pixels' texels at r0 + x[i], one to the right, and the same on r1.
inline __m128i PairTaps4(const uint32_t* r0, const uint32_t* r1, const int32_t* x, uint32_t m,
                         __m128i fx, __m128i fy) {
  const __m128 t01 = _mm_castsi128_ps(LoadPairs(r0, x[0], x[1]));
  const __m128 t23 = _mm_castsi128_ps(LoadPairs(r0, x[2], x[3]));
  const __m128 b01 = _mm_castsi128_ps(LoadPairs(r1, x[0], x[1]));
  const __m128 b23 = _mm_castsi128_ps(LoadPairs(r1, x[2], x[3]));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(m));
  // p and q hold left, right, left, right. 0x88 takes lanes 0 and 2 of each, the left texels, and
  // 0xDD lanes 1 and 3, the right ones.
  auto pick = [mask](__m128 p, __m128 q, bool right) {
    return _mm_or_si128(
        _mm_castps_si128(right ? _mm_shuffle_ps(p, q, 0xDD) : _mm_shuffle_ps(p, q, 0x88)), mask);
  };
  return Bilinear4Each(pick(t01, t23, false), pick(t01, t23, true), pick(b01, b23, false),
                       pick(b01, b23, true), fx, fy);
}

}  // namespace

// Reads without wrapping or clamping: for all n pixels the texel, its right neighbour and the row
// below must lie inside the texture.
void SampleSteppedRun(const SampleSource& tex, int64_t s, int64_t ds, int64_t t, int64_t dt, int n,
                      uint32_t* out) {
  const uint32_t* texels = tex.texels;
  const int pitch = tex.width;
  const uint32_t m = tex.orMask;
  if (SpanKernelsUseAvx2()) {
    BilinearSteppedRunAvx2(texels, pitch, s, ds, t, dt, n, m, out);
    return;
  }
  // TexelFixed of the coordinates in 32-bit lanes: quotients and
  // remainders of (v + 2^15) / 2^16, stepped four pixels at a time.
  struct Stepper {
    // q holds the lanes' coordinates with 8 fraction bits, r the 16 bits below them, kept in 0 ..
    // 65535; dq and dr are the same split of a four-pixel step.
    __m128i q, r, dq, dr;
    Stepper(int64_t v, int64_t dv) {
      alignas(16) int32_t qs[4], rs[4];
      for (int i = 0; i < 4; ++i) {
        const int64_t x = v + i * dv + (int64_t{1} << 15);
        qs[i] = static_cast<int32_t>(x >> 16);
        rs[i] = static_cast<int32_t>(x & 0xFFFF);
      }
      q = _mm_load_si128(reinterpret_cast<const __m128i*>(qs));
      r = _mm_load_si128(reinterpret_cast<const __m128i*>(rs));
      // The shift rounds down, so dr is never negative, even for a negative step. For dv = -1, 4 *
      // dv = -4 splits into dq = -1 and dr = 65532; from r = 10 the sum 65542 carries 1, leaving q
      // unchanged and r = 6.
      dq = _mm_set1_epi32(static_cast<int32_t>((4 * dv) >> 16));
      dr = _mm_set1_epi32(static_cast<int32_t>((4 * dv) & 0xFFFF));
    }
    void Step() {
      r = _mm_add_epi32(r, dr);
      // The carry must be taken from r before the mask below clears it.
      q = _mm_add_epi32(_mm_add_epi32(q, dq), _mm_srli_epi32(r, 16));
      r = _mm_and_si128(r, _mm_set1_epi32(0xFFFF));
    }
  };
  Stepper su(s, ds), tv(t, dt);
  const __m128i low8 = _mm_set1_epi32(255), p = _mm_set1_epi32(pitch);
  alignas(16) int32_t index[4];
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    // Rows and pitch below 2^15: the row times the pitch in one multiply-add.
    const __m128i at =
        _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(tv.q, 8), p), _mm_srli_epi32(su.q, 8));
    _mm_store_si128(reinterpret_cast<__m128i*>(index), at);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     PairTaps4(texels, texels + pitch, index, m, _mm_and_si128(su.q, low8),
                               _mm_and_si128(tv.q, low8)));
    su.Step();
    tv.Step();
  }
  for (; k < n; ++k) {
    // Worked out afresh from s and t; the steppers keep every low bit, so the tail continues the
    // run without a jump.
    const int64_t sf = TexelFixed(s + k * ds), tf = TexelFixed(t + k * dt);
    const uint32_t* r0 = texels + (tf >> 8) * pitch + (sf >> 8);
    out[k] = Bilinear(r0[0] | m, r0[1] | m, r0[pitch] | m, r0[pitch + 1] | m,
                      static_cast<uint32_t>(sf & 255), static_cast<uint32_t>(tf & 255));
  }
}

// Each pixel has its own column and fraction, while the rows and fy are shared. Column x0[k] + 1
// is read as well, so the caller must keep it inside both rows.
void SamplePairsRow(const uint32_t* r0, const uint32_t* r1, const int32_t* x0, const uint32_t* fx,
                    uint32_t fy, int n, uint32_t m, uint32_t* out) {
  if (SpanKernelsUseAvx2()) {
    BilinearPairsAvx2(r0, r1, x0, fx, fy, n, m, out);
    return;
  }
  const __m128i fy4 = _mm_set1_epi32(static_cast<int>(fy));
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     PairTaps4(r0, r1, x0 + k, m,
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(fx + k)), fy4));
  }
  for (; k < n; ++k) {
    const int32_t x = x0[k];
    out[k] = Bilinear(r0[x] | m, r0[x + 1] | m, r1[x] | m, r1[x + 1] | m, fx[k], fy);
  }
}

// Vertical half of the filter: v gets four 16-bit values per column, top * (256 - fy) + bottom *
// fy. These reach 255 * 256 = 65280, too much for a signed 16-bit lane, so flipping the top bit
// stores them less 32768, as the signed multiply-add in BlendAlongRow needs.
void BlendColumns(const uint32_t* r0, const uint32_t* r1, int n, uint32_t fy, uint16_t* v) {
  if (SpanKernelsUseAvx2()) {
    BlendColumnsAvx2(r0, r1, n, fy, v);
    return;
  }
  const __m128i z = _mm_setzero_si128(), bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  const __m128i w0 = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
  const __m128i w1 = _mm_set1_epi16(static_cast<int16_t>(fy));
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + k));
    auto blend = [&](__m128i top, __m128i bottom) {
      return _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(top, w0), _mm_mullo_epi16(bottom, w1)),
                           bias);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * k),
                     blend(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * k + 8),
                     blend(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z)));
  }
  for (; k < n; ++k)
    for (int c = 0; c < 4; ++c) {
      const uint32_t top = (r0[k] >> (8 * c)) & 0xFF, bottom = (r1[k] >> (8 * c)) & 0xFF;
      v[4 * k + c] = static_cast<uint16_t>((top * (256 - fy) + bottom * fy) ^ 0x8000u);
    }
}

// Horizontal half: weights[i] holds the left column's weight in its low 16 bits and the right
// one's in its high 16. The two must add up to 256, or the bias does not cancel.
void BlendAlongRow(const uint16_t* v, const int32_t* at, const uint32_t* weights, int n, uint32_t m,
                   uint32_t* out) {
  if (SpanKernelsUseAvx2()) {
    BlendAlongRowAvx2(v, at, weights, n, m, out);
    return;
  }
  // 32768 * 256 takes back the bias of BlendColumns, and the other 32768 is half of the 65536
  // divided by. Full white, 32512 in both columns, gives 32512 * 256 + 8421376 = 16744448, and the
  // shift by 16 makes it 255.
  const __m128i round = _mm_set1_epi32(32768 * 256 + 32768);
  const __m128i mask = _mm_set1_epi32(static_cast<int>(m));
  // One pixel's channels: its two columns' values side by side, weighed.
  auto pixel = [&](int i) {
    // Loads columns at[i] and at[i] + 1 in one go, so v must also hold the column after the last
    // one indexed.
    const __m128i cols = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * at[i]));
    const __m128i pairs = _mm_unpacklo_epi16(cols, _mm_srli_si128(cols, 8));
    const __m128i w = _mm_set1_epi32(static_cast<int>(weights[i]));
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, w), round), 16);
  };
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128i lo = _mm_packs_epi32(pixel(k), pixel(k + 1));
    const __m128i hi = _mm_packs_epi32(pixel(k + 2), pixel(k + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), mask));
  }
  for (; k < n; ++k) {
    const __m128i p = _mm_packs_epi32(pixel(k), pixel(k));
    out[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, p))) | m;
  }
}

// Finds the first and last column with nonzero alpha in either row. When there is none, or n is 0,
// it returns false and leaves first and last unwritten.
bool UnclearColumns(const uint32_t* r0, const uint32_t* r1, int n, int* first, int* last) {
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i z = _mm_setzero_si128();
  // Bit i of the mask: column k + i is not clear.
  auto unclear4 = [&](int k) {
    const __m128i both = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + k)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + k)));
    return ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(both, alpha), z))) & 0xF;
  };
  auto unclear = [&](int k) { return ((r0[k] | r1[k]) >> 24) != 0; };
  int lo = 0;
  for (; lo + 4 <= n; lo += 4)
    if (const int m = unclear4(lo)) {
      // The lowest set bit is the first unclear column of the four, so the single-step loop after
      // this stops at once.
      lo += __builtin_ctz(static_cast<unsigned>(m));
      break;
    }
  while (lo < n && !unclear(lo)) ++lo;
  if (lo == n) return false;
  // Column lo is known to be unclear, so the backward scan ends there at the latest and needs no
  // bounds test.
  int hi = n - 1;
  for (; hi - 3 > lo; hi -= 4)
    if (const int m = unclear4(hi - 3)) {
      // A four-bit mask has 28 to 31 leading zeros in 32 bits. For 0100 there are 29, so hi goes
      // back by 1, to the third column of the four.
      hi -= __builtin_clz(static_cast<unsigned>(m)) - 28;
      break;
    }
  while (!unclear(hi)) --hi;
  *first = lo;
  *last = hi;
  return true;
}

namespace {

// The pixels i of [*lo, *hi] whose coordinate v + i * d has its texels'
// columns (or rows) inside 0 .. size - 1: TexelFixed(v + i d) >= 0 is
// v + i d >= -2^15, and (TexelFixed(v + i d) >> 8) <= size - 2 is
// v + i d < (size - 1) * 2^24 - 2^15. The values stay far below 2^52, where
// FloorDivQuick's quotient is exact.
void ClipToInside(int64_t v, int64_t d, int size, int64_t* lo, int64_t* hi) {
  const int64_t low = -(int64_t{1} << 15), high = (int64_t{size - 1} << 24) - (int64_t{1} << 15);
  if (d == 0) {
    // A coordinate that does not move is inside for all pixels or for none; hi below lo marks the
    // empty range.
    if (v < low || v >= high) *hi = *lo - 1;
    return;
  }
  // The divisor is kept positive in both directions. With v 10 below low and d = 4, the floor of
  // -10 / 4 is -3, so lo is 3. With v 10 above high and d = -4, the floor is 2 and lo is 3, the 1
  // being added because high itself is outside.
  if (d > 0) {
    *lo = std::max(*lo, -FloorDivQuick(v - low, d));       // ceil((low - v) / d)
    *hi = std::min(*hi, -FloorDivQuick(v - high, d) - 1);  // ceil((high - v) / d) - 1
  } else {
    *lo = std::max(*lo, FloorDivQuick(v - high, -d) + 1);
    *hi = std::min(*hi, FloorDivQuick(v - low, -d));
  }
}

}  // namespace

// The coordinates are linear in the pixel number, so the pixels inside form one unbroken range.
// False means that none are, or that the steps or sizes are beyond the limits tested here; first
// and last are then not written.
bool SteppedTapsInsideSpan(const SampleSource& tex, int64_t s, int64_t ds, int64_t t, int64_t dt,
                           int n, int* first, int* last) {
  // 2^36 is 4096 texels per pixel, at 2^24 to the texel.
  constexpr int64_t kStepLimit = int64_t{1} << 36;
  if (n < 1 || ds <= -kStepLimit || ds >= kStepLimit || dt <= -kStepLimit || dt >= kStepLimit ||
      tex.width < 2 || tex.height < 2 || tex.width > 4096 || tex.height > 4096)
    return false;
  if (SteppedTapsInside(tex, s, ds, t, dt, n)) {  // the usual case, decided without division
    *first = 0;
    *last = n - 1;
    return true;
  }
  // Both clips only narrow the same range, so a range emptied by s stays empty after t.
  int64_t lo = 0, hi = n - 1;
  ClipToInside(s, ds, tex.width, &lo, &hi);
  ClipToInside(t, dt, tex.height, &lo, &hi);
  if (lo > hi) return false;
  *first = static_cast<int>(lo);
  *last = static_cast<int>(hi);
  return true;
}

}  // namespace gfx
