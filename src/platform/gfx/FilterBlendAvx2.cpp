// Filtered and blended in one pass, compiled for AVX2 function by function
// and only called once the processor has been seen to support it.
#include "platform/gfx/FilterBlend.h"

#ifdef ZONAR_AVX2
#include <immintrin.h>

#include <algorithm>

#include "platform/gfx/FilterBlendOpsAvx2.h"
#include "platform/gfx/FilterOpsAvx2.h"
#include "platform/gfx/PixelOpsAvx2.h"

namespace gfx {

namespace {

using namespace avx2;

// What every run of a draw shares, its constants set up once.
struct RunShared {
  Consts c;
  HalvesConsts k;
  BilinearConsts bk;
  bool keepOnClear, skipClear, whiteKeeps;
  __m256i mask16, pitch;  // mask16: the texels' orMask in halves
  int texPitch;
};

// One run, its coordinates stepped by su and tv from texels at r0 (and the
// next row at r0 + pitch).
template <bool Mod, int Kind, class Stepper>
ZONAR_AVX2 inline void Run(const RunShared& x, const FilterBlendRun& run, const uint32_t* r0,
                           Stepper su, Stepper tv) {
  const uint32_t* r1 = r0 + x.texPitch;
  alignas(32) uint32_t index[8];
  // Kept in locals: the stores to the target could alias them, and they
  // would be read again at every step.
  const int n = run.n, room = run.room;
  uint32_t* const dst = run.dst;
  const bool whiteKeeps = x.whiteKeeps, skipClear = x.skipClear, keepOnClear = x.keepOnClear;
  for (int k = 0; k < n; k += 8) {
    __m256i sf = su.Fixed(), tf = tv.Fixed();
    const int left = n - k;
    __m256i beyond = _mm256_setzero_si256();  // lanes past the run
    if (left < 8) {
      // Lanes past the run lie on its extension, maybe outside the
      // texture: they take the run's last pixel's texels.
      const __m256i last = _mm256_set1_epi32(left - 1);
      beyond = _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), last);
      sf = _mm256_blendv_epi8(sf, _mm256_permutevar8x32_epi32(sf, last), beyond);
      tf = _mm256_blendv_epi8(tf, _mm256_permutevar8x32_epi32(tf, last), beyond);
    }
    uint32_t* out = dst + k;
    su.Step();
    tv.Step();
    // Eight white pixels under a blend that adds to the target stay white,
    // as where additive effects pile up.
    if (whiteKeeps && left >= 8 &&
        _mm256_testc_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)),
                           _mm256_set1_epi32(-1)))
      continue;
    TexelIndices8(sf, tf, x.pitch, index);
    __m256i a, b, cc, d;
    SplitPairs8(r0, index, &a, &b);
    SplitPairs8(r1, index, &cc, &d);
    if (skipClear &&
        _mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(cc, d)),
                           x.c.alphaMask))
      continue;
    Halves src;
    Bilinear8Weighed(a, b, cc, d, SpreadFraction(sf), FractionPair(tf), x.bk, &src.lo, &src.hi);
    src = {_mm256_or_si256(src.lo, x.mask16), _mm256_or_si256(src.hi, x.mask16)};
    if constexpr (Mod) src = Modulate16(src, x.c, x.k);
    __m256i* at = reinterpret_cast<__m256i*>(out);
    if (left >= 8) {
      __m256i v;
      if (Blended16<Kind>(src, _mm256_loadu_si256(at), x.c, x.k, keepOnClear, &v))
        _mm256_storeu_si256(at, v);
    } else if (room >= k + 8) {
      // The pixels past the run, in the same row, written back unchanged.
      const __m256i was = _mm256_loadu_si256(at);
      __m256i v;
      if (Blended16<Kind>(src, was, x.c, x.k, keepOnClear, &v))
        _mm256_storeu_si256(at, _mm256_blendv_epi8(v, was, beyond));
    } else {
      alignas(32) uint32_t tail[8] = {};
      CopyFew(tail, out, left);
      __m256i v;
      const __m256i was = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
      if (Blended16<Kind>(src, was, x.c, x.k, keepOnClear, &v)) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(tail), v);
        CopyFew(out, tail, left);
      }
    }
  }
}

template <bool Mod, int Kind>
ZONAR_AVX2 void Runs(const FilterBlendParams& p, const FilterBlendRun* runs, int count) {
  RunShared x;
  x.c = MakeConsts(p.sp);
  x.k = MakeHalvesConsts();
  x.bk = MakeBilinearConsts();
  x.keepOnClear = ClearKeepsTarget(p.sp);
  // Eight pixels whose texels are all clear (none is, with an orMask) then
  // need no filtering: they leave their pixels as they are.
  x.skipClear = x.keepOnClear && p.orMask == 0;
  x.whiteKeeps = Kind != kBlendReplace && p.sp.dstBlend == Blend::One;
  x.mask16 =
      _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(p.orMask)), _mm256_setzero_si256());
  x.pitch = _mm256_set1_epi32(p.pitch);
  x.texPitch = p.pitch;
  for (int i = 0; i < count; ++i) {
    const FilterBlendRun& run = runs[i];
    // Most runs (a sprite's rows) stay within a few texels: their
    // coordinates step in one 32-bit lane each.
    int64_t vs, bs, vt, bt;
    if (ShortBase(run.s, p.ss.d, run.n, &vs, &bs) && ShortBase(run.t, p.ts.d, run.n, &vt, &bt)) {
      const uint32_t* r0 = p.texels + (bt >> 24) * p.pitch + (bs >> 24);
      Run<Mod, Kind>(x, run, r0, ShortStepper8(p.ss, vs, bs), ShortStepper8(p.ts, vt, bt));
    } else {
      Run<Mod, Kind>(x, run, p.texels, TexelStepper8(p.s, run.s), TexelStepper8(p.t, run.t));
    }
  }
}

template <bool Mod, int Kind>
ZONAR_AVX2 void AlongRowInto(const uint16_t* v, const int32_t* at, const uint32_t* weights, int n,
                             uint32_t m, const SpanParams& sp, uint32_t* dst, int room) {
  const Consts c = MakeConsts(sp);
  const HalvesConsts hk = MakeHalvesConsts();
  const bool keepOnClear = ClearKeepsTarget(sp);
  const __m256i mask16 =
      _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(m)), _mm256_setzero_si256());
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int k = 0; k < n; k += 8) {
    const int left = n - k;
    Halves src;
    if (left >= 8) {
      AlongRow8Halves(v, at + k, weights + k, &src.lo, &src.hi);
    } else {  // the last few, their places and weights copied out
      alignas(32) int32_t places[8];
      alignas(32) uint32_t pairs[8];
      for (int i = 0; i < 8; ++i) {
        places[i] = at[k + std::min(i, left - 1)];
        pairs[i] = weights[k + std::min(i, left - 1)];
      }
      AlongRow8Halves(v, places, pairs, &src.lo, &src.hi);
    }
    src = {_mm256_or_si256(src.lo, mask16), _mm256_or_si256(src.hi, mask16)};
    if constexpr (Mod) src = Modulate16(src, c, hk);
    __m256i* out = reinterpret_cast<__m256i*>(dst + k);
    __m256i blended;
    if (left >= 8) {
      if (Blended16<Kind>(src, _mm256_loadu_si256(out), c, hk, keepOnClear, &blended))
        _mm256_storeu_si256(out, blended);
    } else if (room >= k + 8) {
      // The pixels past the row's part, in the same row, written back as
      // they were.
      const __m256i was = _mm256_loadu_si256(out);
      const __m256i beyond = _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(left - 1));
      if (Blended16<Kind>(src, was, c, hk, keepOnClear, &blended))
        _mm256_storeu_si256(out, _mm256_blendv_epi8(blended, was, beyond));
    } else {
      alignas(32) uint32_t tail[8] = {};
      CopyFew(tail, dst + k, left);
      const __m256i was = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
      if (Blended16<Kind>(src, was, c, hk, keepOnClear, &blended)) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(tail), blended);
        CopyFew(dst + k, tail, left);
      }
    }
  }
}

}  // namespace

ZONAR_AVX2 void BlendAlongRowIntoAvx2(const uint16_t* v, const int32_t* at, const uint32_t* weights,
                                      int n, uint32_t m, const SpanParams& sp, uint32_t* dst,
                                      int room) {
  const bool mod = sp.diffuse != 0xFFFFFFFFu;
  switch (BlendKind(sp)) {
    case kBlendReplace:
      (mod ? AlongRowInto<true, kBlendReplace>
           : AlongRowInto<false, kBlendReplace>)(v, at, weights, n, m, sp, dst, room);
      return;
    case kBlendNormal:
      (mod ? AlongRowInto<true, kBlendNormal>
           : AlongRowInto<false, kBlendNormal>)(v, at, weights, n, m, sp, dst, room);
      return;
    case kBlendAdd:
      (mod ? AlongRowInto<true, kBlendAdd> : AlongRowInto<false, kBlendAdd>)(v, at, weights, n, m,
                                                                             sp, dst, room);
      return;
    default:
      (mod ? AlongRowInto<true, kBlendGeneric>
           : AlongRowInto<false, kBlendGeneric>)(v, at, weights, n, m, sp, dst, room);
      return;
  }
}

ZONAR_AVX2 void FilterBlendRunsAvx2(const FilterBlendParams& p, const FilterBlendRun* runs,
                                    int count) {
  const bool mod = p.sp.diffuse != 0xFFFFFFFFu;
  switch (BlendKind(p.sp)) {
    case kBlendReplace:
      (mod ? Runs<true, kBlendReplace> : Runs<false, kBlendReplace>)(p, runs, count);
      return;
    case kBlendNormal:
      (mod ? Runs<true, kBlendNormal> : Runs<false, kBlendNormal>)(p, runs, count);
      return;
    case kBlendAdd: (mod ? Runs<true, kBlendAdd> : Runs<false, kBlendAdd>)(p, runs, count); return;
    default: (mod ? Runs<true, kBlendGeneric> : Runs<false, kBlendGeneric>)(p, runs, count); return;
  }
}

}  // namespace gfx

#else

namespace gfx {
void FilterBlendRunsAvx2(const FilterBlendParams&, const FilterBlendRun*, int) {}
void BlendAlongRowIntoAvx2(const uint16_t*, const int32_t*, const uint32_t*, int, uint32_t,
                           const SpanParams&, uint32_t*, int) {}
}  // namespace gfx

#endif
