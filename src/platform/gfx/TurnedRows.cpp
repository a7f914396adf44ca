#include "platform/gfx/TurnedRows.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gfx/Sampling.h"

namespace gfx {

void DrawTurnedRowsScalar(const TurnedRows& q, int from, const TurnedRow* rows, int count) {
  const uint32_t m = q.orMask;
  const size_t below = static_cast<size_t>(q.texPitch);
  for (int i = 0; i < count; ++i) {
    const uint32_t py = static_cast<uint32_t>(from + i);
    uint32_t* line = q.pixels + static_cast<size_t>(py) * q.pitch;
    for (const ColumnSpan& run : rows[i].run) {
      const uint32_t x0 = static_cast<uint32_t>(run.x0);
      uint32_t s = q.s + q.sdx * x0 + q.sdy * py, t = q.t + q.tdx * x0 + q.tdy * py;
      for (int px = run.x0; px <= run.x1; ++px, s += q.sdx, t += q.tdx) {
        const uint32_t* p = q.texels + static_cast<size_t>(t >> 24) * below + (s >> 24);
        const uint32_t texel = Bilinear(p[0] | m, p[1] | m, p[below] | m, p[below + 1] | m,
                                        (s >> 16) & 255, (t >> 16) & 255);
        line[px] = ShadeSpanPixel(line[px], &texel, q.sp);
      }
    }
  }
}

namespace {

// TurnedRows for the texture planes of su[0] over the boxes of su[0..count):
// false when its coordinates reach too far for it.
bool Prepare(const ColorTarget& ct, const SampleSource& source, int64_t shiftS, int64_t shiftT,
             const SpanParams& sp, const Setup* su, int count, TurnedRows* q) {
  const Plane& S = su[0].plane[kS];
  const Plane& T = su[0].plane[kT];
  // The coordinates, plus the half texel TexelFixed rounds by, over the
  // boxes' corners: they are linear, so the corners bound them.
  constexpr int64_t kHalf = int64_t{1} << 15;
  int64_t s0 = INT64_MAX, s1 = INT64_MIN, t0 = INT64_MAX, t1 = INT64_MIN;
  for (int k = 0; k < count; ++k)
    for (const int px : {su[k].minX, su[k].maxX})
      for (const int py : {su[k].minY, su[k].maxY}) {
        const int64_t s = S.At(px, py) - shiftS + kHalf, t = T.At(px, py) - shiftT + kHalf;
        s0 = std::min(s0, s);
        s1 = std::max(s1, s);
        t0 = std::min(t0, t);
        t1 = std::max(t1, t);
      }
  const int64_t baseS = s0 >> 24 << 24, baseT = t0 >> 24 << 24;
  constexpr int64_t kRange = int64_t{1} << 32;
  if (s0 < 0 || t0 < 0 || s1 - baseS >= kRange || t1 - baseT >= kRange || source.width > 4096 ||
      source.height > 4096 || source.width < 2 || source.height < 2)
    return false;
  const int64_t column = baseS >> 24, row = baseT >> 24;
  if (column > source.width - 2 || row > source.height - 2) return false;
  q->texels = source.texels + static_cast<size_t>(row) * source.width + column;
  q->texPitch = source.width;
  q->lastIndex = static_cast<uint32_t>((source.height - 1 - row) * source.width - column - 2);
  q->orMask = source.orMask;
  q->sp = sp;
  q->s = static_cast<uint32_t>(S.c - shiftS + kHalf - baseS);
  q->sdx = static_cast<uint32_t>(S.dx);
  q->sdy = static_cast<uint32_t>(S.dy);
  q->t = static_cast<uint32_t>(T.c - shiftT + kHalf - baseT);
  q->tdx = static_cast<uint32_t>(T.dx);
  q->tdy = static_cast<uint32_t>(T.dy);
  q->pixels = ct.pixels;
  q->pitch = ct.pitch;
  return true;
}

// The four outer edges of a strip's two triangles su (0, 1, 2) and (2, 1,
// 3) with the vertices v, when the pixels inside all four are exactly those
// of the two triangles: the quad strictly convex. (A pixel centre on an end
// of the diagonal too: the fill rule takes edges whose directions lie in
// one half-turn, and the diagonal's direction lies between the outer edges'
// within less than a half-turn, so its triangle has it only where both
// outer edges do.)
bool QuadEdges(const Setup* su, const ScreenVertex* v, Edge outer[4]) {
  int64_t X[4], Y[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = Snap(v[i].x);
    Y[i] = Snap(v[i].y);
  }
  constexpr int kRound[4] = {0, 1, 3, 2};  // the corners in order round the quad
  int turns = 0;
  for (int i = 0; i < 4; ++i) {
    const int a = kRound[i], b = kRound[(i + 1) % 4], c = kRound[(i + 2) % 4];
    const int64_t cross = (X[b] - X[a]) * (Y[c] - Y[b]) - (Y[b] - Y[a]) * (X[c] - X[b]);
    turns += cross > 0 ? 1 : cross < 0 ? -1 : 0;
  }
  if (turns != 4 && turns != -4) return false;
  // The first triangle's diagonal is its second edge (from its second
  // vertex to its third, either way round); the second triangle has it
  // the other way, with the fill rule's other side.
  const Edge& d = su[0].edge[1];
  int n = 0;
  outer[n++] = su[0].edge[0];
  outer[n++] = su[0].edge[2];
  bool diagonal = false;
  for (const Edge& e : su[1].edge) {
    if (!diagonal && e.dx == -d.dx && e.dy == -d.dy && e.c + d.c == -1) {
      diagonal = true;
      continue;
    }
    if (n == 4) return false;
    outer[n++] = e;
  }
  return diagonal && n == 4;
}

}  // namespace

bool DrawTurnedSprite(const ColorTarget& ct, const SampleSource& source, int64_t shiftS,
                      int64_t shiftT, const SpanParams& sp, const Setup* su, int planes, int count,
                      const ScreenVertex* quad) {
  TurnedRows q[2];
  for (int k = 0; k < planes; ++k)
    if (!Prepare(ct, source, shiftS, shiftT, sp, su + k, planes == 1 ? count : 1, &q[k]))
      return false;

  const bool avx2 = SpanKernelsUseAvx2();
  auto draw = [avx2](const TurnedRows& rows, int from, const TurnedRow* runs, int n) {
    if (avx2)
      DrawTurnedRowsAvx2(rows, from, runs, n);
    else
      DrawTurnedRowsScalar(rows, from, runs, n);
  };
  const int minY = std::min(su[0].minY, su[count - 1].minY);
  const int maxY = std::max(su[0].maxY, su[count - 1].maxY);
  // The rows' columns a block of rows at a time, four rows a step, or
  // where the edges' values are too large for that, walked row by row.
  constexpr int kRows = 64;
  // A strip's two triangles sharing their planes, a convex quad: its rows'
  // single runs straight from its four outer edges.
  Edge outer[4];
  const bool whole = quad && avx2 && planes == 1 && count == 2 && QuadEdges(su, quad, outer) &&
                     QuadColumnsFit(outer, minY, maxY);
  const int minX = std::min(su[0].minX, su[count - 1].minX);
  const int maxX = std::max(su[0].maxX, su[count - 1].maxX);
  bool quick[2] = {false, false};
  std::optional<RowWalker> walker[2];
  for (int k = 0; k < count && !whole; ++k) {
    quick[k] = avx2 && RowColumnsFit(su[k]);
    if (!quick[k]) walker[k].emplace(su[k], su[k].minY);
  }
  ColumnSpan spans[2][kRows];
  TurnedRow rows[2][kRows];
  constexpr ColumnSpan kNone{1, 0};
  for (int from = minY; from <= maxY; from += kRows) {
    const int n = std::min(kRows, maxY - from + 1);
    if (whole) {
      QuadColumnsAvx2(outer, minX, maxX, minY, maxY, from, n, spans[0]);
      for (int i = 0; i < n; ++i) {
        const ColumnSpan& a = spans[0][i];
        rows[0][i].run[0] = a;
        rows[0][i].run[1] = kNone;
        if (a.x0 <= a.x1)
          PrefetchRows(ct.pixels + static_cast<size_t>(from + i) * ct.pitch + a.x0, 0,
                       4 * (a.x1 - a.x0 + 1), 1, true);
      }
    }
    for (int k = 0; k < count && !whole; ++k) {
      if (quick[k]) {
        RowColumnsAvx2(su[k], from, n, spans[k]);
        continue;
      }
      RowWalker edges = *walker[k];  // a local the compiler keeps in registers
      const int top = su[k].minY, bottom = su[k].maxY;
      for (int i = 0; i < n; ++i) {
        const int py = from + i;
        ColumnSpan& span = spans[k][i];
        if (py < top || py > bottom || !edges.Next(&span.x0, &span.x1)) {
          span.x0 = 1;
          span.x1 = 0;
        }
      }
      *walker[k] = edges;
    }
    for (int i = 0; i < n && !whole; ++i) {
      const ColumnSpan& a = spans[0][i];
      const ColumnSpan& b = spans[count - 1][i];
      if (planes == 2) {
        // Each triangle with its own planes, the first's rows before the
        // second's: a pixel both cover still takes the first one first.
        rows[0][i].run[0] = a;
        rows[0][i].run[1] = kNone;
        rows[1][i].run[0] = b;
        rows[1][i].run[1] = kNone;
      } else if (count == 2 && a.x0 <= a.x1 && b.x0 <= b.x1 &&
                 std::max(a.x0, b.x0) == std::min(a.x1, b.x1) + 1) {
        // A strip's two triangles meet along their diagonal: one run.
        rows[0][i].run[0] = ColumnSpan{std::min(a.x0, b.x0), std::max(a.x1, b.x1)};
        rows[0][i].run[1] = kNone;
      } else {
        rows[0][i].run[0] = a;
        rows[0][i].run[1] = count == 2 ? b : kNone;
      }
      // The rows' target lines, requested now: turned sprites scattered
      // over the screen find them in no cache.
      const int lo = std::min(a.x0 <= a.x1 ? a.x0 : b.x0, b.x0 <= b.x1 ? b.x0 : a.x0);
      const int hi = std::max(a.x1, b.x1);
      if (lo <= hi)
        PrefetchRows(ct.pixels + static_cast<size_t>(from + i) * ct.pitch + lo, 0,
                     4 * (hi - lo + 1), 1, true);
    }
    for (int k = 0; k < planes; ++k) draw(q[k], from, rows[k], n);
  }
  return true;
}

}  // namespace gfx
