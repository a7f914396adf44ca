// The last step of a filtered and blended run: eight filtered pixels, in
// halves, blended into the target as the row kernels blend them. Shared by
// the runs of FilterBlend.h and the turned sprites' rows; included only by
// files whose AVX2 functions run once the processor has been seen to
// support it.
#pragma once

#include <immintrin.h>

#include "platform/gfx/PixelOpsAvx2.h"
#include "platform/gfx/SpanKernels.h"

#ifdef ZONAR_AVX2

namespace gfx::avx2 {

// The source, in halves as the filters leave it, over the eight pixels d
// as the row kernels' steps put it: false when they stay as they are.
// keepOnClear: ClearKeepsTarget.
template <int Kind>
ZONAR_AVX2 inline bool Blended16(Halves src, __m256i d, const Consts& c, const HalvesConsts& k,
                                 bool keepOnClear, __m256i* out) {
  if constexpr (Kind == kBlendReplace) {
    *out = Pack(src);
    return true;
  } else {
    const __m256i alpha = k.alpha;
    if constexpr (Kind == kBlendNormal) {
      // Both halves' alphas 255: their AND is 255 in every alpha lane.
      const __m256i both = _mm256_and_si256(_mm256_and_si256(src.lo, src.hi), alpha);
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(both, alpha)) == -1) {
        *out = Pack(src);
        return true;
      }
    }
    if ((Kind != kBlendGeneric || keepOnClear) &&
        _mm256_testz_si256(_mm256_or_si256(src.lo, src.hi), alpha))
      return false;
    if constexpr (Kind == kBlendAdd)
      *out = Add16(src, d, k);
    else
      *out = Blend16<Kind>(src, d, c, k);
    return true;
  }
}

}  // namespace gfx::avx2

#endif
