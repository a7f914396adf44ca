// Triangle set-up shared by every drawing path: vertices snapped to the
// sub-pixel grid, edges with the top-left rule folded in, and attributes as
// exact integer planes. The helpers the paths call per row or per pixel are
// inline here, so that each path's loops keep them inlined.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gfx/PixelMath.h"
#include "platform/gfx/Raster.h"

namespace gfx {

constexpr int kSubPixelBits = 8;  // vertex positions snap to 1/256 pixel
constexpr int64_t kSubPixel = int64_t{1} << kSubPixelBits;
constexpr double kTexScale = 16777216.0;           // texel coordinates: 24 fraction bits
constexpr double kColorScale = 65536.0;            // colour channels: 16 fraction bits
constexpr double kDepthScale = 65535.0 * 65536.0;  // 16-bit depth, 16 fraction bits

// value(px, py) = c + dx * px + dy * py, for the pixel centre (px, py).
struct Plane {
  int64_t c, dx, dy;
  int64_t At(int64_t px, int64_t py) const { return c + dx * px + dy * py; }
  bool operator==(const Plane&) const = default;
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

// Triangle set-up of the general path. False: nothing to draw.
bool SetupTriangle(const RasterState& rs, const ScreenVertex* const v[3], bool textured,
                   Setup* out);

// The slopes of a triangle's texture planes as solved, before rounding.
struct TextureSlopes {
  double sdx, sdy, tdx, tdy;
};

// What SetupTriangle gives an affine triangle (snapped at X, Y, in the
// order given) for its texture planes, and with `magnify` non-null, whether
// it magnifies: the same bits, for less work. With `slopes` non-null, the
// planes' slopes before rounding.
void TexturePlanes(const ScreenVertex* const v[3], const int64_t X[3], const int64_t Y[3], Plane* s,
                   Plane* t, bool* magnify, TextureSlopes* slopes = nullptr);

// A plane's constant, solved from its slopes and its value f at (x, y) as
// every set-up solves it. A triangle moved by whole pixels, its
// attribute's differences the same, has the same slopes: this alone
// differs.
inline double PlaneConstant(double f, double dx, double dy, double x, double y) {
  return f - dx * x - dy * y;
}

// floor(x + 0.5) through a truncating conversion (one instruction; the
// library's rounding functions are calls). |x| must stay below 2^62. The
// fraction's side is as good as random, so it is added in, not branched on.
inline int64_t RoundNearest(double x) {
  const int64_t i = static_cast<int64_t>(x);
  const double f = x - static_cast<double>(i);
  return i + static_cast<int64_t>(f >= 0.5) - static_cast<int64_t>(f < -0.5);
}

// Plane coefficients are bounded so that c + dx * px + dy * py cannot
// overflow for any pixel of a 4096-pixel target; only absurd texture
// coordinates reach the bound.
inline int64_t RoundScaled(double v, double scale) {
  double x = v * scale;
  constexpr double kLimit = 70368744177664.0;  // 2^46
  if (!(x > -kLimit)) x = -kLimit;             // also catches NaN
  if (x > kLimit) x = kLimit;
  return RoundNearest(x);
}

// Vertex positions arrive inside the guard band, so no range checks here.
inline int64_t Snap(double v) { return RoundNearest(v * static_cast<double>(kSubPixel)); }

// Sub-pixel positions to pixels: a right shift floors (C++20 defines it on
// negative values), and costs no division.
inline int64_t PixelFloor(int64_t sub) { return sub >> kSubPixelBits; }
inline int64_t PixelCeil(int64_t sub) { return -((-sub) >> kSubPixelBits); }

inline double AttrOf(const ScreenVertex& v, int k) {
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

// FloorDiv through a floating-point quotient, corrected: edge values stay
// far below 2^52, where the quotient is off by less than one, and an
// integer division costs as much as a sprite row's blending.
inline int64_t FloorDivQuick(int64_t a, int64_t b) {  // b > 0
  int64_t q = static_cast<int64_t>(static_cast<double>(a) / static_cast<double>(b));
  if (q * b > a)
    --q;
  else if ((q + 1) * b <= a)
    ++q;
  return q;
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
    const int64_t carry = static_cast<int64_t>(rem >= div);  // as RowWalker's
    rem -= div & -carry;
    q += carry;
  }
};

// A triangle's columns row after row: each edge's bound floor(r / |dx|) is
// stepped with its remainder.
class RowWalker {
 public:
  RowWalker(const Setup& su, int py) : minX_(su.minX), maxX_(su.maxX) {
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

  // The current row's columns inside all three edges (false: none); then
  // the next row.
  bool Next(int* x0, int* x1) {
    int64_t lo = minX_, hi = maxX_;
    bool empty = false;
    for (Bound& b : bound_) {
      if (b.kind > 0)
        lo = std::max(lo, -b.q);  // CeilDiv(-r, dx)
      else if (b.kind < 0)
        hi = std::min(hi, b.q);
      else
        empty |= b.q < 0;
      b.q += b.dq;
      if (b.kind != 0) {
        // Whether the remainder carries is as good as random from row to
        // row: added in, not branched on.
        b.rem += b.drem;
        const int64_t carry = static_cast<int64_t>(b.rem >= b.div);
        b.rem -= b.div & -carry;
        b.q += carry;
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
  int minX_, maxX_;
  Bound bound_[3];
};

inline int ColorOf(int64_t v) {
  int64_t c = (v + (int64_t{1} << 15)) >> 16;
  return static_cast<int>(std::clamp<int64_t>(c, 0, 255));
}

inline uint16_t DepthOf(int64_t v) {
  int64_t d = (v + (int64_t{1} << 15)) >> 16;
  return static_cast<uint16_t>(std::clamp<int64_t>(d, 0, 65535));
}

// The colour of a triangle whose colour planes are constant.
inline uint32_t DiffuseOf(const Setup& su) {
  return PackArgb(ColorOf(su.plane[kA].c), ColorOf(su.plane[kR].c), ColorOf(su.plane[kG].c),
                  ColorOf(su.plane[kB].c));
}

}  // namespace gfx
