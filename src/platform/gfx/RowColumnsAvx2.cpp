// Compiled for AVX2 function by function, called only once the processor
// has been seen to support it.
#include <cstdlib>

#include "platform/gfx/RowColumns.h"

#ifdef ZONAR_AVX2
#include <immintrin.h>
#endif

namespace gfx {

namespace {

// Tells whether the double arithmetic of EdgeColumns is exact for these edges: |c| + |dy| * |py|
// stays under 2^50 for the box's rows, widened by 68. The plain range tests on c and dy come
// first, so std::abs is not given the most negative int64_t.
bool EdgesFit(const Edge* edges, int count, int minY, int maxY) {
  constexpr int64_t kLimit = int64_t{1} << 50;
  const int64_t rows = std::max(std::abs(int64_t{minY}), std::abs(int64_t{maxY})) + 68;
  for (int k = 0; k < count; ++k) {
    const Edge& e = edges[k];
    if (e.c <= -kLimit || e.c >= kLimit || e.dy <= -kLimit || e.dy >= kLimit) return false;
    if (std::abs(e.c) + std::abs(e.dy) * rows >= kLimit) return false;
    // With |dx| under 2^50 too, q * |dx| and one more |dx| stay whole numbers below 2^53, which
    // the correction in EdgeColumns compares exactly.
    if (e.dx <= -kLimit || e.dx >= kLimit) return false;
  }
  return true;
}

}  // namespace

bool RowColumnsFit(const Setup& su) { return EdgesFit(su.edge, 3, su.minY, su.maxY); }

bool QuadColumnsFit(const Edge edges[4], int minY, int maxY) {
  return EdgesFit(edges, 4, minY, maxY);
}

#ifdef ZONAR_AVX2

namespace {

// N edges' columns over the box [minX, maxX] x [minY, maxY].
template <int N>
ZONAR_AVX2 inline void EdgeColumns(const Edge* edges, int minX0, int maxX0, int minY, int maxY,
                                   int from, int rows, ColumnSpan* out) {
  // Per edge: r = c + dy * py, exact in a double (RowColumnsFit), and its
  // bound floor(r / |dx|) from the product with the reciprocal, put right
  // where it is one off, as FloorDivQuick does.
  struct Bound {
    __m256d c, dy, div, inv;
    // 1: the edge bounds the row from the left, -1: from the right, 0: it keeps or drops the whole
    // row.
    int kind;
  };
  Bound bound[N];
  for (int k = 0; k < N; ++k) {
    const Edge& e = edges[k];
    Bound& b = bound[k];
    b.kind = e.dx > 0 ? 1 : e.dx < 0 ? -1 : 0;
    const double div = static_cast<double>(e.dx > 0 ? e.dx : -e.dx);
    b.c = _mm256_set1_pd(static_cast<double>(e.c));
    b.dy = _mm256_set1_pd(static_cast<double>(e.dy));
    b.div = _mm256_set1_pd(div);
    // An edge with dx 0 gets 0 here instead of a division by zero; its row test uses r alone.
    b.inv = _mm256_set1_pd(b.kind != 0 ? 1.0 / div : 0.0);
  }
  const __m256d minX = _mm256_set1_pd(minX0), maxX = _mm256_set1_pd(maxX0);
  const __m256d top = _mm256_set1_pd(minY), bottom = _mm256_set1_pd(maxY);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  const __m256d lanes = _mm256_setr_pd(0, 1, 2, 3);
  for (int i = 0; i < rows; i += 4) {
    // Each lane has its own row number, so no error builds up from row to row.
    const __m256d py = _mm256_add_pd(_mm256_set1_pd(from + i), lanes);
    __m256d lo = minX, hi = maxX;
    // Rows outside the triangle's, or behind a horizontal edge: none.
    __m256d none =
        _mm256_or_pd(_mm256_cmp_pd(py, top, _CMP_LT_OQ), _mm256_cmp_pd(py, bottom, _CMP_GT_OQ));
    for (const Bound& b : bound) {
      const __m256d r = _mm256_add_pd(b.c, _mm256_mul_pd(b.dy, py));
      if (b.kind == 0) {
        // With dx 0 the edge value is the same for every pixel of the row, so its sign alone
        // decides.
        none = _mm256_or_pd(none, _mm256_cmp_pd(r, zero, _CMP_LT_OQ));
        continue;
      }
      __m256d q = _mm256_floor_pd(_mm256_mul_pd(r, b.inv));
      const __m256d t = _mm256_mul_pd(q, b.div);
      // t belongs to the first estimate and serves both tests, so at most one of them fires. With
      // r = 9 and div = 3, an estimate of 2 gives t = 6, and 6 + 3 <= 9 raises it to 3; an
      // estimate of 4 gives 12 > 9 and is lowered to 3.
      q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(t, r, _CMP_GT_OQ), one));
      q = _mm256_add_pd(q,
                        _mm256_and_pd(_mm256_cmp_pd(_mm256_add_pd(t, b.div), r, _CMP_LE_OQ), one));
      // Inside means r + dx * px >= 0. For r = -7, dx = 2 the floor is -4 and lo becomes 4 (8 - 7
      // >= 0, but 6 - 7 < 0); for r = 7, dx = -2 hi becomes 3.
      if (b.kind > 0)
        lo = _mm256_max_pd(lo, _mm256_sub_pd(zero, q));  // CeilDiv(-r, dx)
      else
        hi = _mm256_min_pd(hi, q);
    }
    none = _mm256_or_pd(none, _mm256_cmp_pd(lo, hi, _CMP_GT_OQ));
    // Empty rows become the span 1, 0 before the conversion. In the others minX <= lo <= hi <=
    // maxX holds, so the values fit 32 bits.
    lo = _mm256_blendv_pd(lo, one, none);
    hi = _mm256_blendv_pd(hi, zero, none);
    const __m128i x0 = _mm256_cvtpd_epi32(lo), x1 = _mm256_cvtpd_epi32(hi);
    // Interleaving gives x0, x1 of rows i and i + 1, then of i + 2 and i + 3 below: the memory
    // layout of ColumnSpan, which must keep x0 before x1.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(x0, x1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 2), _mm_unpackhi_epi32(x0, x1));
  }
}

}  // namespace

ZONAR_AVX2 void RowColumnsAvx2(const Setup& su, int from, int rows, ColumnSpan* out) {
  EdgeColumns<3>(su.edge, su.minX, su.maxX, su.minY, su.maxY, from, rows, out);
}

ZONAR_AVX2 void QuadColumnsAvx2(const Edge edges[4], int minX, int maxX, int minY, int maxY,
                                int from, int rows, ColumnSpan* out) {
  EdgeColumns<4>(edges, minX, maxX, minY, maxY, from, rows, out);
}

#else

// Same bounds in 64-bit integers, one row at a time; it writes exactly rows spans, without
// rounding up to four.
void QuadColumnsAvx2(const Edge edges[4], int minX, int maxX, int minY, int maxY, int from,
                     int rows, ColumnSpan* out) {
  for (int i = 0; i < rows; ++i) {
    const int64_t py = from + i;
    int64_t lo = minX, hi = maxX;
    bool none = py < minY || py > maxY;
    for (int k = 0; k < 4; ++k) {
      const Edge& e = edges[k];
      const int64_t r = e.c + e.dy * py;
      if (e.dx > 0)
        lo = std::max(lo, -FloorDivQuick(r, e.dx));  // CeilDiv(-r, dx)
      else if (e.dx < 0)
        hi = std::min(hi, FloorDivQuick(r, -e.dx));
      else
        none |= r < 0;
    }
    out[i] =
        none || lo > hi ? ColumnSpan{1, 0} : ColumnSpan{static_cast<int>(lo), static_cast<int>(hi)};
  }
}

void RowColumnsAvx2(const Setup& su, int from, int rows, ColumnSpan* out) {
  RowWalker walker(su, su.minY);
  // The walker gives rows in order from su.minY, so the rows before from are fetched and dropped.
  for (int py = su.minY; py < from; ++py) {
    int x0, x1;
    walker.Next(&x0, &x1);
  }
  for (int i = 0; i < rows; ++i) {
    const int py = from + i;
    ColumnSpan& span = out[i];
    // The row tests come before Next on purpose: a row above the box must not use up a walker
    // step. With minY = 10 and from = 8, rows 8 and 9 are empty and row 10 gets the first call.
    if (py < su.minY || py > su.maxY || !walker.Next(&span.x0, &span.x1)) {
      span.x0 = 1;
      span.x1 = 0;
    }
  }
}

#endif

}  // namespace gfx
