#include "platform/gfx/ShearedBands.h"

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
// A line's texels filtered or laid out in order: a tile's at most, and the
// right neighbour of its last.
constexpr int kLineRoom = kMaxBandTiles * (kMaxWidth + 1);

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
};

// A line's runs of pixels, each filtered as it is blended (lerp) or from
// texels filtered before, with the group of the tiles it was made from.
struct LineRuns {
  ShearedRow rows[kMaxBandTiles];
  int group[kMaxBandTiles];
  int count = 0;
};

// Whether quad b can join the band begun by a: the same y, depth, rhw and
// colour at each corner, and the same blend. (Whether it is moved alike at
// every corner is seen once its vertices are snapped.)
bool Joins(const BatchQuad& a, const BatchQuad& b, uint32_t textureCount) {
  if (b.texture >= textureCount || b.src != a.src || b.dst != a.dst) return false;
  for (int k = 0; k < 4; ++k) {
    const VertexTL& p = a.v[k];
    const VertexTL& q = b.v[k];
    if (q.y != p.y || q.z != p.z || q.rhw != p.rhw || q.diffuse != p.diffuse) return false;
  }
  return true;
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
    const SpanParams sp = KernelParams(rs, t.tex, diffuse, TexelsFrom::kFilter);
    t.group = k > 0 && SameParams(sp, params[tiles[k - 1].group]) &&
                      t.tex->orMask == tiles[k - 1].tex->orMask
                  ? tiles[k - 1].group
                  : k;
    params[k] = sp;
    // As TryDrawShearedQuad tests each tile: one reading only clear texels
    // leaves the target alone.
    t.clear = y0 <= y1 && ClearKeepsTarget(sp) &&
              ShearedTileClear(*t.tex, t.S, t.T, t.minX, t.maxX, y0, y1);
  }

  const bool writeDepth =
      depth && rs.depthWrite && !(y0 <= y1 && BlocksHold(*depth, minX, y0, maxX, y1, z));
  if (writeDepth) StorePendingDepth(depth, minX, y0, maxX, y1);
  const ColorTarget& ct = targets.color;
  if (y0 <= y1 && ct.pending && *ct.pendingCount > 0) {
    // The blocks of a clear still pending that the band covers whole with
    // pixels of their own (opaque texels replacing) need not be filled;
    // those it meets otherwise are.
    bool replaces = true;
    for (int k = 0; k < count && replaces; ++k) replaces = !params[k].blendEnable;
    int from = 1, to = 0;
    if (replaces) CommonColumns(setup0, tiles, count, y0, y1, &from, &to);
    from = std::max(from, rs.clipX0);
    to = std::min(to, rs.clipX1 - 1);
    if (from <= to) SettlePendingColor(ct, from, y0, to, y1, true);
    ResolvePendingColor(ct, minX, y0, maxX, y1);
  }
  const bool avx2 = SpanKernelsUseAvx2();
  bool any = false;
  if (y0 <= y1) {
    EdgeBound left(setup0.left, y0), right(setup0.right, y0);
    const int64_t width = setup0.X[1] - setup0.X[0];
    const bool wholeWidth = (width & (kSubPixel - 1)) == 0;
    const int64_t lastColumn = (width >> kSubPixelBits) - 1;
    alignas(32) uint32_t line[kLineRoom + 8];
    LineRuns runs;
    // Runs of one group drawn with one call.
    auto flush = [&]() {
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
    };
    for (int py = y0; py <= y1; ++py) {
      const int64_t lo0 = -left.q;
      const int64_t hi0 = wholeWidth ? lastColumn - left.q : right.q;
      left.Step();
      if (!wholeWidth) right.Step();
      uint32_t* const dstRow = ct.pixels + static_cast<size_t>(py) * ct.pitch;
      uint16_t* const depthRow =
          writeDepth ? depth->values + static_cast<size_t>(py) * depth->pitch : nullptr;
      int depthLo = 0, depthHi = -2;
      uint32_t* free = line;
      runs.count = 0;
      for (int k = 0; k < count; ++k) {
        const BandTile& t = tiles[k];
        const int lo = static_cast<int>(std::max<int64_t>(lo0 + t.shift, rs.clipX0));
        const int hi = static_cast<int>(std::min<int64_t>(hi0 + t.shift, rs.clipX1 - 1));
        if (lo > hi) continue;
        any = true;
        if (depthRow) {
          if (lo != depthHi + 1) {
            if (depthHi >= depthLo) FillDepthRow(depthRow + depthLo, depthHi - depthLo + 1, z);
            depthLo = lo;
          }
          depthHi = hi;
        }
        if (t.clear) continue;
        const SampleSource& tex = *t.tex;
        const int n = hi - lo + 1;
        uint32_t* dst = dstRow + lo;
        const int64_t tf = TexelFixed(t.T.At(lo, py));
        const int64_t sf = TexelFixed(t.S.At(lo, py));
        ShearedRow row;
        if (avx2 && (tf & 255) == 0) {
          // The row below weighs nothing: filtered as it is blended.
          const int64_t columns = tex.width - 1;
          const uint32_t* r0 =
              tex.texels +
              static_cast<size_t>(AddressOf(tf >> 8, tex.height, rs.addressV)) * tex.width;
          const int64_t at = (sf >> 8) & columns;
          const uint32_t fx = static_cast<uint32_t>(sf & 255);
          if (at + n <= columns) {
            row = {dst, r0 + at, n, fx, true};
          } else {
            // The texels wrap to the row's start (columns are a power of
            // two): laid out in order first.
            for (int i = 0; i <= n; ++i) free[i] = r0[(at + i) & columns];
            row = {dst, free, n, fx, true};
            free += n + 1;
          }
        } else {
          SampleLinearRun(tex, LinearRows(tex, tf, rs.addressV), sf, n, free);
          row = {dst, free, n, 0, false};
          free += n;
        }
        if (runs.count > 0) {
          ShearedRow& last = runs.rows[runs.count - 1];
          // The next tile's texels right after the last one's (the same
          // texel row, not wrapping): one run, its last pixel's right
          // neighbour the next tile's first texel, as the tile's own.
          if (last.dst + last.n == row.dst && last.texels + last.n == row.texels &&
              last.fx == row.fx && last.lerp == row.lerp && runs.group[runs.count - 1] == t.group) {
            last.n += row.n;
            continue;
          }
        }
        runs.rows[runs.count] = row;
        runs.group[runs.count] = t.group;
        ++runs.count;
      }
      if (depthRow && depthHi >= depthLo)
        FillDepthRow(depthRow + depthLo, depthHi - depthLo + 1, z);
      flush();
    }
  }
  if (writeDepth) {
    NoteDepthWrites(depth, minX, y0, maxX, y1, z);
    NoteFilledDepthBlocks(depth, minX, y0, maxX, y1, z);
    if (any && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  c.target->ContentsDrawn();
  if (c.depth && rs.depthTest && rs.depthWrite) c.depth->ContentsDrawn();
  return count;
}

}  // namespace gfx
