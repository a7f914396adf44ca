#include "platform/gfx/ShearedBands.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/ShearedRows.h"
#include "platform/gfx/ShearedTiles.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TargetBlocks.h"
#include "platform/gfx/VertexPipeline.h"

namespace gfx {

namespace {

// A band is at most this many tiles (a picture's row is 50), and a tile's
// rows as TryDrawShearedQuad takes them.
constexpr int kMaxBandTiles = 64;
constexpr int kMaxWidth = 31, kMaxRows = 64;
// A line's texels filtered before (a tile's at most each), or laid out in
// order for a step of eight pixels and its last one's right neighbour
// (twice at most for each tile).
constexpr int kLineRoom = kMaxBandTiles * (kMaxWidth + 2 * 9);

// The textures a band samples, each taken from its surface once.
struct BandSources {
  uint32_t index[kMaxBandTiles];
  SampleSource source[kMaxBandTiles];
  int count = 0;

  // The source of batch texture t (a surface), or null when the band has
  // room for no more.
  const SampleSource* Of(uint32_t t, const BatchTexture* textures, const DeviceHooks* hooks) {
    for (int i = 0; i < count; ++i)
      if (index[i] == t) return &source[i];
    if (count == kMaxBandTiles) return nullptr;
    index[count] = t;
    source[count] = textures[t].surface->AsSampleSource(hooks);
    return &source[count++];
  }
};

struct BandTile {
  const SampleSource* tex;
  Plane S, T;
  int shift;       // whole pixels right of the band's first tile
  int minX, maxX;  // its two triangles' boxes' columns, clipped
  int group;       // tiles of one group share their kernel parameters
  bool clear;      // reads only clear texels: only its depths are written
  bool depth;      // its depths are written: blocks under it do not hold them already
};

// A line's runs of pixels, each filtered as it is blended (lerp) or from
// texels filtered before, with the group of the tiles it was made from.
struct LineRuns {
  // A segment makes at most five: two steps laid out, the runs around them.
  static constexpr int kRoom = 5 * kMaxBandTiles;
  ShearedRow rows[kRoom];
  int group[kRoom];
  int count = 0;
};

// Whether quad b can join the band begun by a: the same y, depth, rhw and
// colour at each corner, bit for bit, and the same blend. (Whether it is
// moved alike at every corner is seen once its vertices are snapped.)
bool Joins(const BatchQuad& a, const BatchQuad& b, uint32_t textureCount) {
  static_assert(offsetof(VertexTL, y) == 4 && offsetof(VertexTL, diffuse) == 16);
  if (b.texture >= textureCount || b.src != a.src || b.dst != a.dst) return false;
  __m128i same = _mm_set1_epi8(-1);
  for (int k = 0; k < 4; ++k) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a.v[k].y));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b.v[k].y));
    same = _mm_and_si128(same, _mm_cmpeq_epi32(p, q));
  }
  return _mm_movemask_epi8(same) == 0xFFFF;
}

bool SameParams(const SpanParams& a, const SpanParams& b) {
  return a.diffuse == b.diffuse && a.orMask == b.orMask && a.srcBlend == b.srcBlend &&
         a.dstBlend == b.dstBlend && a.blendEnable == b.blendEnable;
}

// The texel coordinates of a quad's corners as the set-up takes them
// (SpriteQuadTL's s and t, less the half texel).
struct Corners {
  double s[4], t[4];
  Corners(const VertexTL v[4], const SampleSource& tex) {
    for (int k = 0; k < 4; ++k) {
      s[k] = double(v[k].u) * tex.width - 0.5;
      t[k] = double(v[k].v) * tex.height - 0.5;
    }
  }
};

// Whether f and g differ alike between the corners each triangle's planes
// are solved from: (0, 1, 2) from corner 0, (2, 1, 3) from corner 2.
bool SameDifferences(const double f[4], const double g[4]) {
  return f[1] - f[0] == g[1] - g[0] && f[2] - f[0] == g[2] - g[0] && f[1] - f[2] == g[1] - g[2] &&
         f[3] - f[2] == g[3] - g[2];
}

// Quad v (of the band's y, depth, rhw and colour) as SetUpShearedTile sets
// it up, from the band's first tile: inside the guard band and moved by
// whole pixels at every corner, its texel coordinates differing alike, its
// planes have the first's slopes (the set-up solves them from differences
// alone, which are exact for positions on the sub-pixel grid), and only
// their constants are solved here, as the set-up solves them. False where
// SetUpShearedTile would refuse it, or it is not moved so.
bool MoveTile(const RasterState& rs, const ShearedTile& first, const Corners& firstAt,
              const VertexTL v[4], const SampleSource& tex, BandTile* out) {
  int64_t X[4];
  for (int k = 0; k < 4; ++k) {
    if (!(std::fabs(v[k].x) <= kGuardBand)) return false;
    X[k] = Snap(v[k].x);
  }
  const int64_t moved = X[0] - first.X[0];
  if ((moved & (kSubPixel - 1)) != 0) return false;
  for (int k = 1; k < 4; ++k)
    if (X[k] - first.X[k] != moved) return false;
  const Corners at(v, tex);
  if (!SameDifferences(at.s, firstAt.s) || !SameDifferences(at.t, firstAt.t)) return false;
  const double x0 = static_cast<double>(X[0]) / kSubPixel;
  const double x2 = static_cast<double>(X[2]) / kSubPixel;
  const double y0 = static_cast<double>(first.Y[0]) / kSubPixel;
  const double y2 = static_cast<double>(first.Y[2]) / kSubPixel;
  const TextureSlopes& a = first.slopes[0];
  const TextureSlopes& b = first.slopes[1];
  const int64_t sc = RoundScaled(PlaneConstant(at.s[0], a.sdx, a.sdy, x0, y0), kTexScale);
  const int64_t tc = RoundScaled(PlaneConstant(at.t[0], a.tdx, a.tdy, x0, y0), kTexScale);
  // The second triangle's slopes round to the first's (the first tile's
  // set-up saw to it); its constants must too.
  if (RoundScaled(PlaneConstant(at.s[2], b.sdx, b.sdy, x2, y2), kTexScale) != sc ||
      RoundScaled(PlaneConstant(at.t[2], b.tdx, b.tdy, x2, y2), kTexScale) != tc)
    return false;
  if (!LinearRowSampling(tex, first.T.dx, rs.magFilter, rs.addressU)) return false;
  const int64_t shift = moved >> kSubPixelBits;
  int lo[2], hi[2];
  for (int k = 0; k < 2; ++k) {
    lo[k] = static_cast<int>(std::max<int64_t>(first.columns[k][0] + shift, rs.clipX0));
    hi[k] = static_cast<int>(std::min<int64_t>(first.columns[k][1] + shift, rs.clipX1 - 1));
    if (lo[k] > hi[k]) return false;
  }
  out->tex = &tex;
  out->S = {sc, first.S.dx, first.S.dy};
  out->T = {tc, first.T.dx, first.T.dy};
  out->shift = static_cast<int>(shift);
  out->minX = std::min(lo[0], lo[1]);
  out->maxX = std::max(hi[0], hi[1]);
  return true;
}

// The columns a band's tiles cover on every one of its lines (first >
// last: none), where the tiles follow each other without gap or overlap.
void CommonColumns(const ShearedTile& first, const BandTile* tiles, int count, int y0, int y1,
                   int* from, int* to) {
  *from = 1;
  *to = 0;
  const int64_t width = first.X[1] - first.X[0];
  if ((width & (kSubPixel - 1)) != 0) return;
  const int columns = static_cast<int>(width >> kSubPixelBits);
  for (int k = 1; k < count; ++k)
    if (tiles[k].shift != tiles[k - 1].shift + columns) return;
  // The left edge's bound moves one way down the rows: its ends decide.
  const int64_t a = -EdgeBound(first.left, y0).q, b = -EdgeBound(first.left, y1).q;
  *from = static_cast<int>(std::max(a, b)) + tiles[0].shift;
  *to = static_cast<int>(std::min(a, b)) + tiles[count - 1].shift + columns - 1;
}

// The depth blocks a band meets, and among them those it covers whole.
struct DepthBlocks {
  int bx0 = 0, by0 = 0, bx1 = -1, by1 = -1;                     // met
  int cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;                     // covered whole
  int skipFrom = 0, skipTo = -1, skipTop = 0, skipBottom = -1;  // their pixels

  DepthBlocks() = default;
  // Pixels [x0, x1] x [y0, y1] met; columns [from, to] covered on every row.
  DepthBlocks(const DepthTarget& d, int x0, int y0, int x1, int y1, int from, int to) {
    constexpr int size = 1 << kDepthBlockShift;
    bx0 = x0 >> kDepthBlockShift;
    bx1 = x1 >> kDepthBlockShift;
    by0 = y0 >> kDepthBlockShift;
    by1 = y1 >> kDepthBlockShift;
    if (from > to) return;
    // A block is covered when its pixels, cut at the surface's edges, are.
    auto rightOf = [&d](int b) { return std::min((b + 1) * size, d.width) - 1; };
    auto bottomOf = [&d](int b) { return std::min((b + 1) * size, d.height) - 1; };
    cx0 = (from + size - 1) >> kDepthBlockShift;
    cx1 = to >> kDepthBlockShift;
    if (rightOf(cx1) > to) --cx1;
    cy0 = (y0 + size - 1) >> kDepthBlockShift;
    cy1 = y1 >> kDepthBlockShift;
    if (bottomOf(cy1) > y1) --cy1;
    if (cx0 > cx1 || cy0 > cy1) {
      cx1 = cx0 - 1;
      return;
    }
    skipFrom = cx0 * size;
    skipTo = rightOf(cx1);
    skipTop = cy0 * size;
    skipBottom = bottomOf(cy1);
  }

  bool Covered(int bx, int by) const { return bx >= cx0 && bx <= cx1 && by >= cy0 && by <= cy1; }

  // Before the band: the pending blocks it meets and does not cover are stored.
  void StorePending(DepthTarget* d) const {
    constexpr int size = 1 << kDepthBlockShift;
    for (int by = by0; by <= by1; ++by)
      for (int bx = bx0; bx <= bx1; ++bx)
        if (!Covered(bx, by)) StorePendingDepth(d, bx * size, by * size, bx * size, by * size);
  }

  // Depths [lo, hi] of row py set to z, but for the covered blocks'.
  void Fill(uint16_t* row, int py, int lo, int hi, uint16_t z) const {
    if (py >= skipTop && py <= skipBottom && lo <= skipTo && hi >= skipFrom) {
      if (lo < skipFrom) FillDepthRow(row + lo, skipFrom - lo, z);
      if (hi > skipTo) FillDepthRow(row + skipTo + 1, hi - skipTo, z);
      return;
    }
    FillDepthRow(row + lo, hi - lo + 1, z);
  }

  // After it: covered blocks hold z pending, the others are looked at as
  // after any write of z.
  void Note(DepthTarget* d, uint16_t z) const {
    constexpr int size = 1 << kDepthBlockShift;
    for (int by = by0; by <= by1; ++by)
      for (int bx = bx0; bx <= bx1; ++bx) {
        if (Covered(bx, by)) {
          d->blocks[by * d->blocksPerRow + bx] = kDepthBlockPending | z;
          continue;
        }
        const int x = bx * size, y = by * size;
        NoteDepthWrites(d, x, y, x, y, z);
        NoteFilledDepthBlocks(d, x, y, x, y, z);
      }
  }
};

// Tiles side by side on the same texel rows, the texels of each following
// the last one's: their planes are the same, and each line of them is one
// run of texels, wrapping only at the texture's right edge.
struct Segment {
  int shiftFirst, shiftLast;  // the first and last tile's
  const SampleSource* tex;
  Plane S, T;
  int group;
};

// The band's lines drawn segment by segment. blocks: null without depth
// writes; with them, true when any depth was written.
bool DrawLines(const RasterState& rs, const RasterTargets& targets, const ShearedTile& first,
               const BandTile* tiles, int count, const SpanParams* params, int y0, int y1,
               const DepthBlocks* blocks, uint16_t z) {
  const int64_t width = first.X[1] - first.X[0];
  const bool wholeWidth = (width & (kSubPixel - 1)) == 0;
  const int columns = static_cast<int>(width >> kSubPixelBits);
  // Runs of tiles without gap for the depths, segments for the colours.
  Segment segments[kMaxBandTiles];
  int spans[kMaxBandTiles][2];
  int segmentCount = 0, spanCount = 0;
  for (int k = 0; k < count; ++k) {
    const BandTile& t = tiles[k];
    const bool follows = wholeWidth && k > 0 && t.shift == tiles[k - 1].shift + columns;
    if (t.depth) {
      if (!follows || !tiles[k - 1].depth) {
        spans[spanCount][0] = t.shift;
        ++spanCount;
      }
      spans[spanCount - 1][1] = t.shift;
    }
    if (t.clear) continue;
    Segment* last = segmentCount > 0 ? &segments[segmentCount - 1] : nullptr;
    if (follows && !tiles[k - 1].clear && last && last->tex == t.tex && last->S == t.S &&
        last->T == t.T && last->group == t.group) {
      last->shiftLast = t.shift;
      continue;
    }
    segments[segmentCount++] = {t.shift, t.shift, t.tex, t.S, t.T, t.group};
  }
  const ColorTarget& ct = targets.color;
  DepthTarget* depth = targets.depth;
  const bool avx2 = SpanKernelsUseAvx2();
  EdgeBound left(first.left, y0), right(first.right, y0);
  const int64_t lastColumn = columns - 1;
  // A line's texels filtered before, or the two of a pixel whose right
  // neighbour wraps.
  alignas(32) uint32_t line[kLineRoom + 8];
  LineRuns runs;
  bool any = false;
  for (int py = y0; py <= y1; ++py) {
    const int64_t lo0 = -left.q;
    const int64_t hi0 = wholeWidth ? lastColumn - left.q : right.q;
    left.Step();
    if (!wholeWidth) right.Step();
    auto columnsOf = [&](int shiftFirst, int shiftLast, int* lo, int* hi) {
      *lo = static_cast<int>(std::max<int64_t>(lo0 + shiftFirst, rs.clipX0));
      *hi = static_cast<int>(std::min<int64_t>(hi0 + shiftLast, rs.clipX1 - 1));
      return *lo <= *hi;
    };
    if (blocks) {
      uint16_t* row = depth->values + static_cast<size_t>(py) * depth->pitch;
      for (int k = 0; k < spanCount; ++k) {
        int lo, hi;
        if (!columnsOf(spans[k][0], spans[k][1], &lo, &hi)) continue;
        blocks->Fill(row, py, lo, hi, z);
        any = true;
      }
    }
    uint32_t* const dstRow = ct.pixels + static_cast<size_t>(py) * ct.pitch;
    uint32_t* free = line;
    runs.count = 0;
    auto add = [&runs](const ShearedRow& row, int group) {
      runs.rows[runs.count] = row;
      runs.group[runs.count++] = group;
    };
    for (int k = 0; k < segmentCount; ++k) {
      const Segment& g = segments[k];
      int lo, hi;
      if (!columnsOf(g.shiftFirst, g.shiftLast, &lo, &hi)) continue;
      const SampleSource& tex = *g.tex;
      const int n = hi - lo + 1;
      uint32_t* dst = dstRow + lo;
      const int64_t tf = TexelFixed(g.T.At(lo, py));
      const int64_t sf = TexelFixed(g.S.At(lo, py));
      if (!avx2 || (tf & 255) != 0) {
        SampleLinearRun(tex, LinearRows(tex, tf, rs.addressV), sf, n, free);
        add({dst, free, n, 0, false}, g.group);
        free += n;
        continue;
      }
      // The row below weighs nothing: filtered as it is blended, straight
      // from the texel row but for the step of eight pixels that holds the
      // one on its last column, whose right neighbour wraps to the first
      // (columns are a power of two): that step's texels are laid out in
      // order. Only a run's last step is short.
      const int last = tex.width - 1;
      const uint32_t* r0 =
          tex.texels + static_cast<size_t>(AddressOf(tf >> 8, tex.height, rs.addressV)) * tex.width;
      const uint32_t fx = static_cast<uint32_t>(sf & 255);
      int at = static_cast<int>((sf >> 8) & last);
      for (int i = 0; i < n;) {
        const int wraps = i + (last - at);  // the pixel on the last column
        if (wraps >= n) {
          add({dst + i, r0 + at, n - i, fx, true}, g.group);
          break;
        }
        const int whole = (wraps - i) & ~7;
        if (whole > 0) {
          add({dst + i, r0 + at, whole, fx, true}, g.group);
          i += whole;
          at += whole;
        }
        const int step = std::min(8, n - i);
        // The texels up to the row's last column, then those from its
        // first (a row narrower than the step wraps more than once).
        const int head = std::min(step + 1, last + 1 - at);
        if (step - head <= last) {
          for (int j = 0; j < head; ++j) free[j] = r0[at + j];
          for (int j = head; j <= step; ++j) free[j] = r0[j - head];
        } else {
          for (int j = 0; j <= step; ++j) free[j] = r0[(at + j) & last];
        }
        add({dst + i, free, step, fx, true}, g.group);
        free += step + 1;
        i += step;
        at = (at + step) & last;
      }
    }
    // Runs of one group drawn with one call.
    for (int from = 0, r = 1; r <= runs.count; ++r) {
      if (r < runs.count && runs.group[r] == runs.group[from]) continue;
      const SpanParams& sp = params[runs.group[from]];
      if (avx2) {
        DrawShearedRowsAvx2(runs.rows + from, r - from, sp, tiles[runs.group[from]].tex->orMask);
      } else {
        const SpanKernel kernel = SelectSpanKernel(true, sp);
        for (int k = from; k < r; ++k)
          kernel(runs.rows[k].dst, ct.pitch, runs.rows[k].texels, 0, runs.rows[k].n, 1, sp);
      }
      from = r;
    }
  }
  return any;
}

}  // namespace

int DrawShearedBand(const Command& c, const RasterState& commandRs, const RasterTargets& targets,
                    const BatchTexture* textures, const BatchQuad* quads, int first, int end,
                    const DeviceHooks* hooks) {
  const BatchQuad& q0 = quads[first];
  const VertexTL* v0 = q0.v;
  // Cheap tests first: the top and bottom edges level, the left one slanted.
  if (v0[1].y != v0[0].y || v0[3].y != v0[2].y || v0[2].x == v0[0].x) return 0;
  if (first + 1 >= end || !Joins(q0, quads[first + 1], c.key.batchTextures)) return 0;
  RasterState rs = commandRs;
  rs.srcBlend = q0.src;
  rs.dstBlend = q0.dst;
  // Where the filters differ, each tile's magnification would need its own
  // set-up.
  if (rs.magFilter != rs.minFilter) return 0;

  SurfaceImpl* surface = textures[q0.texture].surface;
  // A texture that is also the target changes with every quad.
  if (!surface || surface == c.target) return 0;
  BandSources sources;
  const SampleSource* tex0 = sources.Of(q0.texture, textures, hooks);
  ScreenVertex v[4];
  ShearedTile setup0{};
  if (!SpriteQuadTL(v0, tex0->width, tex0->height, v) || !SetUpShearedTile(rs, *tex0, v, &setup0))
    return 0;
  // As TryDrawShearedQuad tests them.
  const uint32_t diffuse = v[0].color;
  for (int k = 1; k < 4; ++k)
    if (v[k].q != v[0].q || v[k].color != diffuse || v[k].z != v[0].z) return 0;
  const uint16_t z = DepthOf(RoundScaled(AttrOf(v[0], kZ), kDepthScale));
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  if (!DepthPassesEverywhere(depth, z)) return 0;
  const int64_t* Y = setup0.Y;
  // Top edge in, bottom edge out.
  const int y0 = static_cast<int>(std::max<int64_t>(PixelCeil(Y[0]), rs.clipY0));
  const int y1 = static_cast<int>(std::min<int64_t>(PixelCeil(Y[2]), rs.clipY1)) - 1;
  if (y1 - y0 + 1 > kMaxRows) return 0;

  BandTile tiles[kMaxBandTiles];
  SpanParams params[kMaxBandTiles];
  {
    BandTile& t = tiles[0];
    t.tex = tex0;
    t.S = setup0.S;
    t.T = setup0.T;
    t.shift = 0;
    t.minX = std::min(setup0.box[0][0], setup0.box[1][0]);
    t.maxX = std::max(setup0.box[0][2], setup0.box[1][2]);
    if (t.maxX - t.minX + 1 > kMaxWidth) return 0;
  }
  const Corners corners0(v0, *tex0);
  int count = 1;
  for (int i = first + 1; i < end && count < kMaxBandTiles; ++i) {
    const BatchQuad& q = quads[i];
    if (!Joins(q0, q, c.key.batchTextures)) break;
    SurfaceImpl* s = textures[q.texture].surface;
    if (!s || s == c.target) break;
    const SampleSource* tex = sources.Of(q.texture, textures, hooks);
    if (!tex || !MoveTile(rs, setup0, corners0, q.v, *tex, &tiles[count])) break;
    if (tiles[count].maxX - tiles[count].minX + 1 > kMaxWidth) break;
    ++count;
  }
  if (count < 2) return 0;
  int minX = tiles[0].minX, maxX = tiles[0].maxX;
  for (int k = 0; k < count; ++k) {
    BandTile& t = tiles[k];
    minX = std::min(minX, t.minX);
    maxX = std::max(maxX, t.maxX);
    // Tiles of one texture in a row, the usual case, share their parameters.
    const bool sameTexture = k > 0 && t.tex == tiles[k - 1].tex;
    const SpanParams sp = sameTexture ? params[tiles[k - 1].group]
                                      : KernelParams(rs, t.tex, diffuse, TexelsFrom::kFilter);
    t.group = sameTexture || (k > 0 && SameParams(sp, params[tiles[k - 1].group]) &&
                              t.tex->orMask == tiles[k - 1].tex->orMask)
                  ? tiles[k - 1].group
                  : k;
    params[k] = sp;
    // As TryDrawShearedQuad tests each tile: one reading only clear texels
    // leaves the target alone.
    // An opaque texture has no clear cells to look for.
    t.clear = y0 <= y1 && !t.tex->opaque && ClearKeepsTarget(sp) &&
              ShearedTileClear(*t.tex, t.S, t.T, t.minX, t.maxX, y0, y1);
  }

  // The columns every line of the band covers, where its tiles follow each
  // other without gap or overlap.
  int from = 1, to = 0;
  if (y0 <= y1) CommonColumns(setup0, tiles, count, y0, y1, &from, &to);
  from = std::max(from, rs.clipX0);
  to = std::min(to, rs.clipX1 - 1);
  // Tiles over blocks that hold z throughout already (a layer over the
  // layer before at the same depth) write none of their depths.
  bool writeDepth = false;
  int depthMinX = maxX, depthMaxX = minX;
  const bool someDepth =
      depth && rs.depthWrite && y0 <= y1 && !BlocksHold(*depth, minX, y0, maxX, y1, z);
  for (int k = 0; k < count; ++k) {
    BandTile& t = tiles[k];
    t.depth = someDepth && !BlocksHold(*depth, t.minX, y0, t.maxX, y1, z);
    if (!t.depth) continue;
    writeDepth = true;
    depthMinX = std::min(depthMinX, t.minX);
    depthMaxX = std::max(depthMaxX, t.maxX);
  }
  // Depth blocks the band covers whole hold z pending afterwards: nothing
  // of them is stored, before or during.
  DepthBlocks blocks;
  if (writeDepth) {
    blocks = DepthBlocks(*depth, depthMinX, y0, depthMaxX, y1, from, to);
    blocks.StorePending(depth);
  }
  const ColorTarget& ct = targets.color;
  if (y0 <= y1 && ct.pending && *ct.pendingCount > 0) {
    // The blocks of a clear still pending that the band covers whole with
    // pixels of their own (opaque texels replacing) need not be filled;
    // those it meets otherwise are.
    bool replaces = true;
    for (int k = 0; k < count && replaces; ++k) replaces = !params[k].blendEnable;
    if (replaces && from <= to) SettlePendingColor(ct, from, y0, to, y1, true);
    ResolvePendingColor(ct, minX, y0, maxX, y1);
  }
  bool any = false;
  if (y0 <= y1)
    any = DrawLines(rs, targets, setup0, tiles, count, params, y0, y1,
                    writeDepth ? &blocks : nullptr, z);
  if (writeDepth) {
    blocks.Note(depth, z);
    if (any && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  c.target->ContentsDrawn();
  if (c.depth && rs.depthTest && rs.depthWrite) c.depth->ContentsDrawn();
  return count;
}

}  // namespace gfx
