// The demo's drawing surface: 0xAARRGGBB pixels with straight (not
// premultiplied) alpha, as PNG stores them. Every drawing call composites
// its colour over the canvas ("source over"); only Clear replaces pixels.
//
// Pixel (x, y) covers [x, x+1) x [y, y+1). Rectangles take whole pixels and
// are exact; circles and rounded corners are anti-aliased over one pixel.
// Outlines lie inside the shape's edge, so an outline of width w around a
// w x h rectangle touches exactly its border pixels.
#pragma once

#include <cstdint>
#include <vector>

enum class Gradient { Vertical, Horizontal };

// A solid colour or a two-colour gradient across the drawn shape's bounds
// (top to bottom, or left to right; alpha is interpolated too).
struct Paint {
  // Implicit: wherever a paint is asked for, a colour will do.
  Paint(uint32_t argb) : from(argb), to(argb) {}
  static Paint Vertical(uint32_t top, uint32_t bottom) { return {top, bottom, Gradient::Vertical}; }
  static Paint Horizontal(uint32_t left, uint32_t right) {
    return {left, right, Gradient::Horizontal};
  }

  uint32_t from, to;
  Gradient direction = Gradient::Vertical;

 private:
  Paint(uint32_t a, uint32_t b, Gradient d) : from(a), to(b), direction(d) {}
};

// Channel-wise mix of two colours, t in [0, 1].
uint32_t MixColor(uint32_t a, uint32_t b, double t);
// `source` composited over `dest`, the source's alpha scaled by coverage/255.
uint32_t BlendOver(uint32_t dest, uint32_t source, int coverage = 255);

class Canvas {
 public:
  Canvas(int width, int height, uint32_t argb = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0 outside the canvas.
  uint32_t At(int x, int y) const;
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  void Clear(uint32_t argb);
  // One pixel; outside the canvas nothing happens.
  void Blend(int x, int y, uint32_t argb, int coverage = 255);

  void FillRect(int x, int y, int w, int h, const Paint& paint);
  void StrokeRect(int x, int y, int w, int h, double thickness, const Paint& paint);
  void FillRoundRect(int x, int y, int w, int h, double radius, const Paint& paint);
  void StrokeRoundRect(int x, int y, int w, int h, double radius, double thickness,
                       const Paint& paint);
  void FillCircle(double cx, double cy, double radius, const Paint& paint);
  void StrokeCircle(double cx, double cy, double radius, double thickness, const Paint& paint);

  // Another canvas composited with its top left at (x, y), its alpha scaled
  // by opacity/255.
  void Draw(const Canvas& source, int x, int y, int opacity = 255);

 private:
  struct Shape;
  void FillShape(const Shape& shape, double thickness, const Paint& paint);

  int width_, height_;
  std::vector<uint32_t> pixels_;
};
