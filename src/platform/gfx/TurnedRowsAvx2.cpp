// Compiled for AVX2 function by function, called only once the processor
// has been seen to support it.
#include "platform/gfx/TurnedRows.h"

#ifdef ZONAR_AVX2
#include <immintrin.h>

#include <cstddef>

#include "platform/gfx/FilterBlendOpsAvx2.h"
#include "platform/gfx/FilterOpsAvx2.h"
#include "platform/gfx/PixelOpsAvx2.h"

namespace gfx {

namespace {

using namespace avx2;

// The filter's fraction of coordinates carried as TurnedRows carries them
// (the third byte of each lane), in both 16-bit halves, as SpreadFraction
// leaves TexelFixed's low byte.
ZONAR_AVX2 inline __m256i FractionOf(__m256i w) {
  const __m256i pick = _mm256_setr_epi8(2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1,
                                        2, -1, 2, -1, 6, -1, 6, -1, 10, -1, 10, -1, 14, -1, 14, -1);
  return _mm256_shuffle_epi8(w, pick);
}

// (256 - f, f) of the same, as FractionPair.
ZONAR_AVX2 inline __m256i FractionPairOf(__m256i w) {
  const __m256i sign = _mm256_set1_epi32(0x0001FFFF), full = _mm256_set1_epi32(256);
  return _mm256_add_epi16(_mm256_sign_epi16(FractionOf(w), sign), full);
}

// What every row shares, its constants set up once.
struct Shared {
  Consts c;
  HalvesConsts k;
  BilinearConsts bk;
  __m256i mask16, pitch, last, s8, t8;
  const uint32_t* r0;
  const uint32_t* r1;
  bool keepOnClear, skipClear, whiteKeeps;
};

// n pixels from dst on, the first at coordinates lane 0 of ws and wt, the
// others stepped along the lanes; room as FilterBlendRun's.
template <bool Mod, int Kind>
ZONAR_AVX2 inline void Run(const Shared& x, uint32_t* dst, int n, int room, __m256i ws,
                           __m256i wt) {
  alignas(32) uint32_t index[8];
  const bool whiteKeeps = x.whiteKeeps, skipClear = x.skipClear, keepOnClear = x.keepOnClear;
  for (int k = 0; k < n; k += 8) {
    const int left = n - k;
    const __m256i s = ws, t = wt;
    ws = _mm256_add_epi32(ws, x.s8);
    wt = _mm256_add_epi32(wt, x.t8);
    uint32_t* out = dst + k;
    // Eight white pixels under a blend that adds to the target stay white.
    if (whiteKeeps && left >= 8 &&
        _mm256_testc_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)),
                           _mm256_set1_epi32(-1)))
      continue;
    // Rows and pitch below 2^15: the row times the pitch is one
    // multiply-add. Lanes past the run read no further than the last index.
    const __m256i at =
        _mm256_min_epu32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_srli_epi32(t, 24), x.pitch),
                                          _mm256_srli_epi32(s, 24)),
                         x.last);
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), at);
    asm("" : "+m"(index));  // read back one by one: cheaper than extracted
    __m256i a, b, cc, d;
    SplitPairs8(x.r0, index, &a, &b);
    SplitPairs8(x.r1, index, &cc, &d);
    if (skipClear &&
        _mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(cc, d)),
                           x.c.alphaMask))
      continue;
    Halves src;
    Bilinear8Weighed(a, b, cc, d, FractionOf(s), FractionPairOf(t), x.bk, &src.lo, &src.hi);
    src = {_mm256_or_si256(src.lo, x.mask16), _mm256_or_si256(src.hi, x.mask16)};
    if constexpr (Mod) src = Modulate16(src, x.c, x.k);
    __m256i* place = reinterpret_cast<__m256i*>(out);
    __m256i v;
    if (left >= 8) {
      if (Blended16<Kind>(src, _mm256_loadu_si256(place), x.c, x.k, keepOnClear, &v))
        _mm256_storeu_si256(place, v);
    } else if (room >= k + 8) {
      // The pixels past the run, in the same row, written back unchanged.
      const __m256i beyond = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                _mm256_set1_epi32(left - 1));
      const __m256i was = _mm256_loadu_si256(place);
      if (Blended16<Kind>(src, was, x.c, x.k, keepOnClear, &v))
        _mm256_storeu_si256(place, _mm256_blendv_epi8(v, was, beyond));
    } else {
      alignas(32) uint32_t tail[8] = {};
      CopyFew(tail, out, left);
      const __m256i was = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
      if (Blended16<Kind>(src, was, x.c, x.k, keepOnClear, &v)) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(tail), v);
        CopyFew(out, tail, left);
      }
    }
  }
}

template <bool Mod, int Kind>
ZONAR_AVX2 void Rows(const TurnedRows& q, int from, const TurnedRow* rows, int count) {
  Shared x;
  x.c = MakeConsts(q.sp);
  x.k = MakeHalvesConsts();
  x.bk = MakeBilinearConsts();
  x.keepOnClear = ClearKeepsTarget(q.sp);
  // Eight pixels whose texels are all clear (none is, with an orMask) then
  // need no filtering: they leave their pixels as they are.
  x.skipClear = x.keepOnClear && q.orMask == 0;
  x.whiteKeeps = Kind != kBlendReplace && q.sp.dstBlend == Blend::One;
  x.mask16 =
      _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(q.orMask)), _mm256_setzero_si256());
  x.pitch = _mm256_set1_epi32(q.texPitch);
  x.last = _mm256_set1_epi32(static_cast<int>(q.lastIndex));
  x.s8 = _mm256_set1_epi32(static_cast<int>(q.sdx * 8u));
  x.t8 = _mm256_set1_epi32(static_cast<int>(q.tdx * 8u));
  x.r0 = q.texels;
  x.r1 = q.texels + q.texPitch;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i sLanes = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(q.sdx)));
  const __m256i tLanes = _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(q.tdx)));
  for (int i = 0; i < count; ++i) {
    const uint32_t py = static_cast<uint32_t>(from + i);
    const uint32_t s = q.s + q.sdy * py, t = q.t + q.tdy * py;
    uint32_t* line = q.pixels + static_cast<size_t>(py) * q.pitch;
    for (const ColumnSpan& run : rows[i].run) {
      if (run.x0 > run.x1) continue;
      const uint32_t x0 = static_cast<uint32_t>(run.x0);
      const __m256i ws =
          _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s + q.sdx * x0)), sLanes);
      const __m256i wt =
          _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(t + q.tdx * x0)), tLanes);
      Run<Mod, Kind>(x, line + run.x0, run.x1 - run.x0 + 1, q.pitch - run.x0, ws, wt);
    }
  }
}

}  // namespace

ZONAR_AVX2 void DrawTurnedRowsAvx2(const TurnedRows& q, int from, const TurnedRow* rows,
                                   int count) {
  const bool mod = q.sp.diffuse != 0xFFFFFFFFu;
  switch (BlendKind(q.sp)) {
    case kBlendReplace:
      (mod ? Rows<true, kBlendReplace> : Rows<false, kBlendReplace>)(q, from, rows, count);
      return;
    case kBlendNormal:
      (mod ? Rows<true, kBlendNormal> : Rows<false, kBlendNormal>)(q, from, rows, count);
      return;
    case kBlendAdd:
      (mod ? Rows<true, kBlendAdd> : Rows<false, kBlendAdd>)(q, from, rows, count);
      return;
    default:
      (mod ? Rows<true, kBlendGeneric> : Rows<false, kBlendGeneric>)(q, from, rows, count);
      return;
  }
}

}  // namespace gfx

#else

namespace gfx {
void DrawTurnedRowsAvx2(const TurnedRows& q, int from, const TurnedRow* rows, int count) {
  DrawTurnedRowsScalar(q, from, rows, count);
}
}  // namespace gfx

#endif
