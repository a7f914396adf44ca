#include "platform/gfx/FilteredSpans.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gfx/FilterBlend.h"
#include "platform/gfx/RasterScratch.h"
#include "platform/gfx/RowColumns.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TurnedRows.h"

namespace gfx {

namespace {

// Texels [c0, c0 + w) x [r0, r0 + h) of tex as SampleTexture reads them,
// with the addressing modes applied, into tile (w to a row). Along a row
// they are runs of the texture's own row: wrapped, from column to column;
// clamped, the edge texel repeated on either side of the columns inside.
void CopyAddressed(const SampleSource& tex, Address au, Address av, int64_t c0, int64_t r0, int w,
                   int h, uint32_t* tile) {
  for (int y = 0; y < h; ++y) {
    const uint32_t* src =
        tex.texels + static_cast<size_t>(AddressOf(r0 + y, tex.height, av)) * tex.width;
    uint32_t* out = tile + static_cast<size_t>(y) * w;
    for (int x = 0; x < w;) {
      const int64_t c = c0 + x;
      int n;
      if (au == Address::Clamp && (c < 0 || c >= tex.width)) {
        n = static_cast<int>(c < 0 ? std::min<int64_t>(-c, w - x) : w - x);
        std::fill_n(out + x, n, src[c < 0 ? 0 : tex.width - 1]);
      } else {
        const int column = AddressOf(c, tex.width, au);
        n = std::min(w - x, tex.width - column);
        std::memcpy(out + x, src + column, static_cast<size_t>(n) * sizeof(uint32_t));
      }
      x += n;
    }
  }
}

}  // namespace

bool DrawFilteredSpans(const RasterState& rs, const RasterTargets& targets, const SampleSource& tex,
                       const Setup* su, int count, const ScreenVertex* quad) {
  if (!SpanKernelsUseAvx2() || (rs.depthTest && targets.depth)) return false;
  for (int k = 0; k < count; ++k)
    if ((su[k].magnify ? rs.magFilter : rs.minFilter) != Filter::Linear) return false;
  const ColorTarget& ct = targets.color;
  const SpanParams sp = KernelParams(rs, &tex, DiffuseOf(su[0]), TexelsFrom::kFilter);
  RasterScratch& scratch = Scratch();

  // Whether every pixel of triangle k's box reads texels inside source at
  // coordinates less (shiftS, shiftT): then its rows need no checking. The
  // coordinates are linear over the box, so its corners decide.
  auto boxInside = [&](int k, const SampleSource& source, int64_t shiftS, int64_t shiftT) {
    const Setup& b = su[k];
    const Plane& S = b.plane[kS];
    const Plane& T = b.plane[kT];
    auto side = [&](int px) {
      const int64_t s = S.At(px, b.minY) - shiftS, t = T.At(px, b.minY) - shiftT;
      return SteppedTapsInside(source, s, S.dy, t, T.dy, b.maxY - b.minY + 1);
    };
    return side(b.minX) && side(b.maxX);
  };
  bool inside[2] = {false, false};
  for (int k = 0; k < count; ++k) inside[k] = boxInside(k, tex, 0, 0);

  // A sprite at its sheet's edge, or a whole picture turned, reads texels
  // across the edges: the texels its boxes reach, and one more each way,
  // are copied once into a tile with the addressing applied, and read from
  // there without any. The texels are then sampled at coordinates less
  // (shiftS, shiftT), whole texels.
  SampleSource tile;
  const SampleSource* source = &tex;
  int64_t shiftS = 0, shiftT = 0;
  if (!inside[0] || !inside[count - 1]) {
    int64_t c0 = INT64_MAX, c1 = INT64_MIN, r0 = INT64_MAX, r1 = INT64_MIN;
    for (int k = 0; k < count; ++k)
      for (const int px : {su[k].minX, su[k].maxX})
        for (const int py : {su[k].minY, su[k].maxY}) {
          const int64_t c = TexelFixed(su[k].plane[kS].At(px, py)) >> 8;
          const int64_t r = TexelFixed(su[k].plane[kT].At(px, py)) >> 8;
          c0 = std::min(c0, c);
          c1 = std::max(c1, c);
          r0 = std::min(r0, r);
          r1 = std::max(r1, r);
        }
    // The scratch's tile when it holds these texels already; else a new
    // one, a few texels wider all round for the next sprites (the bonus's
    // stars come by the hundred).
    const SampleSource& kept = scratch.tileOf;
    const bool same = tex.surface != 0 && kept.surface == tex.surface &&
                      kept.version == tex.version && kept.paletteVersion == tex.paletteVersion &&
                      scratch.tileU == rs.addressU && scratch.tileV == rs.addressV;
    const bool holds = same && c0 >= scratch.tileX && r0 >= scratch.tileY &&
                       c1 + 1 < scratch.tileX + scratch.tileW &&
                       r1 + 1 < scratch.tileY + scratch.tileH;
    if (!holds) {
      constexpr int kMargin = 8;
      int64_t w = c1 + 2 - c0, h = r1 + 2 - r0;
      if ((w + 2 * kMargin) * (h + 2 * kMargin) <= kTileTexels) {
        c0 -= kMargin;
        r0 -= kMargin;
        w += 2 * kMargin;
        h += 2 * kMargin;
      }
      scratch.tileOf = SampleSource{};
      if (w <= 4096 && h <= 4096 && w * h <= kTileTexels) {
        SizeRow(scratch.tile, static_cast<size_t>(w * h));
        CopyAddressed(tex, rs.addressU, rs.addressV, c0, r0, static_cast<int>(w),
                      static_cast<int>(h), scratch.tile.data());
        scratch.tileOf = tex;
        scratch.tileU = rs.addressU;
        scratch.tileV = rs.addressV;
        scratch.tileX = c0;
        scratch.tileY = r0;
        scratch.tileW = static_cast<int>(w);
        scratch.tileH = static_cast<int>(h);
      }
    }
    if (scratch.tileOf.texels != nullptr) {
      tile =
          SampleSource{scratch.tile.data(), scratch.tileW, scratch.tileH, tex.orMask, tex.opaque};
      source = &tile;
      shiftS = scratch.tileX << 24;
      shiftT = scratch.tileY << 24;
      for (int k = 0; k < count; ++k) inside[k] = boxInside(k, tile, shiftS, shiftT);
    }
  }

  // A strip's two triangles meet along their diagonal: with the same
  // planes, a row's two parts are one run, and all their runs one batch's.
  const bool samePlanes =
      count == 2 && su[0].plane[kS] == su[1].plane[kS] && su[0].plane[kT] == su[1].plane[kT];
  // A turned sprite all of whose texels need no addressing: its rows in one pass.
  if (inside[0] && inside[count - 1] &&
      DrawTurnedSprite(ct, *source, shiftS, shiftT, sp, su, samePlanes ? 1 : count, count, quad))
    return true;
  // Runs are gathered a batch at a time, each triangle's with its own steps.
  constexpr int kBatch = 64;
  struct Batch {
    FilterBlendParams params;
    FilterBlendRun runs[kBatch];
    int count = 0;
  };
  Batch batch[2];
  const int batches = samePlanes ? 1 : count;
  for (int k = 0; k < batches; ++k) {
    FilterBlendParams& p = batch[k].params;
    p.texels = source->texels;
    p.pitch = source->width;
    p.orMask = tex.orMask;
    p.sp = sp;
    p.s = TexelLanes(su[k].plane[kS].dx);
    p.t = TexelLanes(su[k].plane[kT].dx);
    p.ss = ShortLanes(su[k].plane[kS].dx);
    p.ts = ShortLanes(su[k].plane[kT].dx);
  }
  // A texture larger than the processor's nearer caches: texels turned
  // rows read are in none of them, and the processor cannot tell in time
  // which lines a turned row will read.
  const bool farTexels =
      static_cast<size_t>(source->width) * source->height * 4 > (size_t{256} << 10);
  auto flush = [&](Batch& b) {
    FilterBlendRunsAvx2(b.params, b.runs, b.count);
    b.count = 0;
  };

  // Rows whose texels wrap or clamp: sampled one by one, then blended.
  const auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  const bool wrapsByMask = rs.addressU == Address::Wrap && rs.addressV == Address::Wrap &&
                           powerOfTwo(tex.width) && powerOfTwo(tex.height);
  const SpanKernel kernel = SelectSpanKernel(true, sp);
  std::vector<uint32_t>& texels = scratch.spanTexels;

  // n pixels from row on, the first at texel coordinates (s, t), by
  // triangle k: sampled with the addressing modes, then blended.
  auto addressed = [&](const Plane& S, const Plane& T, uint32_t* row, int n, int64_t s, int64_t t) {
    SizeRow(texels, static_cast<size_t>(n));
    if (wrapsByMask) {
      BilinearWrappedRunAvx2(tex.texels, tex.width, tex.height, s, S.dx, t, T.dx, n, tex.orMask,
                             texels.data());
    } else {
      for (int i = 0; i < n; ++i, s += S.dx, t += T.dx)
        texels[i] = SampleTexture(tex, s, t, Filter::Linear, rs.addressU, rs.addressV);
    }
    kernel(row, ct.pitch, texels.data(), 0, n, 1, sp);
  };

  // Pixels [x0, x1] of row py by triangle k: those whose texels lie inside
  // the texture in one pass, any others (at a sprite's edge on the edge of
  // its sheet) apart.
  // Inlined where it is called: a sprite's every row comes through here.
  auto draw = [&](int k, int py, int x0, int x1) __attribute__((always_inline)) {
    const Plane& S = su[k].plane[kS];
    const Plane& T = su[k].plane[kT];
    const int64_t s = S.At(x0, py) - shiftS, t = T.At(x0, py) - shiftT;
    const int n = x1 - x0 + 1;
    uint32_t* row = ct.pixels + static_cast<size_t>(py) * ct.pitch + x0;
    int first = 0, last = n - 1;
    if (!inside[k] && !SteppedTapsInsideSpan(*source, s, S.dx, t, T.dx, n, &first, &last)) {
      addressed(S, T, row, n, s + shiftS, t + shiftT);
      return;
    }
    if (first > 0) addressed(S, T, row, first, s + shiftS, t + shiftT);
    if (last < n - 1)
      addressed(S, T, row + last + 1, n - 1 - last, s + shiftS + (last + 1) * S.dx,
                t + shiftT + (last + 1) * T.dx);
    const int64_t si = s + first * S.dx, ti = t + first * T.dx;
    const int length = last - first + 1;
    if (farTexels) {
      // The run's texel lines, every eighth pixel's two rows, requested
      // now: the batch is drawn a while later.
      for (int i = 0; i < length; i += 8) {
        const uint32_t* at = source->texels + (TexelFixed(ti + i * T.dx) >> 8) * source->width +
                             (TexelFixed(si + i * S.dx) >> 8);
        __builtin_prefetch(at);
        __builtin_prefetch(at + source->width);
      }
    }
    // The run's target lines, requested now: turned sprites scattered
    // over the screen find them in no cache, and its row starts where the
    // processor's own prefetch cannot tell.
    PrefetchRows(row + first, 0, 4 * length, 1, true);
    Batch& b = batch[samePlanes ? 0 : k];
    b.runs[b.count++] = FilterBlendRun{row + first, length, ct.pitch - (x0 + first), si, ti};
    if (b.count == kBatch) flush(b);
  };

  const int minY = std::min(su[0].minY, su[count - 1].minY);
  const int maxY = std::max(su[0].maxY, su[count - 1].maxY);
  // The rows' columns worked out a block of rows at a time, four rows a
  // step, or where the edges' values are too large for that, walked row
  // by row (the edges' state kept in registers); then drawn.
  constexpr int kRows = 64;
  const bool quick[2] = {RowColumnsFit(su[0]), RowColumnsFit(su[count - 1])};
  std::optional<RowWalker> walker[2];
  for (int k = 0; k < count; ++k)
    if (!quick[k]) walker[k].emplace(su[k], su[k].minY);
  using Span = ColumnSpan;
  Span spans[2][kRows];
  for (int from = minY; from <= maxY; from += kRows) {
    const int rows = std::min(kRows, maxY - from + 1);
    for (int k = 0; k < count; ++k) {
      if (quick[k]) {
        RowColumnsAvx2(su[k], from, rows, spans[k]);
        continue;
      }
      RowWalker edges = *walker[k];  // a local the compiler keeps in registers
      const int top = su[k].minY, bottom = su[k].maxY;
      for (int i = 0; i < rows; ++i) {
        const int py = from + i;
        Span& span = spans[k][i];
        if (py < top || py > bottom || !edges.Next(&span.x0, &span.x1)) {
          span.x0 = 1;
          span.x1 = 0;
        }
      }
      *walker[k] = edges;
    }
    for (int i = 0; i < rows; ++i) {
      const int py = from + i;
      const Span& a = spans[0][i];
      const Span& b = spans[count - 1][i];
      if (samePlanes && a.x0 <= a.x1 && b.x0 <= b.x1 &&
          std::max(a.x0, b.x0) == std::min(a.x1, b.x1) + 1) {
        draw(0, py, std::min(a.x0, b.x0), std::max(a.x1, b.x1));
        continue;
      }
      for (int k = 0; k < count; ++k)
        if (spans[k][i].x0 <= spans[k][i].x1) draw(k, py, spans[k][i].x0, spans[k][i].x1);
    }
  }
  for (int k = 0; k < batches; ++k)
    if (batch[k].count > 0) flush(batch[k]);
  return true;
}

}  // namespace gfx
