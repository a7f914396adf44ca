// The common sprite decided on the strip's vertices as they arrive, before
// they are widened: TryDrawRect's bytes for a fraction of its work.
#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/SpriteDepth.h"
#include "platform/gfx/TargetBlocks.h"

namespace gfx {

namespace {

// Pictures are cut into sprite-sized cells, stored left to right and row by
// row in their sheets, and drawn in that order: the cell after this one is
// most likely the next draw's, and its texel rows are requested now, to
// arrive while the next draw is set up. A clear cell needs none.
void PrefetchNextCell(const SampleSource& tex, int64_t col, int64_t row, int width, int height) {
  if (width > 32 || height > 32) return;
  col += width;
  if (col + width > tex.width) {
    col = 0;
    row += height;
  }
  if (row + height > tex.height) return;
  if (tex.cells && width == kCellSize && height == kCellSize &&
      ((col | row) & (kCellSize - 1)) == 0 &&
      tex.cells[(row >> kCellShift) * ((tex.width + kCellSize - 1) >> kCellShift) +
                (col >> kCellShift)] == kCellClear)
    return;
  // The first and last byte of a row of up to 32 texels cover its lines
  // (all but the middle one of an unaligned 32).
  const char* line =
      reinterpret_cast<const char*>(tex.texels + static_cast<size_t>(row) * tex.width + col);
  const int bytes = width * 4, pitch = tex.width * 4;
  for (int r = 0; r < height; ++r, line += pitch) {
    __builtin_prefetch(line);
    __builtin_prefetch(line + bytes - 1);
  }
}

}  // namespace

bool TryDrawSpriteTL(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                     const VertexTL v[4]) {
  static_assert(offsetof(VertexTL, x) == 0 && offsetof(VertexTL, diffuse) == 16 &&
                offsetof(VertexTL, u) == 24 && offsetof(VertexTL, v) == 28);
  // The shape on the values as they arrive, four lanes at a time: equal
  // floats widen to equal doubles and snap alike, so each test below implies
  // TryDrawRect's. Lanes x, y, z, rhw: the left corners share x, the top
  // ones y, all four z and rhw.
  const __m128 a0 = _mm_loadu_ps(&v[0].x), a1 = _mm_loadu_ps(&v[1].x);
  const __m128 a2 = _mm_loadu_ps(&v[2].x), a3 = _mm_loadu_ps(&v[3].x);
  const int same = (_mm_movemask_ps(_mm_cmpeq_ps(a1, a0)) & 0xE) |
                   (_mm_movemask_ps(_mm_cmpeq_ps(a2, a0)) & 0xD) << 4 |
                   (_mm_movemask_ps(_mm_cmpeq_ps(a3, a1)) & 0xD) << 8 |
                   (_mm_movemask_ps(_mm_cmpeq_ps(a3, a2)) & 0x2) << 12;
  if (same != 0x2DDE) return false;
  // Inside the guard band (a NaN fails as well), or the quad is clipped; z
  // finite.
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const float kBand = static_cast<float>(kGuardBand);
  const __m128 limit0 = _mm_setr_ps(kBand, kBand, FLT_MAX, INFINITY);
  const __m128 limit3 = _mm_setr_ps(kBand, kBand, INFINITY, INFINITY);
  if ((_mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(a0, magnitude), limit0)) & 0x7) != 0x7 ||
      (_mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(a3, magnitude), limit3)) & 0x3) != 0x3)
    return false;
  // Lanes diffuse, specular, u, v: one diffuse colour.
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[0].diffuse));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[1].diffuse));
  const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[2].diffuse));
  const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[3].diffuse));
  const __m128i diffuses = _mm_and_si128(
      _mm_cmpeq_epi32(b1, b0), _mm_and_si128(_mm_cmpeq_epi32(b2, b0), _mm_cmpeq_epi32(b3, b0)));
  if ((_mm_movemask_ps(_mm_castsi128_ps(diffuses)) & 1) == 0) return false;
  const uint32_t diffuse = v[0].diffuse;

  // Snap of x0, y0 and x1, y2 as floor(p * 256 + 0.5): a float times 256
  // plus one half is exact in double (a float has 24 significant bits; only
  // values far below a pixel round, and they floor to 0 either way), and
  // the band keeps the result within 32 bits.
  const __m128d half = _mm_set1_pd(0.5), scale = _mm_set1_pd(static_cast<double>(kSubPixel));
  const __m128d p0 = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(a0), scale), half);
  const __m128d p3 = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(a3), scale), half);
  __m128i i0 = _mm_cvttpd_epi32(p0), i3 = _mm_cvttpd_epi32(p3);
  i0 = _mm_add_epi32(i0, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i0), p0)),
                                           _MM_SHUFFLE(3, 3, 2, 0)));
  i3 = _mm_add_epi32(i3, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i3), p3)),
                                           _MM_SHUFFLE(3, 3, 2, 0)));
  const int64_t X0 = _mm_cvtsi128_si32(i0), Y0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i0, 1));
  const int64_t X1 = _mm_cvtsi128_si32(i3), Y2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i3, 1));
  if (X1 <= X0 || Y2 <= Y0) return false;
  const int rx0 = static_cast<int>(std::max<int64_t>(PixelCeil(X0), rs.clipX0));
  const int rx1 = static_cast<int>(std::min<int64_t>(PixelCeil(X1), rs.clipX1)) - 1;
  const int ry0 = static_cast<int>(std::max<int64_t>(PixelCeil(Y0), rs.clipY0));
  const int ry1 = static_cast<int>(std::min<int64_t>(PixelCeil(Y2), rs.clipY1)) - 1;
  if (rx0 > rx1 || ry0 > ry1) return true;
  const int width = rx1 - rx0 + 1, height = ry1 - ry0 + 1;

  // Depth tested pixel by pixel, or texels that wrap or clamp within the
  // rectangle, are TryDrawRect's to handle.
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  uint16_t z = 0;
  if (depth) {
    z = DepthOf(RoundScaled(static_cast<double>(v[0].z), kDepthScale));
    if (!DepthPassesEverywhere(depth, z)) return false;
  }
  const uint32_t* texels = nullptr;
  int texPitch = 0;
  int64_t col0 = 0, row0 = 0;
  if (tex) {
    // u along the left and right edges, v along the top and bottom ones.
    const __m128 c0 = _mm_castsi128_ps(b0), c1 = _mm_castsi128_ps(b1);
    const __m128 c2 = _mm_castsi128_ps(b2), c3 = _mm_castsi128_ps(b3);
    const int mapped = (_mm_movemask_ps(_mm_cmpeq_ps(c2, c0)) & 0x4) |
                       (_mm_movemask_ps(_mm_cmpeq_ps(c3, c1)) & 0x4) << 4 |
                       (_mm_movemask_ps(_mm_cmpeq_ps(c1, c0)) & 0x8) << 8 |
                       (_mm_movemask_ps(_mm_cmpeq_ps(c3, c2)) & 0x8) << 12;
    if (mapped != 0x8844) return false;
    // Texel coordinates as the vertex pipeline scales them, in 1/65536
    // texel: whole numbers below 2^31, or TryDrawRect decides.
    const __m128d st = _mm_set_pd(double{v[1].u} * tex->width, double{v[0].u} * tex->width);
    const __m128d tt = _mm_set_pd(double{v[2].v} * tex->height, double{v[0].v} * tex->height);
    const __m128d grid = _mm_set1_pd(65536.0);
    const __m128d sf = _mm_mul_pd(st, grid), tf = _mm_mul_pd(tt, grid);
    const __m128i si = _mm_cvttpd_epi32(sf), ti = _mm_cvttpd_epi32(tf);
    const __m128d whole =
        _mm_and_pd(_mm_cmpeq_pd(_mm_cvtepi32_pd(si), sf), _mm_cmpeq_pd(_mm_cvtepi32_pd(ti), tf));
    if (_mm_movemask_pd(whole) != 0x3) return false;
    const int64_t S0 = _mm_cvtsi128_si32(si), S1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(si, 1));
    const int64_t T0 = _mm_cvtsi128_si32(ti), T2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(ti, 1));
    // One texel per pixel, and a texel centre on the first pixel centre.
    if (S1 - S0 != (X1 - X0) * kSubPixel || T2 - T0 != (Y2 - Y0) * kSubPixel) return false;
    const int64_t cs = S0 - 32768 + (int64_t{rx0} * kSubPixel - X0) * kSubPixel;
    const int64_t ct = T0 - 32768 + (int64_t{ry0} * kSubPixel - Y0) * kSubPixel;
    if (((cs | ct) & 0xFFFF) != 0) return false;
    col0 = cs >> 16;
    row0 = ct >> 16;
    if (col0 < 0 || col0 + width > tex->width || row0 < 0 || row0 + height > tex->height)
      return false;
    texels = tex->texels + static_cast<size_t>(row0) * tex->width + col0;
    texPitch = tex->width;
  }
  // Texels within one row of cells are drawn in runs of cells alike: all
  // opaque, all clear or mixed (a picture's tiles side by side, drawn as
  // one sprite, or one tile).
  const ColorTarget& ct = targets.color;
  const auto drawRun = [&](int from, int to, uint8_t cell) {
    const SpanParams sp = KernelParams(rs, tex, diffuse, TexelsFrom::kTexture, cell == kCellOpaque);
    // Clear texels (whatever the diffuse colour) leave every pixel as it is.
    if (NormalBlend(rs) && cell == kCellClear) return;
    if (ct.pending && *ct.pendingCount > 0) {
      const bool replaces =
          !sp.blendEnable || (sp.srcBlend == Blend::One && sp.dstBlend == Blend::Zero);
      SettlePendingColor(ct, rx0 + from, ry0, rx0 + to - 1, ry1, replaces);
    }
    SelectSpanKernel(tex != nullptr, sp)(
        ct.pixels + static_cast<size_t>(ry0) * ct.pitch + rx0 + from, ct.pitch,
        texels ? texels + from : nullptr, texPitch, to - from, height, sp);
  };
  if (tex && tex->cells && (row0 >> kCellShift) == ((row0 + height - 1) >> kCellShift)) {
    const uint8_t* cells =
        tex->cells + (row0 >> kCellShift) * ((tex->width + kCellSize - 1) >> kCellShift);
    const auto cellEnd = [&](int at) {
      return static_cast<int>(
          std::min<int64_t>(width, (((col0 + at) >> kCellShift) + 1) * kCellSize - col0));
    };
    const int64_t first = col0 >> kCellShift;
    if (first == (col0 + width - 1) >> kCellShift) {  // one cell, a tile
      drawRun(0, width, cells[first]);
    } else {
      for (int from = 0; from < width;) {
        const uint8_t cell = cells[(col0 + from) >> kCellShift];
        int to = cellEnd(from);
        while (to < width && cells[(col0 + to) >> kCellShift] == cell) to = cellEnd(to);
        drawRun(from, to, cell);
        from = to;
      }
    }
  } else {
    drawRun(0, width, kCellMixed);
  }
  if (depth && rs.depthWrite) {
    if (!SpriteBlocksHold(*depth, rx0, ry0, rx1, ry1, z)) {
      if (!SpriteCoversOneBlock(*depth, rx0, ry0, rx1, ry1, z))
        FillSpriteDepth(depth, rx0, ry0, width, height, z);
    }
    if (depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  if (tex) PrefetchNextCell(*tex, col0, row0, width, height);
  return true;
}

}  // namespace gfx
