#include "platform/gfx/Raster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "platform/gfx/PixelMath.h"
#include "platform/gfx/SpanKernels.h"

namespace gfx {

namespace {

constexpr int kSubPixelBits = 8;  // vertex positions snap to 1/256 pixel
constexpr int64_t kSubPixel = int64_t{1} << kSubPixelBits;
constexpr double kTexScale = 16777216.0;   // texel coordinates: 24 fraction bits
constexpr double kColorScale = 65536.0;    // colour channels: 16 fraction bits
constexpr double kDepthScale = 65535.0 * 65536.0;  // 16-bit depth, 16 fraction bits

// value(px, py) = c + dx * px + dy * py, for the pixel centre (px, py).
struct Plane {
  int64_t c, dx, dy;
  int64_t At(int64_t px, int64_t py) const { return c + dx * px + dy * py; }
};

// The same plane in floating point, for perspective division.
struct PlaneF {
  double c, dx, dy;
  double At(double px, double py) const { return c + dx * px + dy * py; }
};

// An edge a->b: inside when e(px, py) = c + dx * px + dy * py >= 0, the
// top-left rule folded into c.
struct Edge {
  int64_t c, dx, dy;
};

enum Attr { kS, kT, kA, kR, kG, kB, kZ, kAttrCount };

struct Setup {
  Edge edge[3];
  int minX, minY, maxX, maxY;  // pixel box, inclusive, clipped
  bool affine;
  Plane plane[kAttrCount];
  PlaneF persp[kAttrCount];  // attribute * q, and q itself below
  PlaneF q;
  bool magnify;
};

// floor(x + 0.5) through a truncating conversion (one instruction; the
// library's rounding functions are calls). |x| must stay below 2^62.
int64_t RoundNearest(double x) {
  int64_t i = static_cast<int64_t>(x);
  double f = x - static_cast<double>(i);
  if (f >= 0.5) ++i;
  else if (f < -0.5) --i;
  return i;
}

// Plane coefficients are bounded so that c + dx * px + dy * py cannot
// overflow for any pixel of a 4096-pixel target; only absurd texture
// coordinates reach the bound.
int64_t RoundScaled(double v, double scale) {
  double x = v * scale;
  constexpr double kLimit = 70368744177664.0;  // 2^46
  if (!(x > -kLimit)) x = -kLimit;  // also catches NaN
  if (x > kLimit) x = kLimit;
  return RoundNearest(x);
}

// Vertex positions arrive inside the guard band, so no range checks here.
int64_t Snap(double v) { return RoundNearest(v * static_cast<double>(kSubPixel)); }


int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Sub-pixel positions to pixels: a right shift floors (C++20 defines it on
// negative values), and costs no division.
int64_t PixelFloor(int64_t sub) { return sub >> kSubPixelBits; }
int64_t PixelCeil(int64_t sub) { return -((-sub) >> kSubPixelBits); }

double AttrOf(const ScreenVertex& v, int k) {
  switch (k) {
    case kS: return v.s - 0.5;
    case kT: return v.t - 0.5;
    case kA: return static_cast<double>(ChannelA(v.color));
    case kR: return static_cast<double>(ChannelR(v.color));
    case kG: return static_cast<double>(ChannelG(v.color));
    case kB: return static_cast<double>(ChannelB(v.color));
    default: return v.z;
  }
}

double ScaleOf(int k) {
  if (k == kS || k == kT) return kTexScale;
  if (k == kZ) return kDepthScale;
  return kColorScale;
}

// The positions a triangle's attribute planes are solved on: the snapped
// vertices, in the order given.
struct PlaneBasis {
  double x[3], y[3], invDet;

  PlaneBasis(const int64_t X[3], const int64_t Y[3]) {
    for (int i = 0; i < 3; ++i) {
      x[i] = static_cast<double>(X[i]) / kSubPixel;
      y[i] = static_cast<double>(Y[i]) / kSubPixel;
    }
    invDet = 1.0 / ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
  }

  void Solve(const double f[3], double* c, double* dx, double* dy) const {
    double a = ((f[1] - f[0]) * (y[2] - y[0]) - (f[2] - f[0]) * (y[1] - y[0])) * invDet;
    double b = ((f[2] - f[0]) * (x[1] - x[0]) - (f[1] - f[0]) * (x[2] - x[0])) * invDet;
    *dx = a;
    *dy = b;
    *c = f[0] - a * x[0] - b * y[0];
  }

  Plane Affine(const double f[3], double scale) const {
    double c, dx, dy;
    Solve(f, &c, &dx, &dy);
    return {RoundScaled(c, scale), RoundScaled(dx, scale), RoundScaled(dy, scale)};
  }
};

// Triangle set-up of the general path. False: nothing to draw.
bool SetupTriangle(const RasterState& rs, const ScreenVertex* const v[3], bool textured,
                   Setup* out) {
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = Snap(v[i]->x);
    Y[i] = Snap(v[i]->y);
  }
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (area == 0) return false;
  int order[3] = {0, 1, 2};
  if (area < 0) std::swap(order[1], order[2]);  // culling is off: either winding draws

  for (int e = 0; e < 3; ++e) {
    int ia = order[e], ib = order[(e + 1) % 3];
    int64_t ex = X[ib] - X[ia], ey = Y[ib] - Y[ia];
    // e(P) = ex * (Py - Ya) - ey * (Px - Xa), P in sub-pixels.
    bool topLeft = (ey == 0 && ex > 0) || ey < 0;
    Edge& E = out->edge[e];
    E.dx = -ey * kSubPixel;
    E.dy = ex * kSubPixel;
    E.c = -ex * Y[ia] + ey * X[ia] + (topLeft ? 0 : -1);
  }

  int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  out->minX = static_cast<int>(std::max<int64_t>(PixelCeil(minX), rs.clipX0));
  out->minY = static_cast<int>(std::max<int64_t>(PixelCeil(minY), rs.clipY0));
  out->maxX = static_cast<int>(std::min<int64_t>(PixelFloor(maxX), rs.clipX1 - 1));
  out->maxY = static_cast<int>(std::min<int64_t>(PixelFloor(maxY), rs.clipY1 - 1));
  if (out->minX > out->maxX || out->minY > out->maxY) return false;

  const PlaneBasis basis(X, Y);
  auto solve = [&basis](const double f[3], double* c, double* dx, double* dy) {
    basis.Solve(f, c, dx, dy);
  };

  out->affine = v[0]->q == v[1]->q && v[1]->q == v[2]->q;
  int first = textured ? kS : kA;
  if (!textured) out->plane[kS] = out->plane[kT] = Plane{0, 0, 0};
  const bool sameColor = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
  const bool sameZ = v[0]->z == v[1]->z && v[1]->z == v[2]->z;
  for (int k = first; k < kAttrCount; ++k) {
    double f[3] = {AttrOf(*v[0], k), AttrOf(*v[1], k), AttrOf(*v[2], k)};
    double c, dx, dy;
    // A constant attribute: what solving would give, exactly, for less.
    // (Depth is linear in screen space either way; colours only when affine.)
    if (k == kZ ? sameZ : (k >= kA && sameColor && out->affine)) {
      out->plane[k] = {RoundScaled(f[0], ScaleOf(k)), 0, 0};
      out->persp[k] = {f[0], 0, 0};
      continue;
    }
    if (out->affine) {
      out->plane[k] = basis.Affine(f, ScaleOf(k));
    } else {
      // Depth is linear in screen space; the rest is divided by w per pixel.
      if (k != kZ)
        for (int i = 0; i < 3; ++i) f[i] *= v[i]->q;
      solve(f, &c, &dx, &dy);
      out->persp[k] = {c, dx, dy};
      out->plane[k] = Plane{0, 0, 0};  // per pixel from persp instead
    }
  }
  if (!out->affine) {
    double f[3] = {v[0]->q, v[1]->q, v[2]->q};
    solve(f, &out->q.c, &out->q.dx, &out->q.dy);
    out->plane[kZ] = {RoundScaled(out->persp[kZ].c, kDepthScale),
                      RoundScaled(out->persp[kZ].dx, kDepthScale),
                      RoundScaled(out->persp[kZ].dy, kDepthScale)};
  }

  out->magnify = true;
  if (textured) {
    // Texels per pixel along the screen axes decide magnification or
    // minification for the whole triangle.
    double f0[3] = {v[0]->s, v[1]->s, v[2]->s}, f1[3] = {v[0]->t, v[1]->t, v[2]->t};
    double c, sdx, sdy, tdx, tdy;
    solve(f0, &c, &sdx, &sdy);
    solve(f1, &c, &tdx, &tdy);
    double rho2 = std::max(sdx * sdx + tdx * tdx, sdy * sdy + tdy * tdy);
    out->magnify = !(rho2 > 1.0);
  }
  return true;
}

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

// FloorDiv through a floating-point quotient, corrected: edge values stay
// far below 2^52, where the quotient is off by less than one, and an
// integer division costs as much as a sprite row's blending.
int64_t FloorDivQuick(int64_t a, int64_t b) {  // b > 0
  int64_t q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(b));
  if (q * b > a)
    --q;
  else if ((q + 1) * b <= a)
    ++q;
  return q;
}

// RowSpan for consecutive rows: each edge's bound floor(r / |dx|) is
// stepped with its remainder.
class RowWalker {
 public:
  RowWalker(const Setup& su, int py) : su_(su) {
    for (int i = 0; i < 3; ++i) {
      const Edge& e = su.edge[i];
      Bound& b = bound_[i];
      const int64_t r = e.c + e.dy * py;
      b.kind = e.dx > 0 ? 1 : e.dx < 0 ? -1 : 0;
      if (b.kind == 0) {
        b.q = r;  // only its sign matters
        b.dq = e.dy;
        continue;
      }
      b.div = e.dx > 0 ? e.dx : -e.dx;
      b.q = FloorDivQuick(r, b.div);
      b.rem = r - b.q * b.div;
      b.dq = FloorDivQuick(e.dy, b.div);
      b.drem = e.dy - b.dq * b.div;
    }
  }

  // The current row's columns, as RowSpan gives them; then the next row.
  bool Next(int* x0, int* x1) {
    int64_t lo = su_.minX, hi = su_.maxX;
    bool empty = false;
    for (Bound& b : bound_) {
      if (b.kind > 0) lo = std::max(lo, -b.q);  // CeilDiv(-r, dx)
      else if (b.kind < 0) hi = std::min(hi, b.q);
      else empty |= b.q < 0;
      b.q += b.dq;
      if (b.kind != 0) {
        b.rem += b.drem;
        if (b.rem >= b.div) {
          b.rem -= b.div;
          ++b.q;
        }
      }
    }
    *x0 = static_cast<int>(lo);
    *x1 = static_cast<int>(hi);
    return !empty && lo <= hi;
  }

 private:
  struct Bound {
    int kind;  // 1: bounds the columns from the left, -1: from the right, 0: horizontal
    int64_t q, rem, div, dq, drem;
  };
  const Setup& su_;
  Bound bound_[3];
};

int ColorOf(int64_t v) {
  int64_t c = (v + (int64_t{1} << 15)) >> 16;
  return static_cast<int>(std::clamp<int64_t>(c, 0, 255));
}

uint16_t DepthOf(int64_t v) {
  int64_t d = (v + (int64_t{1} << 15)) >> 16;
  return static_cast<uint16_t>(std::clamp<int64_t>(d, 0, 65535));
}

// Texel coordinate rounded to 1/256 texel, as the filter uses it.
int64_t TexelFixed(int64_t v) { return (v + (int64_t{1} << 15)) >> 16; }

int AddressOf(int64_t i, int size, Address mode) {
  if (mode == Address::Clamp) return static_cast<int>(std::clamp<int64_t>(i, 0, size - 1));
  if ((size & (size - 1)) == 0) return static_cast<int>(i & (size - 1));
  int64_t m = i % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

// Rows [ya, yb) of columns [xa, xb) set to z.
void StoreDepth(DepthTarget* depth, int xa, int ya, int xb, int yb, uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  uint16_t* row = depth->values + static_cast<size_t>(ya) * depth->pitch + xa;
  if (xb - xa == size) {
    uint16_t line[size];
    std::fill_n(line, size, z);
    for (int y = ya; y < yb; ++y, row += depth->pitch) std::memcpy(row, line, sizeof(line));
  } else {
    for (int y = ya; y < yb; ++y, row += depth->pitch) std::fill_n(row, xb - xa, z);
  }
}

// Pixels [left, right) x [top, bottom) of block (bx, by), cut at the surface's edges.
struct BlockBox {
  int left, top, right, bottom;
};

BlockBox BlockAt(const DepthTarget* depth, int bx, int by) {
  constexpr int size = 1 << kDepthBlockShift;
  const int left = bx * size, top = by * size;
  return {left, top, std::min(left + size, depth->width), std::min(top + size, depth->height)};
}

// Depths [x0, x0 + width) x [y0, y0 + rows) set to z, block by block:
// blocks that hold z already are left alone, blocks covered whole hold z
// pending (nothing stored), a pending block cut in part is stored first.
void FillDepth(DepthTarget* depth, int x0, int y0, int width, int rows, uint16_t z) {
  const int x1 = x0 + width, y1 = y0 + rows;
  // Sprites at one depth over sprites at that depth: every block holds z
  // already (stored or pending), the common case, seen without the loop's
  // bookkeeping.
  const int bx0 = x0 >> kDepthBlockShift, bx1 = (x1 - 1) >> kDepthBlockShift;
  const int by0 = y0 >> kDepthBlockShift, by1 = (y1 - 1) >> kDepthBlockShift;
  bool holdZ = true;
  for (int by = by0; by <= by1; ++by) {
    const int32_t* row = depth->blocks + by * depth->blocksPerRow;
    for (int bx = bx0; bx <= bx1; ++bx)
      holdZ &= row[bx] == int32_t{z} || row[bx] == (kDepthBlockPending | z);
  }
  if (holdZ) return;
  for (int by = y0 >> kDepthBlockShift; by <= (y1 - 1) >> kDepthBlockShift; ++by) {
    for (int bx = x0 >> kDepthBlockShift; bx <= (x1 - 1) >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (block >= 0 && (block & 0xFFFF) == z) continue;
      const BlockBox b = BlockAt(depth, bx, by);
      const int xa = std::max(x0, b.left), xb = std::min(x1, b.right);
      const int ya = std::max(y0, b.top), yb = std::min(y1, b.bottom);
      if (xa == b.left && xb == b.right && ya == b.top && yb == b.bottom) {
        block = kDepthBlockPending | z;
        continue;
      }
      if (block >= 0 && (block & kDepthBlockPending) != 0)
        StoreDepth(depth, b.left, b.top, b.right, b.bottom, static_cast<uint16_t>(block & 0xFFFF));
      StoreDepth(depth, xa, ya, xb, yb, z);
      block = -1;
    }
  }
}

// Before depths inside [x0, x1] x [y0, y1] (inclusive) are read or written
// one by one: the pending blocks there are stored.
void StorePendingDepth(DepthTarget* depth, int x0, int y0, int x1, int y1) {
  for (int by = y0 >> kDepthBlockShift; by <= y1 >> kDepthBlockShift; ++by)
    for (int bx = x0 >> kDepthBlockShift; bx <= x1 >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (block < 0 || (block & kDepthBlockPending) == 0) continue;
      const BlockBox b = BlockAt(depth, bx, by);
      block &= 0xFFFF;
      StoreDepth(depth, b.left, b.top, b.right, b.bottom, static_cast<uint16_t>(block));
    }
}

// After depths inside [x0, x1] x [y0, y1] (inclusive) were written with
// value (or with varying values: -1), blocks may no longer be uniform.
// StorePendingDepth has been called for the same box.
void NoteDepthWrites(DepthTarget* depth, int x0, int y0, int x1, int y1, int32_t value) {
  for (int by = y0 >> kDepthBlockShift; by <= y1 >> kDepthBlockShift; ++by)
    for (int bx = x0 >> kDepthBlockShift; bx <= x1 >> kDepthBlockShift; ++bx) {
      int32_t& block = depth->blocks[by * depth->blocksPerRow + bx];
      if (value < 0 || block != value) block = -1;
    }
}

// Two channels of a texel, one per 32-bit half: the weighted sums below
// stay under 2^24, so the halves never carry into each other.
inline uint64_t Spread(uint32_t c) {
  return static_cast<uint64_t>(c & 0xFFu) | (static_cast<uint64_t>(c & 0xFF0000u) << 16);
}

// Texels c00 (left top), c10, c01, c11 weighted by the 8-bit fractions:
// per channel (sum of texel * weight + 32768) >> 16.
inline uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx,
                         uint32_t fy) {
  const uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
  const uint64_t w01 = (256 - fx) * fy, w11 = fx * fy;
  const uint64_t half = 0x0000800000008000ull;
  uint64_t lo = Spread(c00) * w00 + Spread(c10) * w10 + Spread(c01) * w01 + Spread(c11) * w11 + half;
  uint64_t hi = Spread(c00 >> 8) * w00 + Spread(c10 >> 8) * w10 + Spread(c01 >> 8) * w01 +
                Spread(c11 >> 8) * w11 + half;
  auto pack = [](uint64_t v) {
    return static_cast<uint32_t>(((v >> 16) & 0xFFu) | (((v >> 48) & 0xFFu) << 16));
  };
  return pack(lo) | (pack(hi) << 8);
}

}  // namespace

uint32_t SampleTexture(const SampleSource& tex, int64_t s, int64_t t, Filter filter, Address au,
                       Address av) {
  int64_t sf = TexelFixed(s), tf = TexelFixed(t);
  if (filter == Filter::Point) {
    int x = AddressOf((sf + 128) >> 8, tex.width, au);
    int y = AddressOf((tf + 128) >> 8, tex.height, av);
    return tex.texels[static_cast<size_t>(y) * tex.width + x] | tex.orMask;
  }
  int64_t i = sf >> 8, j = tf >> 8;
  uint32_t fx = static_cast<uint32_t>(sf & 255), fy = static_cast<uint32_t>(tf & 255);
  int x0 = AddressOf(i, tex.width, au), x1 = AddressOf(i + 1, tex.width, au);
  int y0 = AddressOf(j, tex.height, av), y1 = AddressOf(j + 1, tex.height, av);
  const uint32_t* r0 = tex.texels + static_cast<size_t>(y0) * tex.width;
  const uint32_t* r1 = tex.texels + static_cast<size_t>(y1) * tex.width;
  return Bilinear(r0[x0] | tex.orMask, r0[x1] | tex.orMask, r1[x0] | tex.orMask,
                  r1[x1] | tex.orMask, fx, fy);
}

namespace {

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
          color = PackArgb(ColorOf(val[kA]), ColorOf(val[kR]), ColorOf(val[kG]),
                           ColorOf(val[kB]));
        } else {
          double q = su.q.At(px, py);
          double inv = q != 0.0 ? 1.0 / q : 0.0;
          auto at = [&](int k) { return su.persp[k].At(px, py) * inv; };
          color = PackArgb(ColorOf(RoundScaled(at(kA), kColorScale)),
                           ColorOf(RoundScaled(at(kR), kColorScale)),
                           ColorOf(RoundScaled(at(kG), kColorScale)),
                           ColorOf(RoundScaled(at(kB), kColorScale)));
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
bool ShadedAlongRows(const Setup& su) {
  for (int k = kA; k <= kB; ++k)
    if (su.plane[k].dx != 0 || su.plane[k].dy != 0) return false;
  return su.plane[kZ].dx == 0;
}

// Bilinear for the four texels at r0[0..3] with the same weights, their
// right neighbours at r0[1..4], the row below at r1. The weighted sum is
// taken as (256 - fy) * h0 + fy * h1, h0 and h1 the rows' horizontal sums,
// which fit 16 bits; biased by -32768 they suit the signed multiply-add,
// and the bias comes back with the rounding: exactly Bilinear's sum.
inline __m128i Bilinear4(const uint32_t* r0, const uint32_t* r1, __m128i mask, __m128i wx0,
                         __m128i wx1, __m128i wy) {
  const __m128i z = _mm_setzero_si128();
  auto load = [mask](const uint32_t* p) {
    return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask);
  };
  const __m128i a = load(r0), b = load(r0 + 1), c = load(r1), d = load(r1 + 1);
  const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  auto sum = [&](__m128i left, __m128i right) {
    return _mm_xor_si128(_mm_add_epi16(_mm_mullo_epi16(left, wx0), _mm_mullo_epi16(right, wx1)),
                         bias);
  };
  const __m128i h0lo = sum(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z));
  const __m128i h0hi = sum(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z));
  const __m128i h1lo = sum(_mm_unpacklo_epi8(c, z), _mm_unpacklo_epi8(d, z));
  const __m128i h1hi = sum(_mm_unpackhi_epi8(c, z), _mm_unpackhi_epi8(d, z));
  const __m128i round = _mm_set1_epi32(32768 * 256 + 32768);
  auto texel = [&](__m128i h0h1) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(h0h1, wy), round), 16);
  };
  const __m128i p0 = texel(_mm_unpacklo_epi16(h0lo, h1lo));
  const __m128i p1 = texel(_mm_unpackhi_epi16(h0lo, h1lo));
  const __m128i p2 = texel(_mm_unpacklo_epi16(h0hi, h1hi));
  const __m128i p3 = texel(_mm_unpackhi_epi16(h0hi, h1hi));
  return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}

// Whether a row's texels can come from SampleLinearRow: t constant along
// the row and wrapped power-of-two columns (every tile of a picture).
bool LinearRowSampling(const SampleSource& tex, int64_t dt, Filter filter, Address au) {
  return dt == 0 && filter == Filter::Linear && au == Address::Wrap &&
         (tex.width & (tex.width - 1)) == 0;
}

#define ZONAR_AVX2 __attribute__((target("avx2")))

ZONAR_AVX2 inline __m256i LoadTexels8(const uint32_t* p, __m256i mask) {
  return _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), mask);
}

// Horizontal sums of one texel row, biased as Bilinear4 takes them.
ZONAR_AVX2 inline __m256i RowSums8(__m256i left, __m256i right, __m256i wx0, __m256i wx1) {
  const __m256i bias = _mm256_set1_epi16(static_cast<int16_t>(0x8000));
  return _mm256_xor_si256(
      _mm256_add_epi16(_mm256_mullo_epi16(left, wx0), _mm256_mullo_epi16(right, wx1)), bias);
}

ZONAR_AVX2 inline __m256i Weigh8(__m256i h0h1, __m256i wy) {
  const __m256i round = _mm256_set1_epi32(32768 * 256 + 32768);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(h0h1, wy), round), 16);
}

// Bilinear4 eight texels at a time, for len texels whose right neighbours
// are all inside the texel row; the rest Bilinear4 and Bilinear.
ZONAR_AVX2 inline void BilinearRunAvx2(const uint32_t* r0, const uint32_t* r1, int len,
                                       uint32_t m, uint32_t fx, uint32_t fy, uint32_t* out) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i wy = _mm256_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m256i wx0 = _mm256_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m256i wx1 = _mm256_set1_epi16(static_cast<int16_t>(fx));
  int k = 0;
  if (fy == 0) {
    // On a texel row (the wave's tiles): (h * 256 + 32768) >> 16 with the
    // row below weighing nothing is (h + 128) >> 8, and that row is not read.
    const __m256i round = _mm256_set1_epi16(128);
    for (; k + 8 <= len; k += 8) {
      const __m256i a = LoadTexels8(r0 + k, mask), b = LoadTexels8(r0 + k + 1, mask);
      const __m256i lo = _mm256_add_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, z), wx0),
                           _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, z), wx1)),
          round);
      const __m256i hi = _mm256_add_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, z), wx0),
                           _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, z), wx1)),
          round);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                          _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
    }
  }
  for (; k + 8 <= len; k += 8) {
    const __m256i a = LoadTexels8(r0 + k, mask), b = LoadTexels8(r0 + k + 1, mask);
    const __m256i c = LoadTexels8(r1 + k, mask), d = LoadTexels8(r1 + k + 1, mask);
    const __m256i h0lo = RowSums8(_mm256_unpacklo_epi8(a, z), _mm256_unpacklo_epi8(b, z), wx0, wx1);
    const __m256i h0hi = RowSums8(_mm256_unpackhi_epi8(a, z), _mm256_unpackhi_epi8(b, z), wx0, wx1);
    const __m256i h1lo = RowSums8(_mm256_unpacklo_epi8(c, z), _mm256_unpacklo_epi8(d, z), wx0, wx1);
    const __m256i h1hi = RowSums8(_mm256_unpackhi_epi8(c, z), _mm256_unpackhi_epi8(d, z), wx0, wx1);
    // Lane by lane, as the packs below undo it.
    const __m256i p0 = Weigh8(_mm256_unpacklo_epi16(h0lo, h1lo), wy);
    const __m256i p1 = Weigh8(_mm256_unpackhi_epi16(h0lo, h1lo), wy);
    const __m256i p2 = Weigh8(_mm256_unpacklo_epi16(h0hi, h1hi), wy);
    const __m256i p3 = Weigh8(_mm256_unpackhi_epi16(h0hi, h1hi), wy);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                        _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3)));
  }
  const __m128i mask4 = _mm_set1_epi32(static_cast<int>(m));
  const __m128i wy4 = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m128i wx04 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m128i wx14 = _mm_set1_epi16(static_cast<int16_t>(fx));
  for (; k + 4 <= len; k += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     Bilinear4(r0 + k, r1 + k, mask4, wx04, wx14, wy4));
  for (; k < len; ++k)
    out[k] = Bilinear(r0[k] | m, r0[k + 1] | m, r1[k] | m, r1[k + 1] | m, fx, fy);
}

// One row of a block filtered by FilterRowsAvx2: n texels from r0 and r1,
// right neighbours inside the texel rows.
struct FilterRow {
  const uint32_t* r0;
  const uint32_t* r1;
  int n;
  uint32_t fx, fy;
  // 1: one more texel after the n, in the rows' last column, whose right
  // neighbours wrap to column 0 (at r0 - first); -1: the row wraps
  // elsewhere and is left to SampleLinearRun.
  int wrap;
  int64_t first;
};

// BilinearRunAvx2 for rows[0..count), row i written at out + i * pitch
// (nothing for a row with n == 0 and no wrap): one call for a tile's rows.
ZONAR_AVX2 void FilterRowsAvx2(const FilterRow* rows, int count, uint32_t m, uint32_t* out,
                               int pitch) {
  for (int i = 0; i < count; ++i) {
    const FilterRow& r = rows[i];
    uint32_t* o = out + static_cast<size_t>(i) * pitch;
    if (r.n > 0) BilinearRunAvx2(r.r0, r.r1, r.n, m, r.fx, r.fy, o);
    if (r.wrap > 0) {
      o[r.n] = Bilinear(r.r0[r.n] | m, *(r.r0 - r.first) | m, r.r1[r.n] | m,
                        *(r.r1 - r.first) | m, r.fx, r.fy);
    }
  }
}

// A row's two texel rows and vertical weight for the linear filter.
struct LinearRows {
  const uint32_t* r0;
  const uint32_t* r1;
  uint32_t fy;
  LinearRows(const SampleSource& tex, int64_t tf, Address av) {
    auto texelRow = [&tex, av](int64_t j) {
      return tex.texels + static_cast<size_t>(AddressOf(j, tex.height, av)) * tex.width;
    };
    r0 = texelRow(tf >> 8);
    r1 = texelRow((tf >> 8) + 1);
    fy = static_cast<uint32_t>(tf & 255);
  }
};

// n texels as SampleTexture gives them with the linear filter at texel
// coordinates sf, sf + 256, ... (TexelFixed) on the texel rows of `rows`:
// the same weights throughout, plain loads between the wraps.
void SampleLinearRun(const SampleSource& tex, const LinearRows& rows, int64_t sf, int n,
                     uint32_t* out) {
  const bool avx2 = SpanKernelsUseAvx2();
  const int64_t columns = tex.width - 1;
  const uint32_t m = tex.orMask, fx = static_cast<uint32_t>(sf & 255), fy = rows.fy;
  const uint32_t* r0 = rows.r0;
  const uint32_t* r1 = rows.r1;
  const __m128i mask = _mm_set1_epi32(static_cast<int>(m));
  const __m128i wy = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m128i wx0 = _mm_set1_epi16(static_cast<int16_t>(256 - fx));
  const __m128i wx1 = _mm_set1_epi16(static_cast<int16_t>(fx));
  int64_t x0 = (sf >> 8) & columns;
  for (int i = 0; i < n;) {
    if (x0 == columns) {  // the right neighbour wraps to column 0
      out[i++] = Bilinear(r0[x0] | m, r0[0] | m, r1[x0] | m, r1[0] | m, fx, fy);
      x0 = 0;
      continue;
    }
    // Right neighbours inside the texel row.
    const int len = static_cast<int>(std::min<int64_t>(n - i, columns - x0));
    if (avx2) {
      BilinearRunAvx2(r0 + x0, r1 + x0, len, m, fx, fy, out + i);
      i += len;
      x0 += len;
      continue;
    }
    int k = 0;
    for (; k + 4 <= len; k += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + k),
                       Bilinear4(r0 + x0 + k, r1 + x0 + k, mask, wx0, wx1, wy));
    for (; k < len; ++k)
      out[i + k] = Bilinear(r0[x0 + k] | m, r0[x0 + k + 1] | m, r1[x0 + k] | m,
                            r1[x0 + k + 1] | m, fx, fy);
    i += len;
    x0 += len;
  }
}

// n texels as SampleTexture gives them with the linear filter, at texel
// coordinates sf[i] (TexelFixed) on the texel rows of `rows`.
void SampleLinearRow(const SampleSource& tex, const LinearRows& rows, const int64_t* sf, int n,
                     uint32_t* out) {
  for (int i = 0; i < n;) {
    int len = 1;  // coordinates one texel apart: one run
    while (i + len < n && sf[i + len] == sf[i] + 256 * len) ++len;
    SampleLinearRun(tex, rows, sf[i], len, out + i);
    i += len;
  }
}

uint32_t DiffuseOf(const Setup& su) {
  return PackArgb(ColorOf(su.plane[kA].c), ColorOf(su.plane[kR].c), ColorOf(su.plane[kG].c),
                  ColorOf(su.plane[kB].c));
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

  SpanParams sp;
  sp.diffuse = DiffuseOf(su[0]);
  sp.srcBlend = rs.srcBlend;
  sp.dstBlend = rs.dstBlend;
  sp.blendEnable = rs.blendEnable;
  // Filtering opaque texels stays opaque: at full diffuse alpha, normal
  // blending replaces.
  if (tex && tex->opaque && ChannelA(sp.diffuse) == 255 && rs.srcBlend == Blend::SrcAlpha &&
      rs.dstBlend == Blend::InvSrcAlpha)
    sp.blendEnable = false;
  const SpanKernel kernel = SelectSpanKernel(tex != nullptr, sp);
  thread_local std::vector<uint32_t> texels;
  thread_local std::vector<int64_t> coords;
  if (tex) {
    texels.resize(static_cast<size_t>(maxX - minX + 1));
    coords.resize(texels.size());
  }
  Filter filter[2];
  bool linearRows[2];
  for (int k = 0; k < count; ++k) {
    filter[k] = su[k].magnify ? rs.magFilter : rs.minFilter;
    linearRows[k] = tex && LinearRowSampling(*tex, su[k].plane[kT].dx, filter[k], rs.addressU);
  }
  // Texels of pixels [x0, x1] of row py by triangle k at out.
  auto sample = [&](int k, int py, int x0, int x1, uint32_t* out) {
    const Plane& S = su[k].plane[kS];
    const Plane& T = su[k].plane[kT];
    int64_t sv = S.At(x0, py), tv = T.At(x0, py);
    const int n = x1 - x0 + 1;
    if (!linearRows[k]) {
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
    int px = x0;
    while (px <= x1) {
      while (px <= x1 && d > drow[px]) ++px;
      const int start = px;
      while (px <= x1 && d <= drow[px]) ++px;
      if (px == start) continue;
      run(start, px);
      if (writeDepth) {
        std::fill(drow + start, drow + px, d);
        written = std::min(written, d);
      }
    }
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
        PrefetchRows(tex->texels + static_cast<size_t>(AddressOf(j, tex->height, rs.addressV)) *
                                       tex->width + first,
                     0, static_cast<int>(n) * 4, 1, false);
      }
    }
  }

  auto samePlane = [su](int k) {
    return su[0].plane[k].c == su[1].plane[k].c && su[0].plane[k].dx == su[1].plane[k].dx &&
           su[0].plane[k].dy == su[1].plane[k].dy;
  };
  const bool sameTexture = count == 2 && samePlane(kS) && samePlane(kT) && filter[0] == filter[1];
  const bool sameDepth = count == 2 && su[0].plane[kZ].c == su[1].plane[kZ].c &&
                         su[0].plane[kZ].dy == su[1].plane[kZ].dy;
  RowWalker walker[2] = {RowWalker(su[0], su[0].minY),
                         RowWalker(su[count - 1], su[count - 1].minY)};
  for (int py = minY; py <= maxY; ++py) {
    int x0[2], x1[2];
    bool has[2] = {false, false};
    for (int k = 0; k < count; ++k)
      has[k] = py >= su[k].minY && py <= su[k].maxY && walker[k].Next(&x0[k], &x1[k]);
    if (sameDepth && has[0] && has[1] &&
        std::max(x0[0], x0[1]) == std::min(x1[0], x1[1]) + 1) {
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

// A slanted edge's column bound on consecutive rows, as RowWalker steps it.
struct EdgeBound {
  int64_t q, rem, div, dq, drem;
  EdgeBound(const Edge& e, int py) {
    const int64_t r = e.c + e.dy * py;
    div = e.dx > 0 ? e.dx : -e.dx;
    q = FloorDivQuick(r, div);
    rem = r - q * div;
    dq = FloorDivQuick(e.dy, div);
    drem = e.dy - dq * div;
  }
  void Step() {
    q += dq;
    rem += drem;
    if (rem >= div) {
      rem -= div;
      ++q;
    }
  }
};

// A strip quad as DrawRowSpans draws it, for the tiles of the wave effect:
// a parallelogram with horizontal top and bottom edges whose two triangles
// have the same texture and depth planes, one texel per pixel along the
// rows with the linear filter, and a constant depth that passes everywhere.
// The diagonal splits each row between the triangles without gap or
// overlap, so a row's columns come from the two slanted edges alone. The
// rows are filtered into one block first and blended with one kernel call
// per run of rows that share their columns. False: nothing drawn.
bool DrawShearedTile(const RasterState& rs, const RasterTargets& targets, const SampleSource& tex,
                     const ScreenVertex v[4], const Setup su[2]) {
  constexpr int kMaxWidth = 64, kMaxRows = 64;
  const Plane& S = su[0].plane[kS];
  const Plane& T = su[0].plane[kT];
  const Plane& Z = su[0].plane[kZ];
  auto same = [](const Plane& a, const Plane& b) {
    return a.c == b.c && a.dx == b.dx && a.dy == b.dy;
  };
  if (su[0].magnify != su[1].magnify || !same(S, su[1].plane[kS]) || !same(T, su[1].plane[kT]) ||
      !same(Z, su[1].plane[kZ]) || Z.dy != 0 || S.dx != int64_t{1} << 24)
    return false;
  const Filter filter = su[0].magnify ? rs.magFilter : rs.minFilter;
  if (!LinearRowSampling(tex, T.dx, filter, rs.addressU)) return false;
  const uint16_t z = DepthOf(Z.c);
  DepthTarget* depth = rs.depthTest ? targets.depth : nullptr;
  if (depth && !(depth->minBound && z <= *depth->minBound)) return false;

  int64_t X[4], Y[4];
  for (int i = 0; i < 4; ++i) {
    X[i] = Snap(v[i].x);
    Y[i] = Snap(v[i].y);
  }
  if (Y[1] != Y[0] || Y[3] != Y[2] || Y[2] <= Y[0] || X[1] <= X[0] || X[3] - X[2] != X[1] - X[0])
    return false;
  // Top edge in, bottom edge out; the left edge is the first triangle's
  // 2 -> 0, the right edge the second's 1 -> 3 (both wound alike, area > 0).
  const int y0 = static_cast<int>(std::max<int64_t>(PixelCeil(Y[0]), rs.clipY0));
  const int y1 = static_cast<int>(std::min<int64_t>(PixelCeil(Y[2]), rs.clipY1)) - 1;
  const int minX = std::min(su[0].minX, su[1].minX), maxX = std::max(su[0].maxX, su[1].maxX);
  if (maxX - minX + 1 > kMaxWidth || y1 - y0 + 1 > kMaxRows) return false;

  const bool writeDepth = depth && rs.depthWrite;
  for (int k = 0; k < 2 && depth; ++k)
    StorePendingDepth(depth, su[k].minX, su[k].minY, su[k].maxX, su[k].maxY);
  const ColorTarget& ct = targets.color;

  struct Row {
    int lo, hi;
  };
  Row rows[kMaxRows];
  FilterRow filterRows[kMaxRows];
  alignas(32) uint32_t texels[kMaxRows * kMaxWidth];
  bool any = false;
  if (y0 <= y1) {
    EdgeBound left(su[0].edge[2], y0), right(su[1].edge[1], y0);
    const int64_t columns = tex.width - 1;
    const uint32_t* lastPrefetched = nullptr;
    auto prefetchTexels = [&](const uint32_t* texelRow, int n) {
      if (texelRow == lastPrefetched) return;
      lastPrefetched = texelRow;
      PrefetchRows(texelRow, 0, n * 4, 1, false);
    };
    for (int py = y0; py <= y1; ++py) {
      Row& row = rows[py - y0];
      FilterRow& fr = filterRows[py - y0];
      row.lo = static_cast<int>(std::max<int64_t>(-left.q, rs.clipX0));
      row.hi = static_cast<int>(std::min<int64_t>(right.q, rs.clipX1 - 1));
      left.Step();
      right.Step();
      fr.n = 0;
      fr.wrap = 0;
      if (row.lo > row.hi) continue;
      any = true;
      const int n = row.hi - row.lo + 1;
      PrefetchRows(ct.pixels + static_cast<size_t>(py) * ct.pitch + row.lo, 0, n * 4, 1, true);
      if (writeDepth)
        PrefetchRows(depth->values + static_cast<size_t>(py) * depth->pitch + row.lo, 0, n * 2, 1,
                     true);
      const LinearRows lr(tex, TexelFixed(T.At(row.lo, py)), rs.addressV);
      const int64_t sf = TexelFixed(S.At(row.lo, py));
      const int64_t first = (sf >> 8) & columns;
      const int reach = static_cast<int>(std::min<int64_t>(n + 1, tex.width - first));
      prefetchTexels(lr.r0 + first, reach);
      if (lr.fy != 0) prefetchTexels(lr.r1 + first, reach);  // else weighed nothing
      fr = FilterRow{lr.r0 + first, lr.r1 + first, n, static_cast<uint32_t>(sf & 255), lr.fy, 0,
                     first};
      if (first + n - 1 == columns) {  // the row ends at the texture's right edge
        fr.n = n - 1;
        fr.wrap = 1;
      } else if (first + n > columns) {
        fr.n = 0;
        fr.wrap = -1;
      }
    }
    const bool avx2 = SpanKernelsUseAvx2();
    if (avx2) FilterRowsAvx2(filterRows, y1 - y0 + 1, tex.orMask, texels, kMaxWidth);
    for (int py = y0; py <= y1; ++py) {
      const Row& row = rows[py - y0];
      if (row.lo > row.hi || (avx2 && filterRows[py - y0].wrap >= 0)) continue;
      const LinearRows lr(tex, TexelFixed(T.At(row.lo, py)), rs.addressV);
      SampleLinearRun(tex, lr, TexelFixed(S.At(row.lo, py)), row.hi - row.lo + 1,
                      texels + (py - y0) * kMaxWidth);
    }

    SpanParams sp;
    sp.diffuse = DiffuseOf(su[0]);
    sp.srcBlend = rs.srcBlend;
    sp.dstBlend = rs.dstBlend;
    sp.blendEnable = rs.blendEnable;
    // Filtering opaque texels stays opaque: at full diffuse alpha, normal
    // blending replaces.
    if (tex.opaque && ChannelA(sp.diffuse) == 255 && rs.srcBlend == Blend::SrcAlpha &&
        rs.dstBlend == Blend::InvSrcAlpha)
      sp.blendEnable = false;
    const SpanKernel kernel = SelectSpanKernel(true, sp);
    uint16_t depthLine[kMaxWidth];
    if (writeDepth) std::fill_n(depthLine, maxX - minX + 1, z);
    for (int py = y0; py <= y1;) {
      const Row& row = rows[py - y0];
      if (row.lo > row.hi) {
        ++py;
        continue;
      }
      int count = 1;
      while (py + count <= y1 && rows[py + count - y0].lo == row.lo &&
             rows[py + count - y0].hi == row.hi)
        ++count;
      const int n = row.hi - row.lo + 1;
      kernel(ct.pixels + static_cast<size_t>(py) * ct.pitch + row.lo, ct.pitch,
             texels + (py - y0) * kMaxWidth, kMaxWidth, n, count, sp);
      if (writeDepth) {
        uint16_t* drow = depth->values + static_cast<size_t>(py) * depth->pitch + row.lo;
        for (int r = 0; r < count; ++r, drow += depth->pitch)
          std::memcpy(drow, depthLine, static_cast<size_t>(n) * sizeof(uint16_t));
      }
      py += count;
    }
  }
  if (writeDepth) {
    for (int k = 0; k < 2; ++k)
      NoteDepthWrites(depth, su[k].minX, su[k].minY, su[k].maxX, su[k].maxY, -1);
    if (any && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  return true;
}

void DrawSetup(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
               const Setup& su) {
  if (su.affine && ShadedAlongRows(su))
    DrawRowSpans(rs, targets, tex, &su, 1);
  else
    ShadePixels(rs, targets, tex, su);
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
  const ScreenVertex* t0[3] = {&v[0], &v[1], &v[2]};
  const ScreenVertex* t1[3] = {&v[2], &v[1], &v[3]};
  Setup su[2];
  const bool has0 = SetupTriangle(rs, t0, tex != nullptr, &su[0]);
  const bool has1 = SetupTriangle(rs, t1, tex != nullptr, &su[1]);
  auto spans = [](const Setup& s) { return s.affine && ShadedAlongRows(s); };
  if (has0 && has1 && spans(su[0]) && spans(su[1]) && DiffuseOf(su[0]) == DiffuseOf(su[1])) {
    if (tex && DrawShearedTile(rs, targets, *tex, v, su)) return;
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
// The row kernels' parameters for a rectangle of one diffuse colour.
SpanParams RectSpanParams(const RasterState& rs, const SampleSource* tex, uint32_t diffuse) {
  SpanParams sp;
  sp.diffuse = diffuse;
  sp.orMask = tex ? tex->orMask : 0;
  sp.srcBlend = rs.srcBlend;
  sp.dstBlend = rs.dstBlend;
  sp.blendEnable = rs.blendEnable;
  return sp;
}

// s0, s1: the left and right columns' s; t0, t2: the top and bottom rows' t.
[[gnu::always_inline]] inline bool OneToOne(double s0, double s1, double t0, double t2,
                                            int64_t X0, int64_t X1, int64_t Y0, int64_t Y2,
                                            int rx0, int ry0, int64_t* col0, int64_t* row0) {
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
  const bool testAll = !depth || (depth->minBound && z <= *depth->minBound);
  const bool writeDepth = depth && rs.depthWrite;
  if (!testAll) StorePendingDepth(depth, rx0, ry0, rx0 + width - 1, ry1);
  for (int py = ry0; py <= ry1; ++py) {
    if (testAll) {
      drawRun(py, 0, width);
      continue;
    }
    uint16_t* drow = depth->values + static_cast<size_t>(py) * depth->pitch + rx0;
    int i = 0;
    while (i < width) {
      while (i < width && z > drow[i]) ++i;
      int start = i;
      while (i < width && z <= drow[i]) ++i;
      if (i > start) {
        drawRun(py, start, i - start);
        if (writeDepth) std::fill(drow + start, drow + i, z);
      }
    }
  }
  if (testAll && writeDepth) FillDepth(depth, rx0, ry0, width, ry1 - ry0 + 1, z);
  if (!testAll && writeDepth) NoteDepthWrites(depth, rx0, ry0, rx0 + width - 1, ry1, z);
  if (writeDepth && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
}

// A rectangle whose texture is stretched or shrunk along the axes (a movie
// drawn to the screen): when the general path's planes for both triangles
// are the same and s depends on the column only, t on the row only, each
// row's texels are filtered once into a buffer, exactly as the general path
// samples them, and the row kernel blends them.
bool DrawScaledRect(const RasterState& rs, const RasterTargets& targets, const SampleSource& tex,
                    const ScreenVertex v[4], int rx0, int ry0, int rx1, int ry1,
                    uint32_t diffuse, DepthTarget* depth, uint16_t z) {
  const ScreenVertex* t0[3] = {&v[0], &v[1], &v[2]};
  const ScreenVertex* t1[3] = {&v[2], &v[1], &v[3]};
  Setup s0, s1;
  if (!SetupTriangle(rs, t0, true, &s0) || !SetupTriangle(rs, t1, true, &s1)) return false;
  auto same = [](const Plane& a, const Plane& b) {
    return a.c == b.c && a.dx == b.dx && a.dy == b.dy;
  };
  const Plane& S = s0.plane[kS];
  const Plane& T = s0.plane[kT];
  if (!same(S, s1.plane[kS]) || !same(T, s1.plane[kT]) || S.dy != 0 || T.dx != 0 ||
      s0.magnify != s1.magnify)
    return false;
  const bool point = (s0.magnify ? rs.magFilter : rs.minFilter) == Filter::Point;

  struct Tap {
    int x0, x1;
    uint32_t fx;
  };
  const int width = rx1 - rx0 + 1;
  thread_local std::vector<Tap> taps;
  thread_local std::vector<uint32_t> texels;
  taps.resize(static_cast<size_t>(width));
  texels.resize(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) {
    int64_t sf = TexelFixed(S.At(rx0 + i, 0));
    Tap& tap = taps[i];
    if (point) {
      tap.x0 = tap.x1 = AddressOf((sf + 128) >> 8, tex.width, rs.addressU);
      tap.fx = 0;
    } else {
      tap.x0 = AddressOf(sf >> 8, tex.width, rs.addressU);
      tap.x1 = AddressOf((sf >> 8) + 1, tex.width, rs.addressU);
      tap.fx = static_cast<uint32_t>(sf & 255);
    }
  }

  SpanParams sp;
  sp.diffuse = diffuse;
  sp.srcBlend = rs.srcBlend;
  sp.dstBlend = rs.dstBlend;
  sp.blendEnable = rs.blendEnable;
  // Filtering opaque texels stays opaque.
  if (tex.opaque && ChannelA(diffuse) == 255 && rs.srcBlend == Blend::SrcAlpha &&
      rs.dstBlend == Blend::InvSrcAlpha)
    sp.blendEnable = false;
  const SpanKernel kernel = SelectSpanKernel(true, sp);
  const ColorTarget& ct = targets.color;
  // One texel per pixel, shifted by a fraction: the same weights along the row.
  const bool unitRun = !point && S.dx == int64_t{1} << 24 &&
                       LinearRowSampling(tex, T.dx, Filter::Linear, rs.addressU);
  int filteredRow = INT32_MIN;
  DepthTestedRows(rs, depth, z, rx0, ry0, width, ry1, [&](int py, int from, int n) {
    if (filteredRow != py) {
      int64_t tf = TexelFixed(T.At(0, py));
      const uint32_t m = tex.orMask;
      if (point) {
        const uint32_t* r = tex.texels + static_cast<size_t>(AddressOf((tf + 128) >> 8, tex.height, rs.addressV)) * tex.width;
        for (int i = 0; i < width; ++i) texels[i] = r[taps[i].x0] | m;
      } else if (unitRun) {
        SampleLinearRun(tex, LinearRows(tex, tf, rs.addressV), TexelFixed(S.At(rx0, 0)), width,
                        texels.data());
      } else {
        const uint32_t fy = static_cast<uint32_t>(tf & 255);
        const uint32_t* r0 = tex.texels + static_cast<size_t>(AddressOf(tf >> 8, tex.height, rs.addressV)) * tex.width;
        const uint32_t* r1 = tex.texels + static_cast<size_t>(AddressOf((tf >> 8) + 1, tex.height, rs.addressV)) * tex.width;
        for (int i = 0; i < width; ++i) {
          const Tap& tap = taps[i];
          texels[i] = Bilinear(r0[tap.x0] | m, r0[tap.x1] | m, r1[tap.x0] | m, r1[tap.x1] | m,
                               tap.fx, fy);
        }
      }
      filteredRow = py;
    }
    kernel(ct.pixels + static_cast<size_t>(py) * ct.pitch + rx0 + from, ct.pitch,
           texels.data() + from, width, n, 1, sp);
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
  if (tex && !(alongAxes && OneToOne(v[0].s, v[1].s, v[0].t, v[2].t, X0, X1, Y0, Y2, rx0, ry0,
                                     &col0, &row0)))
    return DrawScaledRect(rs, targets, *tex, v, rx0, ry0, rx1, ry1, diffuse, depth, z);
  // Clamped columns outside the texture repeat the edge texel: not a run.
  if (tex && rs.addressU == Address::Clamp && (col0 < 0 || col0 + (rx1 - rx0) >= tex->width))
    return DrawScaledRect(rs, targets, *tex, v, rx0, ry0, rx1, ry1, diffuse, depth, z);

  SpanParams sp = RectSpanParams(rs, tex, diffuse);
  // An opaque texture at full diffuse alpha replaces under normal blending.
  if (tex && tex->opaque && ChannelA(diffuse) == 255 && rs.srcBlend == Blend::SrcAlpha &&
      rs.dstBlend == Blend::InvSrcAlpha)
    sp.blendEnable = false;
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

  const bool testAll = depth && depth->minBound && z <= *depth->minBound;
  const bool writeDepth = depth && rs.depthWrite;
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
  if (!depth || testAll) {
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
    if (writeDepth) FillDepth(depth, rx0, ry0, width, ry1 - ry0 + 1, z);
  } else {
    StorePendingDepth(depth, rx0, ry0, rx1, ry1);
    for (int py = ry0; py <= ry1; ++py) {
      uint16_t* drow = depth->values + static_cast<size_t>(py) * depth->pitch + rx0;
      int i = 0;
      while (i < width) {
        while (i < width && z > drow[i]) ++i;
        int start = i;
        while (i < width && z <= drow[i]) ++i;
        if (i > start) {
          drawBlock(py, 1, start, i - start);
          if (writeDepth) std::fill(drow + start, drow + i, z);
        }
      }
    }
    if (writeDepth) NoteDepthWrites(depth, rx0, ry0, rx1, ry1, z);
  }
  if (writeDepth && depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  return true;
}

namespace {

// Whether the depth blocks under a sprite of at most 16 x 16 pixels (two
// blocks each way), [x0, x1] x [y0, y1], all hold z already, stored or
// pending: sprites at one depth over others at that depth, the usual case.
inline bool SpriteBlocksHold(const DepthTarget& depth, int x0, int y0, int x1, int y1,
                             uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  if (x1 - x0 >= size || y1 - y0 >= size) return false;
  const int32_t* top = depth.blocks + (y0 >> kDepthBlockShift) * depth.blocksPerRow;
  const int32_t* bottom = depth.blocks + (y1 >> kDepthBlockShift) * depth.blocksPerRow;
  const int left = x0 >> kDepthBlockShift, right = x1 >> kDepthBlockShift;
  auto holds = [z](int32_t block) { return (block & ~kDepthBlockPending) == int32_t{z}; };
  return holds(top[left]) && holds(top[right]) && holds(bottom[left]) && holds(bottom[right]);
}

// A sprite that covers exactly one depth block (a whole 16 x 16 one, or one
// cut short by the buffer's edges): the block holds z from now on, pending.
inline bool SpriteCoversOneBlock(DepthTarget& depth, int x0, int y0, int x1, int y1,
                                    uint16_t z) {
  constexpr int size = 1 << kDepthBlockShift;
  if (((x0 | y0) & (size - 1)) != 0) return false;
  if (x1 != std::min(x0 + size, depth.width) - 1 || y1 != std::min(y0 + size, depth.height) - 1)
    return false;
  depth.blocks[(y0 >> kDepthBlockShift) * depth.blocksPerRow + (x0 >> kDepthBlockShift)] =
      kDepthBlockPending | z;
  return true;
}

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

void ResolvePendingColor(const ColorTarget& t, int x0, int y0, int x1, int y1) {
  if (!t.pending || *t.pendingCount == 0) return;
  constexpr int size = 1 << kColorBlockShift;
  for (int by = y0 >> kColorBlockShift; by <= y1 >> kColorBlockShift; ++by)
    for (int bx = x0 >> kColorBlockShift; bx <= x1 >> kColorBlockShift; ++bx) {
      uint8_t& flag = t.pending[by * t.blocksPerRow + bx];
      if (!flag) continue;
      flag = 0;
      --*t.pendingCount;
      const int left = bx * size, right = std::min(left + size, t.width);
      const int top = by * size, bottom = std::min(top + size, t.height);
      for (int y = top; y < bottom; ++y)
        std::fill(t.pixels + static_cast<size_t>(y) * t.pitch + left,
                  t.pixels + static_cast<size_t>(y) * t.pitch + right, t.pendingColor);
    }
}

namespace {

// Before a sprite draws [x0, x1] x [y0, y1]: pending blocks it covers whole
// with pixels that do not depend on what was there are simply no longer
// pending; the others are filled.
void SettlePendingColor(const ColorTarget& t, int x0, int y0, int x1, int y1, bool replaces) {
  if (!replaces) {
    ResolvePendingColor(t, x0, y0, x1, y1);
    return;
  }
  constexpr int size = 1 << kColorBlockShift;
  for (int by = y0 >> kColorBlockShift; by <= y1 >> kColorBlockShift; ++by)
    for (int bx = x0 >> kColorBlockShift; bx <= x1 >> kColorBlockShift; ++bx) {
      uint8_t& flag = t.pending[by * t.blocksPerRow + bx];
      if (!flag) continue;
      const int left = bx * size, right = std::min(left + size, t.width) - 1;
      const int top = by * size, bottom = std::min(top + size, t.height) - 1;
      if (left >= x0 && right <= x1 && top >= y0 && bottom <= y1) {
        flag = 0;
        --*t.pendingCount;
      } else {
        ResolvePendingColor(t, left, top, left, top);
      }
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
    if (!depth->minBound || z > *depth->minBound) return false;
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
    const __m128d whole = _mm_and_pd(_mm_cmpeq_pd(_mm_cvtepi32_pd(si), sf),
                                     _mm_cmpeq_pd(_mm_cvtepi32_pd(ti), tf));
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
  // A sprite of exactly one cell whose texels are all opaque or all clear.
  uint8_t cell = kCellMixed;
  if (tex && tex->cells && width == kCellSize && height == kCellSize &&
      ((col0 | row0) & (kCellSize - 1)) == 0)
    cell = tex->cells[(row0 >> kCellShift) * ((tex->width + kCellSize - 1) >> kCellShift) +
                      (col0 >> kCellShift)];

  SpanParams sp = RectSpanParams(rs, tex, diffuse);
  const bool normal =
      rs.blendEnable && rs.srcBlend == Blend::SrcAlpha && rs.dstBlend == Blend::InvSrcAlpha;
  // Opaque texels at full diffuse alpha replace under normal blending; clear
  // ones (whatever the diffuse colour) leave every pixel as it is.
  if (normal && tex && (tex->opaque || cell == kCellOpaque) && ChannelA(diffuse) == 255)
    sp.blendEnable = false;
  const ColorTarget& ct = targets.color;
  const bool untouched = normal && cell == kCellClear;
  if (ct.pending && *ct.pendingCount > 0) {
    const bool replaces = !untouched && (!sp.blendEnable || (sp.srcBlend == Blend::One &&
                                                             sp.dstBlend == Blend::Zero));
    SettlePendingColor(ct, rx0, ry0, rx1, ry1, replaces);
  }
  if (!untouched)
    SelectSpanKernel(tex != nullptr, sp)(ct.pixels + static_cast<size_t>(ry0) * ct.pitch + rx0,
                                         ct.pitch, texels, texPitch, width, height, sp);
  if (depth && rs.depthWrite) {
    if (!SpriteBlocksHold(*depth, rx0, ry0, rx1, ry1, z)) {
      if (!SpriteCoversOneBlock(*depth, rx0, ry0, rx1, ry1, z))
        FillDepth(depth, rx0, ry0, width, height, z);
    }
    if (depth->minBound) *depth->minBound = std::min(*depth->minBound, z);
  }
  if (tex) PrefetchNextCell(*tex, col0, row0, width, height);
  return true;
}

void ClearDepth(DepthTarget* depth, int x0, int y0, int x1, int y1, uint16_t value) {
  if (x0 >= x1 || y0 >= y1) return;
  const bool all = x0 == 0 && y0 == 0 && x1 == depth->width && y1 == depth->height;
  if (all) {  // every block whole: all of them hold the value, pending
    const int rows = (depth->height + (1 << kDepthBlockShift) - 1) >> kDepthBlockShift;
    std::fill_n(depth->blocks, static_cast<size_t>(rows) * depth->blocksPerRow,
                kDepthBlockPending | value);
  } else {
    FillDepth(depth, x0, y0, x1 - x0, y1 - y0, value);
  }
  *depth->minBound = all ? value : std::min(*depth->minBound, value);
}

}  // namespace gfx
