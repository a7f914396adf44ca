#include "platform/gfx/DirtyRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace gfx {

namespace {

constexpr int kBlock = 1 << kColorBlockShift;
static_assert(kColorBlockShift == kDepthBlockShift, "one grid serves colour and depth");

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

PixelRect Intersect(PixelRect a, PixelRect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void DirtyRegion::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  rects_.clear();
}

void DirtyRegion::Add(PixelRect r) {
  r = Intersect(r, {0, 0, width_, height_});
  if (r.Empty()) return;
  r.x0 &= ~(kBlock - 1);
  r.y0 &= ~(kBlock - 1);
  r.x1 = std::min((r.x1 + kBlock - 1) & ~(kBlock - 1), width_);
  r.y1 = std::min((r.y1 + kBlock - 1) & ~(kBlock - 1), height_);
  // A union can reach rectangles the parts did not: merge until none overlap.
  for (size_t i = 0; i < rects_.size();) {
    if (Overlap(rects_[i], r)) {
      r = Union(rects_[i], r);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  if (rects_.size() == kMaxRects) {
    for (const PixelRect& o : rects_) r = Union(r, o);
    rects_.clear();
  }
  rects_.push_back(r);
}

int64_t DirtyRegion::Area() const {
  int64_t area = 0;
  for (const PixelRect& r : rects_) area += r.Area();
  return area;
}

namespace {

// Every pixel the geometry covers lies in *out; false when a vertex is not
// finite (then only the scissor bounds it).
bool GeometryBounds(const Geometry& geometry, PixelRect* out) {
  if (geometry.vertices.empty()) {
    *out = PixelRect{};
    return true;
  }
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const ScreenVertex& s : geometry.vertices) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  // Pixel centres lie on integer coordinates; a pixel's margin either way
  // keeps rounding at the edges inside.
  auto at = [](double v) { return static_cast<int>(std::clamp(v, -kGuardBand, kGuardBand)); };
  *out = {at(std::floor(x0)) - 1, at(std::floor(y0)) - 1, at(std::ceil(x1)) + 2,
          at(std::ceil(y1)) + 2};
  return true;
}

void BatchBounds(const Command& c, Geometry* geometry, PixelRect* out) {
  const PixelRect clip = ClipOf(c.key.rs);
  PixelRect all;
  if (c.boxes) {
    // The boxes kept with the quads bound them as well (a changed batch
    // of a whole screen's tiles would otherwise be set up quad by quad).
    QuadBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < c.key.primitiveCount; ++i) {
      if (c.quads[i].texture >= c.key.batchTextures) continue;  // not drawn
      const QuadBox& b = c.boxes[i];
      box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1),
             std::max(box.y1, b.y1)};
    }
    *out = Intersect(clip, {box.x0, box.y0, box.x1, box.y1});
    return;
  }
  for (int i = 0; i < c.key.primitiveCount; ++i) {
    const BatchQuad& q = c.quads[i];
    if (q.texture >= c.key.batchTextures) continue;  // not drawn
    BuildGeometryTL(Primitive::TriangleStrip, 2, q.v, 0, 0, geometry);
    PixelRect r;
    if (!GeometryBounds(*geometry, &r)) {
      *out = clip;
      return;
    }
    if (r.Empty()) continue;
    all = all.Empty() ? r : Union(all, r);
  }
  *out = Intersect(clip, all);
}

}  // namespace

void CommandBounds(const Command& c, const uint8_t* vertices, BoundsScratch* scratch,
                   PixelRect* out) {
  const PixelRect clip = ClipOf(c.key.rs);
  if (c.key.kind == CommandKey::Kind::Clear) {
    *out = clip;
    return;
  }
  Geometry* geometry = &scratch->geometry;
  if (c.key.kind == CommandKey::Kind::DrawBatch) {
    BatchBounds(c, geometry, out);
    return;
  }
  const size_t n = static_cast<size_t>(VertexCount(c.key.prim, c.key.primitiveCount));
  if (c.key.kind == CommandKey::Kind::DrawTL) {
    scratch->tl.resize(n);
    std::memcpy(scratch->tl.data(), vertices, c.key.vertexBytes);
    BuildGeometryTL(c.key.prim, c.key.primitiveCount, scratch->tl.data(), 0, 0, geometry);
  } else {
    scratch->xyz.resize(n);
    std::memcpy(scratch->xyz.data(), vertices, c.key.vertexBytes);
    Matrix m;
    std::memcpy(m.m, c.key.worldViewProj.data(), sizeof(m.m));
    Viewport vp{c.key.vpX, c.key.vpY, c.key.vpWidth, c.key.vpHeight, c.key.vpMinZ, c.key.vpMaxZ};
    BuildGeometryXYZ(c.key.prim, c.key.primitiveCount, scratch->xyz.data(), m, vp, 0, 0, geometry);
  }
  PixelRect r;
  if (!GeometryBounds(*geometry, &r)) {
    *out = clip;  // whatever it covers stays inside the scissor
    return;
  }
  *out = r.Empty() ? r : Intersect(clip, r);
}

}  // namespace gfx
