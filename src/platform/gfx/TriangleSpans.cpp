// Triangles drawn row by row: every attribute per pixel (the reference), or,
// where colour is constant and depth constant along each row, each row as
// one run of filtered texels blended by the row kernels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/FilteredSpans.h"
#include "platform/gfx/PixelMath.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterScratch.h"
#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/ShearedTiles.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TargetBlocks.h"

namespace gfx {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Columns [*x0, *x1] of row py inside all three edges; false when none.
bool RowSpan(const Setup& su, int py, int* x0, int* x1) {
  int64_t lo = su.minX, hi = su.maxX;
  for (const Edge& e : su.edge) {
    int64_t r = e.c + e.dy * py;
    if (e.dx > 0) {
      lo = std::max(lo, CeilDiv(-r, e.dx));
    } else if (e.dx < 0) {
      hi = std::min(hi, FloorDiv(r, -e.dx));
    } else if (r < 0) {
      return false;
    }
    if (lo > hi) return false;
  }
  *x0 = static_cast<int>(lo);
  *x1 = static_cast<int>(hi);
  return true;
}

// Every attribute per pixel: the reference every other path must match.
void ShadePixels(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                 const Setup& su) {
  const Filter filter = su.magnify ? rs.magFilter : rs.minFilter;
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  const bool writeDepth = depth && rs.depthWrite;
  uint16_t written = 0xFFFF;
  const ColorTarget& ct = targets.color;
  if (depth) StorePendingDepth(depth, su.minX, su.minY, su.maxX, su.maxY);

  for (int py = su.minY; py <= su.maxY; ++py) {
    int x0, x1;
    if (!RowSpan(su, py, &x0, &x1)) continue;
    uint32_t* row = ct.pixels + static_cast<size_t>(py) * ct.pitch;
    uint16_t* drow = depth ? depth->values + static_cast<size_t>(py) * depth->pitch : nullptr;
    int64_t val[kAttrCount];
    int64_t step[kAttrCount];
    for (int k = 0; k < kAttrCount; ++k) {
      val[k] = su.plane[k].At(x0, py);
      step[k] = su.plane[k].dx;
    }
    for (int px = x0; px <= x1; ++px) {
      uint16_t d = DepthOf(val[kZ]);
      if (!drow || d <= drow[px]) {
        int64_t s = val[kS], t = val[kT];
        uint32_t color;
        if (su.affine) {
          color = PackArgb(ColorOf(val[kA]), ColorOf(val[kR]), ColorOf(val[kG]), ColorOf(val[kB]));
        } else {
          double q = su.q.At(px, py);
          double inv = q != 0.0 ? 1.0 / q : 0.0;
          auto at = [&](int k) { return su.persp[k].At(px, py) * inv; };
          color = PackArgb(
              ColorOf(RoundScaled(at(kA), kColorScale)), ColorOf(RoundScaled(at(kR), kColorScale)),
              ColorOf(RoundScaled(at(kG), kColorScale)), ColorOf(RoundScaled(at(kB), kColorScale)));
          if (tex) {
            s = RoundScaled(at(kS), kTexScale);
            t = RoundScaled(at(kT), kTexScale);
          }
        }
        uint32_t src = color;
        if (tex) src = Modulate(SampleTexture(*tex, s, t, filter, rs.addressU, rs.addressV), color);
        row[px] = rs.blendEnable ? BlendPixel(src, row[px], rs.srcBlend, rs.dstBlend) : src;
        if (writeDepth) {
          drow[px] = d;
          written = std::min(written, d);
        }
      }
      for (int k = 0; k < kAttrCount; ++k) val[k] += step[k];
    }
  }
  if (writeDepth) {
    NoteDepthWrites(depth, su.minX, su.minY, su.maxX, su.maxY, -1);
    if (depth->minBound) *depth->minBound = std::min(*depth->minBound, written);
  }
}

// Colour constant over the triangle and depth constant along each row (a
// sprite quad, sheared or not): a row is then one run of source texels under
// one diffuse, blended by the row kernels. Texture coordinates still step
// pixel by pixel exactly as in ShadePixels.
// Depth matters only when it is tested: without a test (and so without a
// write) a triangle tilted in depth is shaded along its rows all the same.
bool ShadedAlongRows(const Setup& su, bool depthUsed) {
  for (int k = kA; k <= kB; ++k)
    if (su.plane[k].dx != 0 || su.plane[k].dy != 0) return false;
  return !depthUsed || su.plane[kZ].dx == 0;
}

bool DepthUsed(const RasterState& rs, const RasterTargets& targets) {
  return rs.depthTest && targets.depth != nullptr;
}

// ShadePixels for `count` (1 or 2) triangles ShadedAlongRows accepts, with
// the same diffuse, drawn one after the other: the same bytes. A strip's two
// triangles meet along their diagonal, so each row is then one run. Rows
// are independent, so drawing row by row keeps the order that matters.
void DrawRowSpans(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                  const Setup* su, int count) {
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  const bool writeDepth = depth && rs.depthWrite;
  uint16_t written = 0xFFFF;
  const ColorTarget& ct = targets.color;
  int minX = su[0].minX, maxX = su[0].maxX, minY = su[0].minY, maxY = su[0].maxY;
  for (int k = 0; k < count; ++k) {
    if (depth) StorePendingDepth(depth, su[k].minX, su[k].minY, su[k].maxX, su[k].maxY);
    minX = std::min(minX, su[k].minX);
    maxX = std::max(maxX, su[k].maxX);
    minY = std::min(minY, su[k].minY);
    maxY = std::max(maxY, su[k].maxY);
  }

  const SpanParams sp = KernelParams(rs, tex, DiffuseOf(su[0]), TexelsFrom::kFilter);
  const SpanKernel kernel = SelectSpanKernel(tex != nullptr, sp);
  RasterScratch& scratch = Scratch();
  std::vector<uint32_t>& texels = scratch.spanTexels;
  std::vector<int64_t>& coords = scratch.coords;
  if (tex) {
    const size_t width = static_cast<size_t>(maxX - minX + 1);
    SizeRow(texels, width);
    SizeRow(coords, width);
  }
  Filter filter[2];
  bool linearRows[2];
  for (int k = 0; k < count; ++k) {
    filter[k] = su[k].magnify ? rs.magFilter : rs.minFilter;
    linearRows[k] = tex && LinearRowSampling(*tex, su[k].plane[kT].dx, filter[k], rs.addressU);
  }
  // Wrapping both ways on a texture whose sides are powers of two is a mask.
  const auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  const bool wrapsByMask = tex && rs.addressU == Address::Wrap && rs.addressV == Address::Wrap &&
                           powerOfTwo(tex->width) && powerOfTwo(tex->height);
  const bool avx2 = SpanKernelsUseAvx2();
  // Each pixel's four texel indices and weights, for the gathers.
  RasterScratch& gather = scratch;
  if (tex && avx2) {
    const size_t width = static_cast<size_t>(maxX - minX + 1);
    for (auto* list : {&gather.i00, &gather.i10, &gather.i01, &gather.i11}) SizeRow(*list, width);
    for (auto* list : {&gather.fx, &gather.fy}) SizeRow(*list, width);
  }
  // Texels of pixels [x0, x1] of row py by triangle k at out.
  auto sample = [&](int k, int py, int x0, int x1, uint32_t* out) {
    const Plane& S = su[k].plane[kS];
    const Plane& T = su[k].plane[kT];
    int64_t sv = S.At(x0, py), tv = T.At(x0, py);
    const int n = x1 - x0 + 1;
    // A turned or scaled row whose texels need no addressing: plain loads.
    if (filter[k] == Filter::Linear && !(linearRows[k] && S.dx == int64_t{1} << 24) &&
        SteppedTapsInside(*tex, sv, S.dx, tv, T.dx, n)) {
      SampleSteppedRun(*tex, sv, S.dx, tv, T.dx, n, out);
      return;
    }
    if (!linearRows[k]) {
      if (wrapsByMask && filter[k] == Filter::Linear && avx2) {
        // A rotated picture: SampleTexture's taps, wrapping by mask, eight
        // pixels at a time.
        BilinearWrappedRunAvx2(tex->texels, tex->width, tex->height, sv, S.dx, tv, T.dx, n,
                               tex->orMask, out);
        return;
      }
      for (int i = 0; i < n; ++i, sv += S.dx, tv += T.dx)
        out[i] = SampleTexture(*tex, sv, tv, filter[k], rs.addressU, rs.addressV);
      return;
    }
    const LinearRows rows(*tex, TexelFixed(tv), rs.addressV);
    // One texel per pixel exactly: TexelFixed steps by 256 too.
    if (S.dx == int64_t{1} << 24) {
      SampleLinearRun(*tex, rows, TexelFixed(sv), n, out);
      return;
    }
    if (avx2) {
      // Scaled or mirrored along the row (linear rows wrap by mask): each
      // pixel's two texel columns, blended eight at a time.
      const int64_t wm = tex->width - 1;
      for (int i = 0; i < n; ++i, sv += S.dx) {
        const int64_t sf = TexelFixed(sv);
        gather.i00[i] = static_cast<int32_t>((sf >> 8) & wm);
        gather.i10[i] = static_cast<int32_t>(((sf >> 8) + 1) & wm);
        gather.fx[i] = static_cast<uint32_t>(sf & 255);
      }
      BilinearTapsAvx2(rows.r0, rows.r1, gather.i00.data(), gather.i10.data(), gather.fx.data(),
                       rows.fy, n, tex->orMask, out);
      return;
    }
    int64_t* sf = coords.data();
    for (int i = 0; i < n; ++i, sv += S.dx) sf[i] = TexelFixed(sv);
    SampleLinearRow(*tex, rows, sf, n, out);
  };
  // Pixels [x0, x1] of row py at depth d, their texels sampled.
  auto shade = [&](int py, int x0, int x1, uint16_t d) {
    uint32_t* row = ct.pixels + static_cast<size_t>(py) * ct.pitch;
    auto run = [&](int from, int to) {  // [from, to)
      kernel(row + from, ct.pitch, tex ? texels.data() + (from - x0) : nullptr, 0, to - from, 1,
             sp);
    };
    if (!depth) {
      run(x0, x1 + 1);
      return;
    }
    uint16_t* drow = depth->values + static_cast<size_t>(py) * depth->pitch;
    // At or below every stored depth, this draw's own included: passes
    // everywhere, nothing to read.
    if (depth->minBound && d <= std::min(*depth->minBound, written)) {
      run(x0, x1 + 1);
      if (writeDepth) {
        std::fill(drow + x0, drow + x1 + 1, d);
        written = std::min(written, d);
      }
      return;
    }
    ForEachPassingRun(drow, x0, x1 + 1, d, writeDepth, [&](int start, int end) {
      run(start, end);
      if (writeDepth) written = std::min(written, d);
    });
  };

  // Sampling and blending wait on memory row by row: a sprite-sized box's
  // lines of target, depth and texture are requested at once.
  if (maxX - minX < 32 && maxY - minY < 32) {
    const int width = maxX - minX + 1, rows = maxY - minY + 1;
    PrefetchRows(ct.pixels + static_cast<size_t>(minY) * ct.pitch + minX, ct.pitch * 4, width * 4,
                 rows, true);
    if (depth)
      PrefetchRows(depth->values + static_cast<size_t>(minY) * depth->pitch + minX,
                   depth->pitch * 2, width * 2, rows, writeDepth);
    if (tex && linearRows[0]) {
      const Plane& S = su[0].plane[kS];
      const Plane& T = su[0].plane[kT];
      const int64_t columns = tex->width - 1;
      for (int py = minY; py <= maxY + 1; ++py) {
        const int64_t j = TexelFixed(T.At(minX, py)) >> 8;
        const int64_t first = (TexelFixed(S.At(minX, py)) >> 8) & columns;
        const int64_t n = std::min<int64_t>(width + 1, tex->width - first);
        PrefetchRows(tex->texels +
                         static_cast<size_t>(AddressOf(j, tex->height, rs.addressV)) * tex->width +
                         first,
                     0, static_cast<int>(n) * 4, 1, false);
      }
    }
  }

  const bool sameTexture = count == 2 && su[0].plane[kS] == su[1].plane[kS] &&
                           su[0].plane[kT] == su[1].plane[kT] && filter[0] == filter[1];
  const bool sameDepth = count == 2 && su[0].plane[kZ].c == su[1].plane[kZ].c &&
                         su[0].plane[kZ].dy == su[1].plane[kZ].dy;
  RowWalker walker[2] = {RowWalker(su[0], su[0].minY),
                         RowWalker(su[count - 1], su[count - 1].minY)};
  for (int py = minY; py <= maxY; ++py) {
    int x0[2], x1[2];
    bool has[2] = {false, false};
    for (int k = 0; k < count; ++k)
      has[k] = py >= su[k].minY && py <= su[k].maxY && walker[k].Next(&x0[k], &x1[k]);
    if (sameDepth && has[0] && has[1] && std::max(x0[0], x0[1]) == std::min(x1[0], x1[1]) + 1) {
      const int lo = std::min(x0[0], x0[1]), hi = std::max(x1[0], x1[1]);
      if (tex && sameTexture) {  // both halves in one run
        sample(0, py, lo, hi, texels.data());
      } else if (tex) {
        for (int k = 0; k < 2; ++k) sample(k, py, x0[k], x1[k], texels.data() + (x0[k] - lo));
      }
      shade(py, lo, hi, DepthOf(su[0].plane[kZ].At(lo, py)));
      continue;
    }
    for (int k = 0; k < count; ++k) {
      if (!has[k]) continue;
      if (tex) sample(k, py, x0[k], x1[k], texels.data());
      shade(py, x0[k], x1[k], DepthOf(su[k].plane[kZ].At(x0[k], py)));
    }
  }
  if (writeDepth) {
    for (int k = 0; k < count; ++k)
      NoteDepthWrites(depth, su[k].minX, su[k].minY, su[k].maxX, su[k].maxY, -1);
    if (depth->minBound) *depth->minBound = std::min(*depth->minBound, written);
  }
}

// ShadePixels for an untextured triangle whose colour changes from pixel
// to pixel (a trail fading along its length), the depth test not in use:
// each row's colours worked out as ShadePixels does, then blended by the
// row kernels as if they were texels.
void DrawColouredRows(const RasterState& rs, const RasterTargets& targets, const Setup& su) {
  const ColorTarget& ct = targets.color;
  SpanParams sp = KernelParams(rs, nullptr, 0xFFFFFFFFu, TexelsFrom::kFilter);
  const SpanKernel kernel = SelectSpanKernel(true, sp);
  std::vector<uint32_t>& colours = Scratch().spanTexels;
  RowWalker walker(su, su.minY);
  for (int py = su.minY; py <= su.maxY; ++py) {
    int x0, x1;
    if (!walker.Next(&x0, &x1)) continue;
    const int n = x1 - x0 + 1;
    SizeRow(colours, static_cast<size_t>(n));
    int64_t a = su.plane[kA].At(x0, py), r = su.plane[kR].At(x0, py);
    int64_t g = su.plane[kG].At(x0, py), b = su.plane[kB].At(x0, py);
    for (int i = 0; i < n; ++i) {
      colours[i] = PackArgb(ColorOf(a), ColorOf(r), ColorOf(g), ColorOf(b));
      a += su.plane[kA].dx;
      r += su.plane[kR].dx;
      g += su.plane[kG].dx;
      b += su.plane[kB].dx;
    }
    kernel(ct.pixels + static_cast<size_t>(py) * ct.pitch + x0, ct.pitch, colours.data(), 0, n, 1,
           sp);
  }
}

void DrawSetup(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
               const Setup& su) {
  const bool depthUsed = DepthUsed(rs, targets);
  if (su.affine && !tex && !depthUsed && !ShadedAlongRows(su, false))
    DrawColouredRows(rs, targets, su);
  else if (!su.affine || !ShadedAlongRows(su, depthUsed))
    ShadePixels(rs, targets, tex, su);
  else if (!tex || !DrawFilteredSpans(rs, targets, *tex, &su, 1))
    DrawRowSpans(rs, targets, tex, &su, 1);
}

}  // namespace

void DrawTriangle(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                  const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  const ScreenVertex* v[3] = {&a, &b, &c};
  Setup su;
  if (SetupTriangle(rs, v, tex != nullptr, &su)) DrawSetup(rs, targets, tex, su);
}

void DrawStripQuad(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                   const ScreenVertex v[4]) {
  if (TryDrawRect(rs, targets, tex, v)) return;
  if (tex && TryDrawShearedQuad(rs, targets, *tex, v)) return;
  const ScreenVertex* t0[3] = {&v[0], &v[1], &v[2]};
  const ScreenVertex* t1[3] = {&v[2], &v[1], &v[3]};
  Setup su[2];
  const bool has0 = SetupTriangle(rs, t0, tex != nullptr, &su[0]);
  const bool has1 = SetupTriangle(rs, t1, tex != nullptr, &su[1]);
  const bool depthUsed = DepthUsed(rs, targets);
  auto spans = [depthUsed](const Setup& s) { return s.affine && ShadedAlongRows(s, depthUsed); };
  if (has0 && has1 && spans(su[0]) && spans(su[1]) && DiffuseOf(su[0]) == DiffuseOf(su[1])) {
    if (tex && DrawFilteredSpans(rs, targets, *tex, su, 2, v)) return;
    DrawRowSpans(rs, targets, tex, su, 2);
    return;
  }
  if (has0) DrawSetup(rs, targets, tex, su[0]);
  if (has1) DrawSetup(rs, targets, tex, su[1]);
}

void DrawTrianglePerPixel(const RasterState& rs, const RasterTargets& targets,
                          const SampleSource* tex, const ScreenVertex& a, const ScreenVertex& b,
                          const ScreenVertex& c) {
  const ScreenVertex* v[3] = {&a, &b, &c};
  Setup su;
  if (SetupTriangle(rs, v, tex != nullptr, &su)) ShadePixels(rs, targets, tex, su);
}

}  // namespace gfx
