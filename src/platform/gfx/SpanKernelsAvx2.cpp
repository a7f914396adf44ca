// AVX2 row kernels: eight pixels per step. Compiled for AVX2 function by
// function (the rest of the program keeps the SSE2 baseline) and only
// called once the processor has been seen to support it.
#include "platform/gfx/SpanKernels.h"

#ifdef ZONAR_AVX2
#include <immintrin.h>

#include "platform/gfx/PixelOpsAvx2.h"

namespace gfx {

namespace {

using avx2::Blend8;
using avx2::Consts;
using avx2::MakeConsts;
using avx2::Modulate8;

// Eight pixels at dst from eight texels (or the constant source).
template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 inline void Step8(uint32_t* dst, const uint32_t* texels, const Consts& c) {
  __m256i src;
  if constexpr (Textured) {
    src = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels)), c.orMask);
    if constexpr (Mod) src = Modulate8(src, c);
  } else {
    (void)texels;
    src = c.source;
  }
  avx2::Store8<Kind>(dst, src, c);
}

template <bool Textured, bool Mod, int Kind>
ZONAR_AVX2 void KernelAvx2(uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch, int n,
                           int rows, const SpanParams& p) {
  const Consts c = MakeConsts(p);
  PrefetchSpriteRows(dst, dstPitch, Textured ? texels : nullptr, texPitch, n, rows);
  if (n == 16) {  // a sprite tile's row: two steps, no remainder
    for (int row = 0; row < rows; ++row) {
      Step8<Textured, Mod, Kind>(dst, texels, c);
      Step8<Textured, Mod, Kind>(dst + 8, Textured ? texels + 8 : nullptr, c);
      dst += dstPitch;
      if constexpr (Textured) texels += texPitch;
    }
    return;
  }
  const bool ahead = PrefetchesRowAhead(n, rows);
  for (int row = 0; row < rows; ++row) {
    if (ahead && row + 1 < rows)
      PrefetchNextRow(dst, dstPitch, Textured ? texels : nullptr, texPitch, n);
    int i = 0;
    for (; i + 8 <= n; i += 8)
      Step8<Textured, Mod, Kind>(dst + i, Textured ? texels + i : nullptr, c);
    if (i < n) {  // the last few, one step through a copy
      alignas(32) uint32_t d[8] = {}, t[8] = {};
      const int left = n - i;
      CopyFew(d, dst + i, left);
      if constexpr (Textured) CopyFew(t, texels + i, left);
      Step8<Textured, Mod, Kind>(d, t, c);
      CopyFew(dst + i, d, left);
    }
    dst += dstPitch;
    if constexpr (Textured) texels += texPitch;
  }
}

template <bool Textured, bool Mod>
void FillKinds(SpanKernelTable& t) {
  t[Textured][Mod][kBlendReplace] = &KernelAvx2<Textured, Mod, kBlendReplace>;
  t[Textured][Mod][kBlendNormal] = &KernelAvx2<Textured, Mod, kBlendNormal>;
  t[Textured][Mod][kBlendGeneric] = &KernelAvx2<Textured, Mod, kBlendGeneric>;
  t[Textured][Mod][kBlendAdd] = &KernelAvx2<Textured, Mod, kBlendAdd>;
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
