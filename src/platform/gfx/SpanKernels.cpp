// SSE2 row kernels (the baseline of x86-64) and the run-time choice.
#include "platform/gfx/SpanKernels.h"

#include <emmintrin.h>

#include <atomic>

namespace gfx {

// Blends rows of 32-bit pixels four at a time with SSE2 and picks the kernel for a draw.
// SelectSpanKernel turns the parameters into three table indexes: textured, modulated and blend
// kind. The kernel found there walks the rows and hands each group of four pixels to Step4, whose
// template arguments fix those same choices at compile time. The tables are built once, on first
// use, and a process-wide flag decides whether the AVX2 table may be used. BlendPixel does the
// blend arithmetic for a single pixel, channel by channel.
uint32_t BlendPixel(uint32_t src, uint32_t dst, Blend fs, Blend fd) {
  uint32_t a = ChannelA(src);
  auto factor = [a](Blend b) -> uint32_t {
    switch (b) {
      case Blend::Zero: return 0;
      case Blend::One: return 255;
      case Blend::SrcAlpha: return a;
      case Blend::InvSrcAlpha: return 255 - a;
    }
    return 0;
  };
  uint32_t f = factor(fs), g = factor(fd);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t v = Mul8((src >> shift) & 0xFF, f) + Mul8((dst >> shift) & 0xFF, g);
    // The clamp keeps a sum out of the next channel: 200 and 100, both at factor One, give 300 and
    // store 255.
    out |= (v > 255 ? 255 : v) << shift;
  }
  return out;
}

namespace {

// Computes round(x * y / 255) per lane without a division, for x and y in 0..255. The largest sum,
// 65025 + 128, still fits an unsigned 16-bit lane. For 128 * 128: 16384 + 128 = 16512, times 257,
// high half 64.
inline __m128i Mul8x(__m128i x, __m128i y) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Selector 0xFF copies lane 3 of each four, the alpha of a widened pixel, over that pixel's four
// lanes.
inline __m128i AlphaLanes(__m128i x16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x16, 0xFF), 0xFF);
}

struct Consts {
  __m128i diffLo;  // the diffuse colour widened, once per pixel pair
  __m128i fk, fc, gk, gc;
  __m128i orMask;
  __m128i source;  // constant source of untextured spans
};

inline Consts MakeConsts(const SpanParams& p) {
  Consts c;
  __m128i d = _mm_set1_epi32(static_cast<int>(p.diffuse));
  c.diffLo = _mm_unpacklo_epi8(d, _mm_setzero_si128());
  int16_t fk, fc, gk, gc;
  FactorCoefficients(p.srcBlend, &fk, &fc);
  FactorCoefficients(p.dstBlend, &gk, &gc);
  c.fk = _mm_set1_epi16(fk);
  c.fc = _mm_set1_epi16(fc);
  c.gk = _mm_set1_epi16(gk);
  c.gc = _mm_set1_epi16(gc);
  c.orMask = _mm_set1_epi32(static_cast<int>(p.orMask));
  c.source = d;
  return c;
}

inline __m128i ModulateX(__m128i src, const Consts& c) {
  __m128i z = _mm_setzero_si128();
  // The diffuse colour is the same for every pixel, so diffLo serves the upper pair too.
  __m128i lo = Mul8x(_mm_unpacklo_epi8(src, z), c.diffLo);
  __m128i hi = Mul8x(_mm_unpackhi_epi8(src, z), c.diffLo);
  return _mm_packus_epi16(lo, hi);
}

// The two weights add up to 255, so no sum exceeds 255 and the later pack loses nothing.
inline __m128i BlendNormalHalf(__m128i s, __m128i d) {
  __m128i a = AlphaLanes(s);
  __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(Mul8x(s, a), Mul8x(d, ia));
}

inline __m128i BlendGenericHalf(__m128i s, __m128i d, const Consts& c) {
  __m128i a = AlphaLanes(s);
  // With fk = -1 the product wraps modulo 65536 and adding 255 brings it back: alpha 100 gives
  // 155.
  __m128i f = _mm_add_epi16(_mm_mullo_epi16(c.fk, a), c.fc);
  __m128i g = _mm_add_epi16(_mm_mullo_epi16(c.gk, a), c.gc);
  // Two full factors can reach 510, which fits the lane; the caller's unsigned pack clamps it to
  // 255.
  return _mm_add_epi16(Mul8x(s, f), Mul8x(d, g));
}

// Four pixels at dst from four texels (or the constant source).
template <bool Textured, bool Mod, int Kind>
inline void Step4(uint32_t* dst, const uint32_t* texels, const Consts& c) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i z = _mm_setzero_si128();
  __m128i src;
  if constexpr (Textured) {
    // The mask goes in before modulation, so the diffuse alpha still scales an alpha the mask has
    // set.
    src = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)), c.orMask);
    if constexpr (Mod) src = ModulateX(src, c);
  } else {
    (void)texels;
    src = c.source;
  }
  __m128i* out = reinterpret_cast<__m128i*>(dst);
  if constexpr (Kind == kBlendReplace) {
    _mm_storeu_si128(out, src);
  } else if constexpr (Kind == kBlendNormal) {
    __m128i alpha = _mm_and_si128(src, alphaMask);
    // Only when all four pixels are opaque is the target left unread; a mixed group takes the full
    // blend below.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(out, src);
      return;
    }
    // At alpha 0 the blend would give back the target unchanged, so the store is skipped.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, z)) == 0xFFFF) return;
    __m128i d = _mm_loadu_si128(out);
    __m128i lo = BlendNormalHalf(_mm_unpacklo_epi8(src, z), _mm_unpacklo_epi8(d, z));
    __m128i hi = BlendNormalHalf(_mm_unpackhi_epi8(src, z), _mm_unpackhi_epi8(d, z));
    _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
  } else if constexpr (Kind == kBlendAdd) {
    // The source weighed by its alpha, added with saturation: a source of
    // alpha 0 adds nothing.
    __m128i alpha = _mm_and_si128(src, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, z)) == 0xFFFF) return;
    __m128i slo = _mm_unpacklo_epi8(src, z), shi = _mm_unpackhi_epi8(src, z);
    __m128i weighed = _mm_packus_epi16(Mul8x(slo, AlphaLanes(slo)), Mul8x(shi, AlphaLanes(shi)));
    _mm_storeu_si128(out, _mm_adds_epu8(weighed, _mm_loadu_si128(out)));
  } else {
    __m128i d = _mm_loadu_si128(out);
    __m128i lo = BlendGenericHalf(_mm_unpacklo_epi8(src, z), _mm_unpacklo_epi8(d, z), c);
    __m128i hi = BlendGenericHalf(_mm_unpackhi_epi8(src, z), _mm_unpackhi_epi8(d, z), c);
    _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
  }
}

template <bool Textured, bool Mod, int Kind>
void KernelSse2(uint32_t* dst, int dstPitch, const uint32_t* texels, int texPitch, int n, int rows,
                const SpanParams& p) {
  (void)texPitch;  // unused without a texture
  const Consts c = MakeConsts(p);
  PrefetchSpriteRows(dst, dstPitch, Textured ? texels : nullptr, texPitch, n, rows);
  // Keeps offsets from being added to a texel pointer that is null for untextured spans.
  auto at = [](const uint32_t* t, int i) { return Textured ? t + i : nullptr; };
  if (n == 16) {  // a sprite tile's row: four steps, no remainder
    for (int row = 0; row < rows; ++row) {
      Step4<Textured, Mod, Kind>(dst, texels, c);
      Step4<Textured, Mod, Kind>(dst + 4, at(texels, 4), c);
      Step4<Textured, Mod, Kind>(dst + 8, at(texels, 8), c);
      Step4<Textured, Mod, Kind>(dst + 12, at(texels, 12), c);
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
    // With n = 23, five steps cover 20 pixels and leave 3 for the copy.
    for (; i + 4 <= n; i += 4) Step4<Textured, Mod, Kind>(dst + i, at(texels, i), c);
    if (i < n) {  // the last few, one step through a copy
      // A full step at the row's end would touch pixels beyond n. The unused lanes are zero and
      // their results are dropped.
      alignas(16) uint32_t d[4] = {}, t[4] = {};
      const int left = n - i;
      // The target must be copied in even for kinds that may return early: d then goes back
      // unchanged.
      CopyFew(d, dst + i, left);
      if constexpr (Textured) CopyFew(t, texels + i, left);
      Step4<Textured, Mod, Kind>(d, t, c);
      CopyFew(dst + i, d, left);
    }
    dst += dstPitch;
    if constexpr (Textured) texels += texPitch;
  }
}

template <bool Textured, bool Mod>
void FillKinds(SpanKernelTable& t) {
  t[Textured][Mod][kBlendReplace] = &KernelSse2<Textured, Mod, kBlendReplace>;
  t[Textured][Mod][kBlendNormal] = &KernelSse2<Textured, Mod, kBlendNormal>;
  t[Textured][Mod][kBlendGeneric] = &KernelSse2<Textured, Mod, kBlendGeneric>;
  t[Textured][Mod][kBlendAdd] = &KernelSse2<Textured, Mod, kBlendAdd>;
}

// Relaxed loads suffice, since no other data is published through this flag.
std::atomic<bool> g_avx2Allowed{true};

struct KernelTables {
  SpanKernelTable sse2{};
  SpanKernelTable avx2{};
  bool haveAvx2 = false;
  KernelTables() {
    FillSse2Kernels(sse2);
    // Starts as SSE2 so that every slot is callable even if FillAvx2Kernels leaves the table
    // alone.
    FillSse2Kernels(avx2);
#ifdef ZONAR_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
      FillAvx2Kernels(avx2);
      haveAvx2 = true;
    }
#endif
  }
};

// The function-local static is initialised once, even with concurrent first calls, and is
// read-only afterwards.
const KernelTables& Tables() {
  static const KernelTables tables;
  return tables;
}

}  // namespace

void FillSse2Kernels(SpanKernelTable& table) {
  FillKinds<false, false>(table);
  FillKinds<false, true>(table);
  FillKinds<true, false>(table);
  FillKinds<true, true>(table);
}

// Affects later selections only; a kernel pointer already fetched stays as it was.
void SetSpanKernelsAvx2Allowed(bool allowed) { g_avx2Allowed = allowed; }

bool SpanKernelsUseAvx2() {
  return Tables().haveAvx2 && g_avx2Allowed.load(std::memory_order_relaxed);
}

// The blend kind is baked into the returned kernel, so it must be run with parameters of the same
// blend state.
SpanKernel SelectSpanKernel(bool textured, const SpanParams& p) {
  const KernelTables& t = Tables();
  const bool avx2 = t.haveAvx2 && g_avx2Allowed.load(std::memory_order_relaxed);
  const SpanKernelTable& table = avx2 ? t.avx2 : t.sse2;
  // Multiplying by 255 returns each channel unchanged, so a white diffuse skips modulation with
  // identical results. Untextured spans use the diffuse as the source itself.
  bool mod = textured && p.diffuse != 0xFFFFFFFFu;
  return table[textured][mod][BlendKind(p)];
}

}  // namespace gfx
