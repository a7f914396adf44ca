/*
 * Paints rectangles, rounded boxes, circles and other canvases onto a pixel buffer. FillRect walks
 * whole pixels, while the other shapes go through FillShape, which turns a pixel's signed distance
 * from the edge into coverage. Both take the colour from PaintAt and hand it to Blend, which clips
 * to the canvas and composites with BlendOver. Later calls therefore lie on top of earlier ones.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Each value must already be in 0..255, since a larger one would spill into the channel above it.
uint32_t Pack(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
         (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Fraction of a pixel covered by a shape whose signed edge distance at the
// pixel's centre is d (negative inside): a one-pixel ramp across the edge.
double EdgeCoverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

}  // namespace

// Alpha is mixed like the colours and each channel is rounded: 0 and 255 at t = 0.5 give 127.5,
// stored as 128.
uint32_t MixColor(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [&](int shift) {
    const int ca = Channel(a, shift), cb = Channel(b, shift);
    return static_cast<int>(std::lround(ca + (cb - ca) * t));
  };
  return Pack(mix(24), mix(16), mix(8), mix(0));
}

uint32_t BlendOver(uint32_t dest, uint32_t source, int coverage) {
  coverage = std::clamp(coverage, 0, 255);
  // Source alpha scaled by coverage and rounded: 128 at coverage 128 is 16511 / 255 = 64.
  const int sa = (Channel(source, 24) * coverage + 127) / 255;
  // Also keeps the division below away from zero, as outA255 is at least 255 once sa is 1 or more.
  if (sa == 0) return dest;
  if (sa == 255) return source | 0xFF000000u;
  const int da = Channel(dest, 24);
  // Straight alpha: out = (src*sa + dst*da*(1-sa)) / outA, all over 255.
  const int dw = da * (255 - sa);     // dest weight, x255
  // For sa 128 over an opaque pixel this is 32640 + 32385 = 65025, an output alpha of 255. Over a
  // fully transparent pixel dw is 0, so the source's colour comes through undimmed.
  const int outA255 = sa * 255 + dw;  // out alpha, x255
  auto channel = [&](int shift) {
    const int v = Channel(source, shift) * sa * 255 + Channel(dest, shift) * dw;
    return (v + outA255 / 2) / outA255;
  };
  return Pack((outA255 + 127) / 255, channel(16), channel(8), channel(0));
}

struct Canvas::Shape {
  // Bounds; a rounded box within them, or a circle when `circle` is set.
  double x0, y0, x1, y1;
  double radius;
  bool circle;

  // Signed distance from the edge (negative inside).
  double Distance(double px, double py) const {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (circle) return std::hypot(px - cx, py - cy) - radius;
    const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // A radius beyond half the shorter side is cut to it, giving round ends; 0 gives a plain box.
    const double r = std::clamp(radius, 0.0, std::min(hx, hy));
    // How far the point lies beyond the inner box that joins the corner centres. For a 20 x 20 box
    // at the origin with radius 5, the point (20, 10) has qx 5 and qy -5, so its distance is 5 + 0
    // - 5 = 0, on the edge. The centre has -5 and -5, giving 0 - 5 - 5 = -10.
    const double qx = std::abs(px - cx) - (hx - r), qy = std::abs(py - cy) - (hy - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
  }
};

Canvas::Canvas(int width, int height, uint32_t argb)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, argb) {}

uint32_t Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Clear(uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

void Canvas::Blend(int x, int y, uint32_t argb, int coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
  p = BlendOver(p, argb, coverage);
}

namespace {

// The paint's colour at pixel (x, y) of a shape whose first pixel row and
// column are (x0, y0) and whose last are x0 + spanX, y0 + spanY.
uint32_t PaintAt(const Paint& paint, double x, double y, double x0, double y0, double spanX,
                 double spanY) {
  if (paint.from == paint.to) return paint.from;
  const bool vertical = paint.direction == Gradient::Vertical;
  const double span = vertical ? spanY : spanX;
  // A shape one pixel across has no span and takes the first colour.
  const double t = span > 0 ? ((vertical ? y - y0 : x - x0) / span) : 0.0;
  return MixColor(paint.from, paint.to, t);
}

}  // namespace

void Canvas::FillRect(int x, int y, int w, int h, const Paint& paint) {
  if (w <= 0 || h <= 0) return;
  // Only the loop is clipped. PaintAt still gets the full rectangle, so a gradient does not shift
  // when part of it is off the canvas.
  const int left = std::max(x, 0), right = std::min(x + w, width_);
  const int top = std::max(y, 0), bottom = std::min(y + h, height_);
  for (int py = top; py < bottom; ++py) {
    for (int px = left; px < right; ++px) {
      Blend(px, py, PaintAt(paint, px, py, x, y, w - 1, h - 1));
    }
  }
}

void Canvas::FillShape(const Shape& shape, double thickness, const Paint& paint) {
  // Written as negations so that NaN bounds are turned away along with empty and inverted ones.
  if (!(shape.x1 > shape.x0) || !(shape.y1 > shape.y0)) return;
  const int left = std::max(static_cast<int>(std::floor(shape.x0)), 0);
  const int right = std::min(static_cast<int>(std::ceil(shape.x1)), width_);
  const int top = std::max(static_cast<int>(std::floor(shape.y0)), 0);
  const int bottom = std::min(static_cast<int>(std::ceil(shape.y1)), height_);
  // Pixel centres of the first and last rows and columns, for gradients.
  const double gx0 = shape.x0 + 0.5, gy0 = shape.y0 + 0.5;
  // One less than the size, because centres are counted: 10 pixels have centres 0.5 to 9.5, a span
  // of 9.
  const double spanX = shape.x1 - shape.x0 - 1, spanY = shape.y1 - shape.y0 - 1;
  for (int py = top; py < bottom; ++py) {
    for (int px = left; px < right; ++px) {
      const double d = shape.Distance(px + 0.5, py + 0.5);
      double cover = EdgeCoverage(d);
      // Takes away the same shape moved in by the thickness, which leaves a ring. With thickness 1
      // on a box, the border pixel (d = -0.5) keeps 1 - 0 and the next one in (d = -1.5) gets 1 -
      // 1 = 0.
      if (thickness > 0) cover -= EdgeCoverage(d + thickness);
      const int coverage = static_cast<int>(std::lround(cover * 255));
      if (coverage <= 0) continue;
      Blend(px, py, PaintAt(paint, px + 0.5, py + 0.5, gx0, gy0, spanX, spanY), coverage);
    }
  }
}

void Canvas::StrokeRect(int x, int y, int w, int h, double thickness, const Paint& paint) {
  StrokeRoundRect(x, y, w, h, 0, thickness, paint);
}

void Canvas::FillRoundRect(int x, int y, int w, int h, double radius, const Paint& paint) {
  FillShape({double(x), double(y), double(x) + w, double(y) + h, radius, false}, 0, paint);
}

void Canvas::StrokeRoundRect(int x, int y, int w, int h, double radius, double thickness,
                             const Paint& paint) {
  // FillShape takes thickness 0 as "filled", so an outline without width has to stop here.
  if (thickness <= 0) return;
  FillShape({double(x), double(y), double(x) + w, double(y) + h, radius, false}, thickness, paint);
}

void Canvas::FillCircle(double cx, double cy, double radius, const Paint& paint) {
  FillShape({cx - radius, cy - radius, cx + radius, cy + radius, radius, true}, 0, paint);
}

void Canvas::StrokeCircle(double cx, double cy, double radius, double thickness,
                          const Paint& paint) {
  if (thickness <= 0) return;
  FillShape({cx - radius, cy - radius, cx + radius, cy + radius, radius, true}, thickness, paint);
}

// Source pixels keep their own alpha, scaled by opacity; those landing off the canvas are dropped
// in Blend.
void Canvas::Draw(const Canvas& source, int x, int y, int opacity) {
  for (int sy = 0; sy < source.height_; ++sy) {
    for (int sx = 0; sx < source.width_; ++sx) {
      Blend(x + sx, y + sy, source.pixels_[static_cast<size_t>(sy) * source.width_ + sx], opacity);
    }
  }
}
