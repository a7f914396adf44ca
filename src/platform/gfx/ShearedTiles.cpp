#include "platform/gfx/ShearedTiles.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/ShearedRows.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TargetBlocks.h"

namespace gfx {

namespace {

// A tile's rows, their texels with the right neighbour of the last, and
// each row's lines of target or texels, stay within 128 bytes.
constexpr int kMaxWidth = 31, kMaxRows = 64;
constexpr int kRowRoom = kMaxWidth + 1;

// Requests the lines of `bytes` (at most 128) from p on: three addresses
// reach every line such a run can touch.
inline void PrefetchShort(const void* p, int bytes, bool forWrite) {
  const char* c = static_cast<const char*>(p);
  if (forWrite) {
    __builtin_prefetch(c, 1);
    __builtin_prefetch(c + bytes / 2, 1);
    __builtin_prefetch(c + bytes - 1, 1);
  } else {
    __builtin_prefetch(c, 0);
    __builtin_prefetch(c + bytes / 2, 0);
    __builtin_prefetch(c + bytes - 1, 0);
  }
}

// Whether every texel of [c0, c1] x [r0, r1] (inside the texture) lies in a
// cell known to be all clear.
bool CellsClear(const SampleSource& tex, int64_t c0, int64_t r0, int64_t c1, int64_t r1) {
  if (!tex.cells) return false;
  const int64_t perRow = (tex.width + kCellSize - 1) >> kCellShift;
  for (int64_t cy = r0 >> kCellShift; cy <= r1 >> kCellShift; ++cy)
    for (int64_t cx = c0 >> kCellShift; cx <= c1 >> kCellShift; ++cx)
      if (tex.cells[cy * perRow + cx] != kCellClear) return false;
  return true;
}

}  // namespace

// Depths [0, n) at row set to z.
void FillDepthRow(uint16_t* row, int n, uint16_t z) {
  const __m128i v = _mm_set1_epi16(static_cast<int16_t>(z));
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
  for (; i < n; ++i) row[i] = z;
}

bool ShearedTileClear(const SampleSource& tex, const Plane& S, const Plane& T, int minX, int maxX,
                      int y0, int y1) {
  if (tex.orMask != 0 || tex.cells == nullptr) return false;
  const int64_t s0 = TexelFixed(S.At(minX, y0)), s1 = TexelFixed(S.At(maxX, y0));
  const int64_t s2 = TexelFixed(S.At(minX, y1)), s3 = TexelFixed(S.At(maxX, y1));
  const int64_t t0 = TexelFixed(T.At(minX, y0)), t3 = TexelFixed(T.At(maxX, y1));
  const int64_t t1 = TexelFixed(T.At(maxX, y0)), t2 = TexelFixed(T.At(minX, y1));
  // Whole texel rows throughout: the row below weighs nothing.
  const bool wholeRows = T.dx == 0 && (T.dy & ((int64_t{1} << 24) - 1)) == 0 && (t0 & 255) == 0;
  const int64_t c0 = std::min({s0, s1, s2, s3}) >> 8, c1 = (std::max({s0, s1, s2, s3}) >> 8) + 1;
  const int64_t r0 = std::min({t0, t1, t2, t3}) >> 8;
  const int64_t r1 = (std::max({t0, t1, t2, t3}) >> 8) + (wholeRows ? 0 : 1);
  return c0 >= 0 && c1 < tex.width && r0 >= 0 && r1 < tex.height && CellsClear(tex, c0, r0, c1, r1);
}

namespace {

// The pixel box of the triangle snapped at a, b, c, as SetupTriangle
// clips it; false when empty.
bool Box(const RasterState& rs, int64_t xa, int64_t xb, int64_t xc, int64_t ya, int64_t yb,
         int64_t yc, int out[4]) {
  out[0] = static_cast<int>(std::max<int64_t>(PixelCeil(std::min({xa, xb, xc})), rs.clipX0));
  out[1] = static_cast<int>(std::max<int64_t>(PixelCeil(std::min({ya, yb, yc})), rs.clipY0));
  out[2] = static_cast<int>(std::min<int64_t>(PixelFloor(std::max({xa, xb, xc})), rs.clipX1 - 1));
  out[3] = static_cast<int>(std::min<int64_t>(PixelFloor(std::max({ya, yb, yc})), rs.clipY1 - 1));
  return out[0] <= out[2] && out[1] <= out[3];
}

}  // namespace

bool SetUpShearedTile(const RasterState& rs, const SampleSource& tex, const ScreenVertex v[4],
                      ShearedTile* out) {
  int64_t* X = out->X;
  int64_t* Y = out->Y;
  for (int i = 0; i < 4; ++i) {
    X[i] = Snap(v[i].x);
    Y[i] = Snap(v[i].y);
  }
  if (Y[1] != Y[0] || Y[3] != Y[2] || Y[2] <= Y[0] || X[1] <= X[0] || X[3] - X[2] != X[1] - X[0])
    return false;
  out->columns[0][0] = PixelCeil(std::min({X[0], X[1], X[2]}));
  out->columns[0][1] = PixelFloor(std::max({X[0], X[1], X[2]}));
  out->columns[1][0] = PixelCeil(std::min({X[2], X[1], X[3]}));
  out->columns[1][1] = PixelFloor(std::max({X[2], X[1], X[3]}));
  if (!Box(rs, X[0], X[1], X[2], Y[0], Y[1], Y[2], out->box[0]) ||
      !Box(rs, X[2], X[1], X[3], Y[2], Y[1], Y[3], out->box[1]))
    return false;
  // The filter each triangle samples with: its magnification matters only
  // where the two filters differ.
  const bool sameFilter = rs.magFilter == rs.minFilter;
  bool magnify[2] = {true, true};
  Plane S1, T1;
  const ScreenVertex* t0[3] = {&v[0], &v[1], &v[2]};
  const ScreenVertex* t1[3] = {&v[2], &v[1], &v[3]};
  const int64_t X0[3] = {X[0], X[1], X[2]}, Y0[3] = {Y[0], Y[1], Y[2]};
  const int64_t X1[3] = {X[2], X[1], X[3]}, Y1[3] = {Y[2], Y[1], Y[3]};
  TexturePlanes(t0, X0, Y0, &out->S, &out->T, sameFilter ? nullptr : &magnify[0], &out->slopes[0]);
  if (out->S.dx != int64_t{1} << 24) return false;
  TexturePlanes(t1, X1, Y1, &S1, &T1, sameFilter ? nullptr : &magnify[1], &out->slopes[1]);
  if (S1 != out->S || T1 != out->T || magnify[0] != magnify[1]) return false;
  const Filter filter = magnify[0] ? rs.magFilter : rs.minFilter;
  if (!LinearRowSampling(tex, out->T.dx, filter, rs.addressU)) return false;
  // The left edge 2 -> 0 goes up (top-left: in); the right edge 1 -> 3 goes
  // down (out).
  const int64_t lx = X[0] - X[2], ly = Y[0] - Y[2];
  out->left = {-lx * Y[2] + ly * X[2], -ly * kSubPixel, lx * kSubPixel};
  const int64_t rx = X[3] - X[1], ry = Y[3] - Y[1];
  out->right = {-rx * Y[1] + ry * X[1] - 1, -ry * kSubPixel, rx * kSubPixel};
  return true;
}

// The diagonal splits each row between the triangles without gap or
// overlap, so a row's columns come from the two slanted edges alone. Rows
// are filtered and blended in one pass (AVX2), or filtered into one block
// first and blended with one kernel call per run of rows that share their
// columns.
bool TryDrawShearedQuad(const RasterState& rs, const RasterTargets& targets,
                        const SampleSource& tex, const ScreenVertex v[4]) {
  // Cheap tests on the vertices first: most quads that are no such tile
  // (turned sprites) fail here.
  if (v[1].y != v[0].y || v[3].y != v[2].y) return false;
  const uint32_t diffuse = v[0].color;
  for (int i = 1; i < 4; ++i)
    if (v[i].q != v[0].q || v[i].color != diffuse || v[i].z != v[0].z) return false;
  // Depth constant: the set-up's plane for it, at every pixel.
  const uint16_t z = DepthOf(RoundScaled(AttrOf(v[0], kZ), kDepthScale));
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  if (!DepthPassesEverywhere(depth, z)) return false;
  ShearedTile tile;
  if (!SetUpShearedTile(rs, tex, v, &tile)) return false;
  const Plane& S = tile.S;
  const Plane& T = tile.T;
  const int64_t* Y = tile.Y;

  // Top edge in, bottom edge out.
  const int y0 = static_cast<int>(std::max<int64_t>(PixelCeil(Y[0]), rs.clipY0));
  const int y1 = static_cast<int>(std::min<int64_t>(PixelCeil(Y[2]), rs.clipY1)) - 1;
  const int minX = std::min(tile.box[0][0], tile.box[1][0]);
  const int maxX = std::max(tile.box[0][2], tile.box[1][2]);
  if (maxX - minX + 1 > kMaxWidth || y1 - y0 + 1 > kMaxRows) return false;

  // Blocks that hold z throughout already (a layer over the layer before, at
  // the same depth) need none of its depths stored.
  const bool writeDepth =
      depth && rs.depthWrite && !(y0 <= y1 && BlocksHold(*depth, minX, y0, maxX, y1, z));
  // Both boxes span the same rows: where their columns meet, one box that
  // holds both stands for them.
  const int boxes =
      tile.box[0][2] + 1 >= tile.box[1][0] && tile.box[1][2] + 1 >= tile.box[0][0] ? 1 : 2;
  if (boxes == 1) {
    tile.box[0][0] = minX;
    tile.box[0][2] = maxX;
  }
  for (int k = 0; k < boxes && writeDepth; ++k)
    StorePendingDepth(depth, tile.box[k][0], tile.box[k][1], tile.box[k][2], tile.box[k][3]);
  const ColorTarget& ct = targets.color;

  struct Row {
    int lo, hi;
  };
  Row rows[kMaxRows];
  alignas(32) uint32_t texels[kMaxRows * kRowRoom];
  bool any = false;
  const SpanParams sp = KernelParams(rs, &tex, diffuse, TexelsFrom::kFilter);
  // When clear texels leave the target alone and every texel the taps can
  // read (those of the box's corners, and the columns and rows beside them
  // that weigh anything) lies in clear cells, only depth is written.
  const bool untouched =
      y0 <= y1 && ClearKeepsTarget(sp) && ShearedTileClear(tex, S, T, minX, maxX, y0, y1);
  if (y0 <= y1) {
    EdgeBound left(tile.left, y0), right(tile.right, y0);
    // The right edge is the left one moved by the width: a whole number of
    // pixels (the usual tile), it bounds every row that many pixels on.
    const int64_t width = tile.X[1] - tile.X[0];
    const bool wholeWidth = (width & (kSubPixel - 1)) == 0;
    const int64_t lastColumn = (width >> kSubPixelBits) - 1;
    const int64_t columns = tex.width - 1;
    const bool fused = SpanKernelsUseAvx2() && !untouched;
    ShearedRow fusedRows[kMaxRows];
    int fusedCount = 0;
    for (int py = y0; py <= y1; ++py) {
      Row& row = rows[py - y0];
      row.lo = static_cast<int>(std::max<int64_t>(-left.q, rs.clipX0));
      const int64_t rightBound = wholeWidth ? lastColumn - left.q : right.q;
      row.hi = static_cast<int>(std::min<int64_t>(rightBound, rs.clipX1 - 1));
      left.Step();
      if (!wholeWidth) right.Step();
      if (row.lo > row.hi) continue;
      any = true;
      const int n = row.hi - row.lo + 1;
      // Depth stores need not wait for their lines.
      if (writeDepth)
        FillDepthRow(depth->values + static_cast<size_t>(py) * depth->pitch + row.lo, n, z);
      if (untouched) continue;
      // The rows' lines requested before any is waited on: the blending
      // branches on texel values, so the processor cannot run ahead to them.
      uint32_t* dst = ct.pixels + static_cast<size_t>(py) * ct.pitch + row.lo;
      PrefetchShort(dst, n * 4, true);
      const int64_t tf = TexelFixed(T.At(row.lo, py));
      const int64_t sf = TexelFixed(S.At(row.lo, py));
      const int64_t first = (sf >> 8) & columns;
      // The texel row LinearRows takes first; the one below only where it
      // weighs anything.
      const uint32_t* r0 =
          tex.texels + static_cast<size_t>(AddressOf(tf >> 8, tex.height, rs.addressV)) * tex.width;
      PrefetchShort(r0 + first, static_cast<int>(std::min<int64_t>(n + 1, tex.width - first)) * 4,
                    false);
      uint32_t* rowTexels = texels + (py - y0) * kRowRoom;
      if (!fused || (tf & 255) != 0) {
        SampleLinearRun(tex, LinearRows(tex, tf, rs.addressV), sf, n, rowTexels);
        if (fused) fusedRows[fusedCount++] = {dst, rowTexels, n, 0, false};
        continue;
      }
      const uint32_t fx = static_cast<uint32_t>(sf & 255);
      if (first + n <= columns) {
        // The row below weighing nothing and every right neighbour inside
        // the texel row: filtered as it is blended.
        fusedRows[fusedCount++] = {dst, r0 + first, n, fx, true};
      } else {
        // The texels wrap to the row's start (columns are a power of two):
        // laid out in order first.
        for (int i = 0; i <= n; ++i) rowTexels[i] = r0[(first + i) & columns];
        fusedRows[fusedCount++] = {dst, rowTexels, n, fx, true};
      }
    }
    if (fused) {
      DrawShearedRowsAvx2(fusedRows, fusedCount, sp, tex.orMask);
    } else if (!untouched) {
      // Rows that share their columns blended with one kernel call.
      const SpanKernel kernel = SelectSpanKernel(true, sp);
      for (int py = y0; py <= y1;) {
        const Row& row = rows[py - y0];
        int count = 1;
        while (py + count <= y1 && rows[py + count - y0].lo == row.lo &&
               rows[py + count - y0].hi == row.hi)
          ++count;
        if (row.lo <= row.hi)
          kernel(ct.pixels + static_cast<size_t>(py) * ct.pitch + row.lo, ct.pitch,
                 texels + (py - y0) * kRowRoom, kRowRoom, row.hi - row.lo + 1, count, sp);
        py += count;
      }
    }
  }
  if (writeDepth) {
    for (int k = 0; k < boxes; ++k) {
      const int* b = tile.box[k];
      NoteDepthWrites(depth, b[0], b[1], b[2], b[3], z);
      NoteFilledDepthBlocks(depth, b[0], b[1], b[2], b[3], z);
    }
    if (any && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  return true;
}

}  // namespace gfx
