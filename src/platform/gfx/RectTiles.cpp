// Axis-aligned rectangles drawn a block of rows at a time by the row
// kernels (TryDrawRect): texels one to one, or stretched along the axes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gfx/FilterBlend.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterScratch.h"
#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/ShearedRows.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TargetBlocks.h"
#include "platform/gfx/UnclearRows.h"

namespace gfx {

namespace {

// Whether a rectangle's texture mapping puts every pixel centre exactly on a
// texel centre, one texel per pixel: texel (col0 + px - rx0, row0 + py - ry0).
//
// Checked exactly on the vertex values: u constant down the columns and v
// along the rows, slopes of exactly one texel per pixel, and a whole texel
// coordinate at the first pixel. With the values bounded and on a 2^-16
// grid, these tests are exact in double precision. The general path's
// planes then differ from these exact values by a few units of 2^-24 texel,
// far inside its rounding to 1/256 texel: it reads the same texels with
// zero filter weights, and both paths agree byte for byte.
// s0, s1: the left and right columns' s; t0, t2: the top and bottom rows' t.
[[gnu::always_inline]] inline bool OneToOne(double s0, double s1, double t0, double t2, int64_t X0,
                                            int64_t X1, int64_t Y0, int64_t Y2, int rx0, int ry0,
                                            int64_t* col0, int64_t* row0) {
  const double values[4] = {s0, s1, t0, t2};
  for (double x : values) {
    double scaled = x * 65536.0;
    if (!(std::fabs(x) <= 1048576.0) || scaled != static_cast<double>(static_cast<int64_t>(scaled)))
      return false;
  }
  if ((s1 - s0) * kSubPixel != static_cast<double>(X1 - X0)) return false;
  if ((t2 - t0) * kSubPixel != static_cast<double>(Y2 - Y0)) return false;
  // Texel coordinate (s - 0.5) at the first pixel centre, in 1/256 texel.
  double cs = (s0 - 0.5) * kSubPixel + static_cast<double>(int64_t{rx0} * kSubPixel - X0);
  double ct = (t0 - 0.5) * kSubPixel + static_cast<double>(int64_t{ry0} * kSubPixel - Y0);
  const int64_t ci = static_cast<int64_t>(cs), ti = static_cast<int64_t>(ct);
  if (static_cast<double>(ci) != cs || static_cast<double>(ti) != ct) return false;
  if ((ci & (kSubPixel - 1)) != 0 || (ti & (kSubPixel - 1)) != 0) return false;
  *col0 = ci >> kSubPixelBits;
  *row0 = ti >> kSubPixelBits;
  return true;
}

// Constant-depth test and write for a rectangle, row by row: `drawRun(py,
// from, n)` draws pixels [from, from + n) of row py (relative to rx0) that
// pass.
template <typename DrawRun>
void DepthTestedRows(const RasterState& rs, DepthTarget* depth, uint16_t z, int rx0, int ry0,
                     int width, int ry1, DrawRun drawRun) {
  const bool testAll = DepthPassesEverywhere(depth, z);
  const bool writeDepth = depth && rs.depthWrite;
  if (!testAll) StorePendingDepth(depth, rx0, ry0, rx0 + width - 1, ry1);
  for (int py = ry0; py <= ry1; ++py) {
    if (testAll) {
      drawRun(py, 0, width);
      continue;
    }
    uint16_t* drow = depth->values + static_cast<size_t>(py) * depth->pitch + rx0;
    ForEachPassingRun(drow, 0, width, z, writeDepth,
                      [&](int start, int end) { drawRun(py, start, end - start); });
  }
  if (testAll && writeDepth) FillDepth(depth, rx0, ry0, width, ry1 - ry0 + 1, z);
  if (!testAll && writeDepth) NoteDepthWrites(depth, rx0, ry0, rx0 + width - 1, ry1, z);
  if (writeDepth && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
}

// std::partition_point without a branch on the elements: the first of
// [begin, end) for which `holds` is false, it holding for a prefix. Which
// way each halving goes is as good as random.
template <typename T, typename Holds>
const T* PartitionPoint(const T* begin, const T* end, Holds holds) {
  size_t n = static_cast<size_t>(end - begin);
  if (n == 0) return begin;
  while (n > 1) {  // the point is in [begin, begin + n]
    const size_t half = n / 2;
    begin = holds(begin[half - 1]) ? begin + half : begin;
    n -= half;
  }
  return begin + (holds(*begin) ? 1 : 0);
}

// A rectangle whose texture is stretched or shrunk along the axes (a movie
// drawn to the screen): when the general path's planes for both triangles
// are the same and s depends on the column only, t on the row only, each
// row's texels are filtered once into a buffer, exactly as the general path
// samples them, and the row kernel blends them.
bool DrawScaledRect(const RasterState& rs, const RasterTargets& targets, const SampleSource& tex,
                    const ScreenVertex v[4], int rx0, int ry0, int rx1, int ry1, uint32_t diffuse,
                    DepthTarget* depth, uint16_t z) {
  const ScreenVertex* t0[3] = {&v[0], &v[1], &v[2]};
  const ScreenVertex* t1[3] = {&v[2], &v[1], &v[3]};
  Setup s0, s1;
  if (!SetupTriangle(rs, t0, true, &s0) || !SetupTriangle(rs, t1, true, &s1)) return false;
  const Plane& S = s0.plane[kS];
  const Plane& T = s0.plane[kT];
  if (S != s1.plane[kS] || T != s1.plane[kT] || S.dy != 0 || T.dx != 0 || s0.magnify != s1.magnify)
    return false;
  const bool point = (s0.magnify ? rs.magFilter : rs.minFilter) == Filter::Point;

  // Per column of the rectangle: its two texel columns and the weight of
  // the right one, shared by every row.
  const int width = rx1 - rx0 + 1;
  RasterScratch& scratch = Scratch();
  std::vector<int32_t>& tapX0 = scratch.tapX0;
  std::vector<int32_t>& tapX1 = scratch.tapX1;
  std::vector<uint32_t>& tapFx = scratch.tapFx;
  std::vector<uint32_t>& texels = scratch.rectTexels;
  const size_t columns = static_cast<size_t>(width);
  for (auto* list : {&tapX0, &tapX1}) SizeRow(*list, columns);
  for (auto* list : {&tapFx, &texels}) SizeRow(*list, columns);
  for (int i = 0; i < width; ++i) {
    int64_t sf = TexelFixed(S.At(rx0 + i, 0));
    if (point) {
      tapX0[i] = tapX1[i] = AddressOf((sf + 128) >> 8, tex.width, rs.addressU);
      tapFx[i] = 0;
    } else {
      tapX0[i] = AddressOf(sf >> 8, tex.width, rs.addressU);
      tapX1[i] = AddressOf((sf >> 8) + 1, tex.width, rs.addressU);
      tapFx[i] = static_cast<uint32_t>(sf & 255);
    }
  }
  const bool avx2 = SpanKernelsUseAvx2();
  // Where a column's two texel columns are neighbours, [pairFrom, pairTo),
  // the filter is taken apart: down the texel columns [first, last] once
  // per row, then along it. Columns at the ends whose texels wrap (at a
  // whole picture's edges) are filtered one by one.
  int pairFrom = 0, pairTo = 0;
  const auto pair = [&](int i) { return tapX1[i] == tapX0[i] + 1; };
  if (!point) {
    while (pairFrom < width && !pair(pairFrom)) ++pairFrom;
    pairTo = width;
    while (pairTo > pairFrom && !pair(pairTo - 1)) --pairTo;
    for (int i = pairFrom; i < pairTo; ++i)
      if (!pair(i)) {
        pairFrom = pairTo = 0;  // wraps within the row: not taken apart
        break;
      }
  }
  const bool pairs = pairTo > pairFrom;
  int first = tex.width, last = 0;
  for (int i = pairFrom; i < pairTo; ++i) {
    first = std::min(first, tapX0[i]);
    last = std::max(last, tapX1[i]);
  }
  std::vector<int32_t>& at = scratch.tapAt;
  std::vector<uint32_t>& weights = scratch.tapWeights;
  std::vector<uint16_t>& sums = scratch.columnSums;
  // 1: the texel columns go up along the row, -1: down (mirrored), 0:
  // neither (a shrunk picture wrapping within the row).
  int order = 0;
  if (pairs) {
    SizeRow(at, columns);
    SizeRow(weights, columns);
    SizeRow(sums, 4 * static_cast<size_t>(last - first + 1));
    bool up = true, down = true;
    for (int i = pairFrom; i < pairTo; ++i) {
      at[i] = tapX0[i] - first;
      weights[i] = (256 - tapFx[i]) | (tapFx[i] << 16);
      if (i > pairFrom) {
        up &= at[i] >= at[i - 1];
        down &= at[i] <= at[i - 1];
      }
    }
    order = up ? 1 : down ? -1 : 0;
  }
  // With the texel columns in order, the pixels reading any stretch of
  // them are one stretch, found per row by looking up its ends: the first
  // pixel past each column value v in [-2, columns), taking the columns up
  // (at[i] > v) or down (at[i] <= v), swept once here.
  constexpr int kEndsRoom = 1026;
  int32_t ends[kEndsRoom];
  const int endColumns = last - first + 1;
  const bool endsKept = pairs && order != 0 && endColumns + 2 <= kEndsRoom;
  if (endsKept) {
    int i = pairFrom;
    for (int k = 0; k < endColumns + 2; ++k) {
      const int value = order > 0 ? k - 2 : endColumns - 1 - k;
      while (i < pairTo && (order > 0 ? at[i] <= value : at[i] > value)) ++i;
      ends[order > 0 ? k : endColumns + 1 - k] = i;
    }
  }
  const auto endOf = [&](int value) { return ends[std::clamp(value, -2, endColumns - 1) + 2]; };

  const SpanParams sp = KernelParams(rs, &tex, diffuse, TexelsFrom::kFilter);
  const SpanKernel kernel = SelectSpanKernel(true, sp);
  const ColorTarget& ct = targets.color;
  // One texel per pixel, shifted by a fraction: the same weights along the row.
  const bool unitRun = !point && S.dx == int64_t{1} << 24 &&
                       LinearRowSampling(tex, T.dx, Filter::Linear, rs.addressU);
  // Where clear texels change nothing, only the columns of a row whose
  // texels are not all clear are filtered and blended. A row's texels are
  // those of its parts: pixels [part[i].from, part[i].to).
  const bool skipClear = pairs && ClearKeepsTarget(sp) && tex.orMask == 0;
  const UnclearSpan* unclearRows =
      skipClear ? UnclearRowSpans(tex, first, last, ry1 - ry0 + 1) : nullptr;
  struct Part {
    int from, to;
  };
  Part part[3] = {{0, width}, {0, 0}, {0, 0}};
  int filteredRow = INT32_MIN;
  bool lerpRow = false;  // the row's texels filtered as they are blended, from lerp
  ShearedRow lerp{};
  // The target's rows requested a few ahead of the row being filtered: a
  // stretched sprite's next row starts where the processor's own prefetch
  // cannot tell, and its lines are often in no cache.
  constexpr int kRowsAhead = 2;
  const auto request = [&](int py) {
    if (py <= ry1)
      PrefetchRows(ct.pixels + static_cast<size_t>(py) * ct.pitch + rx0, 0, 4 * width, 1, true);
  };
  for (int py = ry0; py < ry0 + kRowsAhead; ++py) request(py);
  DepthTestedRows(rs, depth, z, rx0, ry0, width, ry1, [&](int py, int from, int n) {
    if (filteredRow != py) {
      request(py + kRowsAhead);
      int64_t tf = TexelFixed(T.At(0, py));
      const uint32_t m = tex.orMask;
      if (point) {
        const int y = AddressOf((tf + 128) >> 8, tex.height, rs.addressV);
        const uint32_t* r = tex.texels + static_cast<size_t>(y) * tex.width;
        for (int i = 0; i < width; ++i) texels[i] = r[tapX0[i]] | m;
      } else if (unitRun) {
        const LinearRows rows(tex, tf, rs.addressV);
        const int64_t sf = TexelFixed(S.At(rx0, 0));
        const int64_t column = (sf >> 8) & (tex.width - 1);
        // The row below weighing nothing and the right neighbours inside
        // the texel row: filtered as it is blended.
        lerpRow = avx2 && rows.fy == 0 && column + width < tex.width;
        if (lerpRow) {
          lerp = {nullptr, rows.r0 + column, 0, static_cast<uint32_t>(sf & 255), true};
        } else {
          SampleLinearRun(tex, rows, sf, width, texels.data());
        }
      } else {
        const LinearRows rows(tex, tf, rs.addressV);
        if (pairs) {
          const int texelColumns = last - first + 1;
          int lo = 0, hi = texelColumns - 1;
          int rowFrom = pairFrom, rowTo = pairTo;
          if (skipClear) {
            bool unclear;
            if (unclearRows) {
              const UnclearSpan both = BothRows(unclearRows[(rows.r0 - tex.texels) / tex.width],
                                                unclearRows[(rows.r1 - tex.texels) / tex.width]);
              lo = both.lo;
              hi = both.hi;
              unclear = lo <= hi;
            } else {
              unclear = UnclearColumns(rows.r0 + first, rows.r1 + first, texelColumns, &lo, &hi);
            }
            if (!unclear) {
              rowTo = rowFrom;
            } else if (endsKept) {
              rowFrom = order > 0 ? endOf(lo - 2) : endOf(hi);
              rowTo = order > 0 ? endOf(hi) : endOf(lo - 2);
            } else if (order != 0) {
              // The pixels reading columns lo .. hi are one stretch.
              const int32_t* begin = at.data() + pairFrom;
              const int32_t* end = at.data() + pairTo;
              auto before = [lo](int32_t a) { return a + 1 < lo; };
              auto beyond = [hi](int32_t a) { return a > hi; };
              const int32_t* a = order > 0 ? PartitionPoint(begin, end, std::not_fn(beyond))
                                           : PartitionPoint(begin, end, beyond);
              const int32_t* b = order > 0 ? PartitionPoint(begin, end, before)
                                           : PartitionPoint(begin, end, std::not_fn(before));
              rowFrom = static_cast<int>((order > 0 ? b : a) - at.data());
              rowTo = static_cast<int>((order > 0 ? a : b) - at.data());
            } else {
              auto reads = [&](int i) { return at[i] + 1 >= lo && at[i] <= hi; };
              while (rowFrom < rowTo && !reads(rowFrom)) ++rowFrom;
              while (rowTo > rowFrom && !reads(rowTo - 1)) --rowTo;
            }
          }
          if (rowFrom < rowTo) {
            // The columns those pixels read: those at its ends, in order, or
            // any (a shrunk texture may wrap within the row).
            int c0 = std::min(at[rowFrom], at[rowTo - 1]),
                c1 = std::max(at[rowFrom], at[rowTo - 1]);
            for (int i = rowFrom + 1; order == 0 && i < rowTo - 1; ++i) {
              c0 = std::min(c0, at[i]);
              c1 = std::max(c1, at[i]);
            }
            ++c1;
            BlendColumns(rows.r0 + first + c0, rows.r1 + first + c0, c1 - c0 + 1, rows.fy,
                         sums.data() + 4 * c0);
            if (!avx2)  // else filtered and blended at once below
              BlendAlongRow(sums.data(), at.data() + rowFrom, weights.data() + rowFrom,
                            rowTo - rowFrom, m, texels.data() + rowFrom);
          }
          part[0] = {0, pairFrom};
          part[1] = {rowFrom, rowTo};
          part[2] = {pairTo, width};
          auto clear = [&](int i) {
            return ((rows.r0[tapX0[i]] | rows.r0[tapX1[i]] | rows.r1[tapX0[i]] |
                     rows.r1[tapX1[i]]) >>
                    24) == 0;
          };
          for (Part* edge : {&part[0], &part[2]}) {
            while (skipClear && edge->from < edge->to && clear(edge->from)) ++edge->from;
            while (skipClear && edge->to > edge->from && clear(edge->to - 1)) --edge->to;
            for (int i = edge->from; i < edge->to; ++i) {
              texels[i] = Bilinear(rows.r0[tapX0[i]] | m, rows.r0[tapX1[i]] | m,
                                   rows.r1[tapX0[i]] | m, rows.r1[tapX1[i]] | m, tapFx[i], rows.fy);
            }
          }
        } else if (avx2) {
          BilinearTapsAvx2(rows.r0, rows.r1, tapX0.data(), tapX1.data(), tapFx.data(), rows.fy,
                           width, m, texels.data());
        } else {
          for (int i = 0; i < width; ++i) {
            texels[i] = Bilinear(rows.r0[tapX0[i]] | m, rows.r0[tapX1[i]] | m,
                                 rows.r1[tapX0[i]] | m, rows.r1[tapX1[i]] | m, tapFx[i], rows.fy);
          }
        }
      }
      filteredRow = py;
    }
    for (int i = 0; i < 3; ++i) {
      const int start = std::max(from, part[i].from), end = std::min(from + n, part[i].to);
      if (start >= end) continue;
      uint32_t* row = ct.pixels + static_cast<size_t>(py) * ct.pitch + rx0 + start;
      if (lerpRow) {
        const ShearedRow run{row, lerp.texels + start, end - start, lerp.fx, true};
        DrawShearedRowsAvx2(&run, 1, sp, tex.orMask);
      } else if (i == 1 && pairs && avx2)
        BlendAlongRowIntoAvx2(sums.data(), at.data() + start, weights.data() + start, end - start,
                              tex.orMask, sp, row, ct.pitch - (rx0 + start));
      else
        kernel(row, ct.pitch, texels.data() + start, width, end - start, 1, sp);
    }
  });
  return true;
}

}  // namespace

bool TryDrawRect(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                 const ScreenVertex v[4]) {
  if (!(v[0].q == v[1].q && v[1].q == v[2].q && v[2].q == v[3].q)) return false;
  int64_t X0 = Snap(v[0].x), X1 = Snap(v[1].x);
  int64_t Y0 = Snap(v[0].y), Y2 = Snap(v[2].y);
  // Equal positions snap alike; others must snap to the same sub-pixel.
  auto snapsTo = [](double p, double q, int64_t snapped) { return p == q || Snap(p) == snapped; };
  if (!snapsTo(v[2].x, v[0].x, X0) || !snapsTo(v[3].x, v[1].x, X1) ||
      !snapsTo(v[1].y, v[0].y, Y0) || !snapsTo(v[3].y, v[2].y, Y2))
    return false;
  if (X1 <= X0 || Y2 <= Y0) return false;

  // Pixel centres inside, by the top-left rule: left and top edges in.
  int rx0 = static_cast<int>(std::max<int64_t>(PixelCeil(X0), rs.clipX0));
  int rx1 = static_cast<int>(std::min<int64_t>(PixelCeil(X1), rs.clipX1)) - 1;
  int ry0 = static_cast<int>(std::max<int64_t>(PixelCeil(Y0), rs.clipY0));
  int ry1 = static_cast<int>(std::min<int64_t>(PixelCeil(Y2), rs.clipY1)) - 1;
  if (rx0 > rx1 || ry0 > ry1) return true;

  // Colour and depth equal at all corners: the general path's set-up makes
  // them exactly constant planes, so they are these values at every pixel.
  const uint32_t diffuse = v[0].color;
  if (v[1].color != diffuse || v[2].color != diffuse || v[3].color != diffuse) return false;
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  uint16_t z = 0;
  if (depth) {
    if (v[1].z != v[0].z || v[2].z != v[0].z || v[3].z != v[0].z) return false;
    z = DepthOf(RoundScaled(AttrOf(v[0], kZ), kDepthScale));
  }

  int64_t col0 = 0, row0 = 0;
  const bool alongAxes =
      tex && v[0].s == v[2].s && v[1].s == v[3].s && v[0].t == v[1].t && v[2].t == v[3].t;
  if (tex && !(alongAxes &&
               OneToOne(v[0].s, v[1].s, v[0].t, v[2].t, X0, X1, Y0, Y2, rx0, ry0, &col0, &row0)))
    return DrawScaledRect(rs, targets, *tex, v, rx0, ry0, rx1, ry1, diffuse, depth, z);
  // Clamped columns outside the texture repeat the edge texel: not a run.
  if (tex && rs.addressU == Address::Clamp && (col0 < 0 || col0 + (rx1 - rx0) >= tex->width))
    return DrawScaledRect(rs, targets, *tex, v, rx0, ry0, rx1, ry1, diffuse, depth, z);

  const SpanParams sp = KernelParams(rs, tex, diffuse, TexelsFrom::kTexture);
  const SpanKernel kernel = SelectSpanKernel(tex != nullptr, sp);

  // Texture columns of the rectangle as at most two runs (wrapping once).
  int width = rx1 - rx0 + 1;
  int runCol[2] = {0, 0}, runLen[2] = {width, 0};
  if (tex) {
    int start = AddressOf(col0, tex->width, rs.addressU);
    runCol[0] = start;
    if (start + width > tex->width) {
      runLen[0] = tex->width - start;
      int rest = width - runLen[0];
      if (rest > tex->width)  // repeats more than once
        return DrawScaledRect(rs, targets, *tex, v, rx0, ry0, rx1, ry1, diffuse, depth, z);
      runLen[1] = rest;
    }
  }

  const ColorTarget& ct = targets.color;
  // Rows [py, py + rows) whose texel rows follow each other, pixels
  // [from, from + n) of each.
  auto drawBlock = [&](int py, int rows, int from, int n) {
    uint32_t* row = ct.pixels + static_cast<size_t>(py) * ct.pitch + rx0;
    const uint32_t* texRow = nullptr;
    if (tex) {
      int ty = AddressOf(row0 + (py - ry0), tex->height, rs.addressV);
      texRow = tex->texels + static_cast<size_t>(ty) * tex->width;
    }
    int done = 0;
    for (int r = 0; r < 2 && done < from + n; ++r) {
      int a = std::max(from, done), b = std::min(from + n, done + runLen[r]);
      if (a < b)
        kernel(row + a, ct.pitch, texRow ? texRow + runCol[r] + (a - done) : nullptr,
               tex ? tex->width : 0, b - a, rows, sp);
      done += runLen[r];
    }
  };
  if (!DepthPassesEverywhere(depth, z)) {
    DepthTestedRows(rs, depth, z, rx0, ry0, width, ry1,
                    [&](int py, int from, int n) { drawBlock(py, 1, from, n); });
    return true;
  }
  // No depth to read: blocks of rows, as many as the texture's rows follow
  // each other.
  for (int py = ry0; py <= ry1;) {
    int rows = ry1 - py + 1;
    if (tex) {
      int64_t j = row0 + (py - ry0);
      if (rs.addressV == Address::Wrap)
        rows = std::min<int64_t>(rows, tex->height - AddressOf(j, tex->height, Address::Wrap));
      else if (j >= 0 && j < tex->height)
        rows = std::min<int64_t>(rows, tex->height - j);
      else
        rows = 1;  // a clamped row repeats the edge
    }
    drawBlock(py, rows, 0, width);
    py += rows;
  }
  if (depth && rs.depthWrite) {
    FillDepth(depth, rx0, ry0, width, ry1 - ry0 + 1, z);
    if (depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  return true;
}

}  // namespace gfx
