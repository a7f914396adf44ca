#include "platform/gfx/RasterSetup.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace gfx {

namespace {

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
    *c = PlaneConstant(f[0], a, b, x[0], y[0]);
  }

  Plane Affine(const double f[3], double scale) const {
    double c, dx, dy;
    Solve(f, &c, &dx, &dy);
    return {RoundScaled(c, scale), RoundScaled(dx, scale), RoundScaled(dy, scale)};
  }
};

// Whether texels per pixel along the screen axes make the triangle
// magnify (else minify); s and t as the vertices give them.
bool Magnifies(const PlaneBasis& basis, const ScreenVertex* const v[3]) {
  double f0[3] = {v[0]->s, v[1]->s, v[2]->s}, f1[3] = {v[0]->t, v[1]->t, v[2]->t};
  double c, sdx, sdy, tdx, tdy;
  basis.Solve(f0, &c, &sdx, &sdy);
  basis.Solve(f1, &c, &tdx, &tdy);
  double rho2 = std::max(sdx * sdx + tdx * tdx, sdy * sdy + tdy * tdy);
  return !(rho2 > 1.0);
}

}  // namespace

void TexturePlanes(const ScreenVertex* const v[3], const int64_t X[3], const int64_t Y[3], Plane* s,
                   Plane* t, bool* magnify, TextureSlopes* slopes) {
  const PlaneBasis basis(X, Y);
  const double fs[3] = {AttrOf(*v[0], kS), AttrOf(*v[1], kS), AttrOf(*v[2], kS)};
  const double ft[3] = {AttrOf(*v[0], kT), AttrOf(*v[1], kT), AttrOf(*v[2], kT)};
  double sc, sdx, sdy, tc, tdx, tdy;
  basis.Solve(fs, &sc, &sdx, &sdy);
  basis.Solve(ft, &tc, &tdx, &tdy);
  // As Affine rounds them.
  *s = {RoundScaled(sc, kTexScale), RoundScaled(sdx, kTexScale), RoundScaled(sdy, kTexScale)};
  *t = {RoundScaled(tc, kTexScale), RoundScaled(tdx, kTexScale), RoundScaled(tdy, kTexScale)};
  if (slopes) *slopes = {sdx, sdy, tdx, tdy};
  if (magnify) *magnify = Magnifies(basis, v);
}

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

  // Texels per pixel along the screen axes decide magnification or
  // minification for the whole triangle.
  out->magnify = !textured || Magnifies(basis, v);
  return true;
}

}  // namespace gfx
