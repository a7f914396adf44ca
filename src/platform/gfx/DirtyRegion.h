// The part of a frame that changed since the previous one: a few rectangles
// on the targets' 16 x 16 block grid. Drawing every command of the frame
// clipped to them, starting with the frame's clear, leaves the target as
// drawing the whole frame would, since outside them the same commands drew
// the same pixels last frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/VertexPipeline.h"

namespace gfx {

// Pixels [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  int64_t Area() const { return Empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
};

class DirtyRegion {
 public:
  DirtyRegion() { rects_.reserve(kMaxRects); }
  void Reset(int width, int height);
  // r rounded out to the block grid and cut to the target; rectangles that
  // overlap are merged, so no pixel is drawn twice.
  void Add(PixelRect r);
  const std::vector<PixelRect>& Rects() const { return rects_; }
  int64_t Area() const;

  static constexpr size_t kMaxRects = 16;  // more are merged into their union

 private:
  int width_ = 0, height_ = 0;
  std::vector<PixelRect> rects_;
};

// Scratch for CommandBounds, kept so that steady frames allocate nothing.
struct BoundsScratch {
  std::vector<VertexTL> tl;
  std::vector<VertexXYZ> xyz;
  Geometry geometry;
};

// Every pixel a recorded command can write lies in *out (which may come out
// empty). vertices: the command's recorded bytes.
void CommandBounds(const Command& c, const uint8_t* vertices, BoundsScratch* scratch,
                   PixelRect* out);

// A command's scissor as a rectangle.
inline PixelRect ClipOf(const RasterState& rs) {
  return {rs.clipX0, rs.clipY0, rs.clipX1, rs.clipY1};
}
PixelRect Intersect(PixelRect a, PixelRect b);

}  // namespace gfx
