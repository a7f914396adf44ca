/*
 * Turns a draw's vertices into ScreenVertex triangles ready for the rasterizer, clipping those
 * that reach too far. Pre-transformed vertices pass straight through while a whole triangle is
 * inside the guard band, and are lifted to homogeneous space only when it is not. Untransformed
 * ones are multiplied by the matrix into a per-thread buffer and then assembled. Both routes clip
 * in EmitTriangle, which appends to the caller's Geometry, and a two-triangle strip that needed no
 * clipping ends as four corners with quad set.
 */
#include "platform/gfx/VertexPipeline.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/PixelMath.h"

namespace gfx {

namespace {

// A vertex in homogeneous space, attributes as doubles so that clipping
// interpolates them without rounding.
struct ClipVertex {
  double x, y, z, w;
  double s, t;
  double a, r, g, b;
};

// The clip-space vertices of a draw, per thread, with room for a strip of a
// few triangles (the usual draw) from the start.
std::vector<ClipVertex>& ClipScratch() {
  // One buffer per thread, so draws on different threads never share it. It still holds the last
  // draw's vertices, and the caller resizes and overwrites it before reading.
  thread_local std::vector<ClipVertex> clip = [] {
    std::vector<ClipVertex> v;
    v.reserve(64);
    return v;
  }();
  return clip;
}

// f = 0 gives p and f = 1 gives q. Texture coordinates and colours are not yet divided by w here,
// so a straight blend is perspective-correct.
ClipVertex Lerp(const ClipVertex& p, const ClipVertex& q, double f) {
  auto l = [f](double u, double v) { return u + (v - u) * f; };
  return {l(p.x, q.x), l(p.y, q.y), l(p.z, q.z), l(p.w, q.w), l(p.s, q.s),
          l(p.t, q.t), l(p.a, q.a), l(p.r, q.r), l(p.g, q.g), l(p.b, q.b)};
}

// Inside when cx*x + cy*y + cz*z + cw*w + c0 >= 0.
struct ClipPlane {
  // With {-1, 0, 0, k, 0} the test reads k*w - x >= 0, that is x / w <= k for a positive w. No
  // division is needed, so w may still be zero or negative.
  double cx, cy, cz, cw, c0;
  double Eval(const ClipVertex& v) const { return cx * v.x + cy * v.y + cz * v.z + cw * v.w + c0; }
};

constexpr int kMaxPlanes = 7;
// Cutting a convex polygon by one plane adds at most one vertex, so a triangle cut by seven planes
// has at most 10. Another plane needs kMaxPlanes raised, or both arrays overflow.
constexpr int kMaxPolygon = 3 + kMaxPlanes;

struct Planes {
  std::array<ClipPlane, kMaxPlanes> p;
  int count = 0;
};

using Polygon = std::array<ClipVertex, kMaxPolygon>;

// Cuts the polygon by one plane after another, each pass reading the last one's result, and
// returns the vertex count left, 0 when nothing is inside.
int ClipPolygon(const Planes& planes, Polygon& poly, int n) {
  Polygon next;
  for (int k = 0; k < planes.count && n > 0; ++k) {
    const ClipPlane& pl = planes.p[k];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& a = poly[i];
      const ClipVertex& b = poly[(i + 1) % n];
      double da = pl.Eval(a), db = pl.Eval(b);
      // A vertex exactly on the plane counts as inside. If the next one is outside, the crossing
      // below repeats it, which yields only a triangle without area.
      if (da >= 0) next[m++] = a;
      // The signs differ here, so da - db is never zero. With da = 3 and db = -1 the crossing is
      // at f = 3 / 4 of the way from a to b.
      if ((da >= 0) != (db >= 0)) next[m++] = Lerp(a, b, da / (da - db));
    }
    poly = next;
    n = m;
  }
  return n;
}

uint32_t ColorOf(const ClipVertex& v) {
  // Clamped before the rounding half is added: 255.0 becomes 255.5 and is cut to 255, so no
  // channel spills into its neighbour.
  auto c = [](double x) { return static_cast<uint32_t>(std::clamp(x, 0.0, 255.0) + 0.5); };
  return PackArgb(c(v.a), c(v.r), c(v.g), c(v.b));
}

ClipVertex FromColor(double x, double y, double z, double w, double s, double t, uint32_t color) {
  return {x,
          y,
          z,
          w,
          s,
          t,
          double(ChannelA(color)),
          double(ChannelR(color)),
          double(ChannelG(color)),
          double(ChannelB(color))};
}

// Looks at the position alone: NaN or infinity there would make the plane tests and the crossing
// fractions meaningless.
bool Finite(const ClipVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Maps a homogeneous vertex to the screen: `toScreen` turns the projected
// x, y, z into target pixels and depth.
template <typename ToScreen>
ScreenVertex Project(const ClipVertex& v, ToScreen toScreen) {
  // w must not be zero: callers get here only after the planes or RhwOf have seen to that. s and t
  // stay undivided, with q = 1 / w passed along beside them.
  double q = 1.0 / v.w;
  ScreenVertex out;
  toScreen(v.x * q, v.y * q, v.z * q, &out.x, &out.y, &out.z);
  out.q = q;
  out.s = v.s;
  out.t = v.t;
  out.color = ColorOf(v);
  return out;
}

// Appends nothing for a triangle that is not finite or lies wholly outside, three vertices when it
// is wholly inside, and a fan otherwise. *clipped is set in every case but the wholly inside one
// and never reset, so one flag can serve a whole draw.
template <typename ToScreen>
void EmitTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                  const Planes& planes, ToScreen toScreen, Geometry* g, bool* clipped) {
  if (!Finite(a) || !Finite(b) || !Finite(c)) {
    *clipped = true;
    return;
  }
  bool inside = true;
  for (int k = 0; k < planes.count && inside; ++k)
    inside = planes.p[k].Eval(a) >= 0 && planes.p[k].Eval(b) >= 0 && planes.p[k].Eval(c) >= 0;
  if (inside) {
    g->vertices.push_back(Project(a, toScreen));
    g->vertices.push_back(Project(b, toScreen));
    g->vertices.push_back(Project(c, toScreen));
    return;
  }
  *clipped = true;
  Polygon poly;
  poly[0] = a;
  poly[1] = b;
  poly[2] = c;
  int n = ClipPolygon(planes, poly, 3);
  // A fan around the first vertex: five corners give (0,1,2), (0,2,3) and (0,3,4). Fewer than
  // three corners give nothing.
  for (int i = 1; i + 1 < n; ++i) {
    g->vertices.push_back(Project(poly[0], toScreen));
    g->vertices.push_back(Project(poly[i], toScreen));
    g->vertices.push_back(Project(poly[i + 1], toScreen));
  }
}

template <typename ToScreen>
void Assemble(Primitive prim, int count, const ClipVertex* v, const Planes& planes,
              ToScreen toScreen, Geometry* g) {
  bool clipped = false;
  for (int i = 0; i < count; ++i) {
    if (prim == Primitive::TriangleList)
      EmitTriangle(v[3 * i], v[3 * i + 1], v[3 * i + 2], planes, toScreen, g, &clipped);
    else if (i % 2 == 0)
      EmitTriangle(v[i], v[i + 1], v[i + 2], planes, toScreen, g, &clipped);
    else  // odd strip triangles are turned back to the strip's winding
      EmitTriangle(v[i + 1], v[i], v[i + 2], planes, toScreen, g, &clipped);
  }
  // The six vertices are then corners 0 1 2 2 1 3, so copying the sixth over the fourth leaves 0 1
  // 2 3. A clipped triangle may have added more or fewer, hence the flag.
  if (prim == Primitive::TriangleStrip && count == 2 && !clipped) {
    // Triangles (0,1,2) and (2,1,3) hold the strip's four corners in order.
    g->vertices[3] = g->vertices[5];
    g->vertices.resize(4);
    g->quad = true;
  }
}

// Zero, negative, NaN and infinite values all become 1, so that 1 / rhw can be taken and w is
// positive.
double RhwOf(const VertexTL& a) {
  double rhw = a.rhw;
  return (rhw > 0.0 && std::isfinite(rhw)) ? rhw : 1.0;
}

// Vertices inside the guard band are taken as they are; a triangle reaching
// beyond it is clipped in homogeneous space (w = 1 / rhw) so that its
// attributes stay perspective-correct.
bool InBand(const VertexTL& a) {
  // NaN in x or y fails the comparison and so counts as outside. z has no bound, only the need to
  // be finite, as no plane on this route limits it.
  return std::isfinite(a.z) && std::fabs(a.x) <= kGuardBand && std::fabs(a.y) <= kGuardBand;
}

ScreenVertex Direct(const VertexTL& a, int texWidth, int texHeight) {
  return ScreenVertex{a.x,      a.y, a.z, RhwOf(a), double(a.u) * texWidth, double(a.v) * texHeight,
                      a.diffuse};
}

}  // namespace

// All four are checked before the first is converted, so `out` is untouched when this returns
// false.
bool SpriteQuadTL(const VertexTL v[4], int texWidth, int texHeight, ScreenVertex out[4]) {
  if (!InBand(v[0]) || !InBand(v[1]) || !InBand(v[2]) || !InBand(v[3])) return false;
  for (int i = 0; i < 4; ++i) out[i] = Direct(v[i], texWidth, texHeight);
  return true;
}

// A strip shares two vertices with the triangle before: two triangles need 4 vertices as a strip,
// 6 as a list.
int VertexCount(Primitive prim, int primitiveCount) {
  return prim == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
}

void BuildGeometryTL(Primitive prim, int primitiveCount, const VertexTL* v, int texWidth,
                     int texHeight, Geometry* geometry) {
  geometry->quad = false;
  geometry->vertices.clear();
  auto inBand = InBand;
  auto direct = [&](const VertexTL& a) { return Direct(a, texWidth, texHeight); };
  // Multiplies the screen position by w so that Project's division restores it: x = 100 with rhw =
  // 0.5 gives w = 2 and a clip x of 200, then 100 again.
  auto toClip = [&](const VertexTL& a) {
    double w = 1.0 / RhwOf(a);
    return FromColor(a.x * w, a.y * w, a.z * w, w, double(a.u) * texWidth, double(a.v) * texHeight,
                     a.diffuse);
  };
  ScreenVertex quad[4];
  if (prim == Primitive::TriangleStrip && primitiveCount == 2 &&
      SpriteQuadTL(v, texWidth, texHeight, quad)) {
    // What the triangle loop below would leave, directly.
    geometry->vertices.assign(quad, quad + 4);
    geometry->quad = true;
    return;
  }
  // The four sides of the guard band only; depth is not clipped for these vertices.
  Planes planes;
  planes.p[planes.count++] = {-1, 0, 0, kGuardBand, 0};
  planes.p[planes.count++] = {1, 0, 0, kGuardBand, 0};
  planes.p[planes.count++] = {0, -1, 0, kGuardBand, 0};
  planes.p[planes.count++] = {0, 1, 0, kGuardBand, 0};
  auto toScreen = [](double x, double y, double z, double* sx, double* sy, double* sz) {
    *sx = x;
    *sy = y;
    *sz = z;
  };
  bool clipped = false;
  auto emit = [&](const VertexTL& a, const VertexTL& b, const VertexTL& c) {
    if (inBand(a) && inBand(b) && inBand(c)) {
      geometry->vertices.push_back(direct(a));
      geometry->vertices.push_back(direct(b));
      geometry->vertices.push_back(direct(c));
    } else {
      EmitTriangle(toClip(a), toClip(b), toClip(c), planes, toScreen, geometry, &clipped);
      // Set even if EmitTriangle found the triangle inside, since its vertices went the long way
      // round.
      clipped = true;
    }
  };
  for (int i = 0; i < primitiveCount; ++i) {
    if (prim == Primitive::TriangleList)
      emit(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    else if (i % 2 == 0)
      emit(v[i], v[i + 1], v[i + 2]);
    else
      emit(v[i + 1], v[i], v[i + 2]);
  }
  if (prim == Primitive::TriangleStrip && primitiveCount == 2 && !clipped) {
    geometry->vertices[3] = geometry->vertices[5];
    geometry->vertices.resize(4);
    geometry->quad = true;
  }
}

void BuildGeometryXYZ(Primitive prim, int primitiveCount, const VertexXYZ* v, const Matrix& m,
                      const Viewport& vp, int texWidth, int texHeight, Geometry* geometry) {
  geometry->quad = false;
  geometry->vertices.clear();
  int n = VertexCount(prim, primitiveCount);
  std::vector<ClipVertex>& clip = ClipScratch();
  // The capacity stays with the thread, so later draws of this size or smaller do not allocate.
  if (clip.capacity() < static_cast<size_t>(n)) clip.reserve(static_cast<size_t>(n));
  clip.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double x = v[i].x, y = v[i].y, z = v[i].z;
    // A row vector times the matrix, with an input w of 1: row 3 is the translation.
    double cx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    double cy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    double cz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    double cw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
    clip[i] = FromColor(cx, cy, cz, cw, double(v[i].u) * texWidth, double(v[i].v) * texHeight,
                        v[i].diffuse);
  }
  // The guard band in projected units: keeps screen positions well inside
  // the rasterizer's range for any viewport up to 4096 pixels.
  double kx = (kGuardBand / 2) / (vp.width / 2.0);
  // Multiplied by half the viewport's height this is kGuardBand / 2 again, so the band is equally
  // far from the viewport's centre in pixels whatever its size.
  double ky = (kGuardBand / 2) / (vp.height / 2.0);
  Planes planes;
  planes.p[planes.count++] = {0, 0, 1, 0, 0};      // near: z >= 0
  planes.p[planes.count++] = {0, 0, -1, 1, 0};     // far: z <= w
  // The near and far planes together still let w = 0 through when z is 0 too; this one keeps
  // Project from dividing by it.
  planes.p[planes.count++] = {0, 0, 0, 1, -1e-9};  // in front of the eye
  planes.p[planes.count++] = {-1, 0, 0, kx, 0};
  planes.p[planes.count++] = {1, 0, 0, kx, 0};
  planes.p[planes.count++] = {0, -1, 0, ky, 0};
  planes.p[planes.count++] = {0, 1, 0, ky, 0};
  // With a width of 640 and vp.x = 0, a projected x of 0 lands on 320. y is turned over, as screen
  // rows count downwards: y = 1 gives vp.y.
  const double halfW = vp.width / 2.0, halfH = vp.height / 2.0;
  const double x0 = vp.x, y0 = vp.y, zMin = vp.minZ, zRange = double(vp.maxZ) - vp.minZ;
  // Projected -1..1 spans the viewport; pixel centres lie on whole numbers.
  auto toScreen = [=](double x, double y, double z, double* sx, double* sy, double* sz) {
    *sx = x0 + (x + 1.0) * halfW;
    *sy = y0 + (1.0 - y) * halfH;
    *sz = zMin + z * zRange;
  };
  Assemble(prim, primitiveCount, clip.data(), planes, toScreen, geometry);
}

// The first call on a thread builds the buffer; further calls change nothing. It helps only the
// thread it is called on.
void PrepareVertexScratch() { ClipScratch(); }

}  // namespace gfx
