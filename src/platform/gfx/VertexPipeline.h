// From the vertices of a draw call to screen-space triangles: strip or list
// assembly, world-view-projection and viewport for untransformed vertices,
// and clipping (near and far planes, and a guard band that keeps the
// rasterizer's fixed-point arithmetic in range).
#pragma once

#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Raster.h"

namespace gfx {

struct Geometry {
  // Four vertices of an unclipped two-triangle strip (the rectangle fast
  // path may take it), or three per triangle.
  bool quad = false;
  std::vector<ScreenVertex> vertices;
};

// Vertex count a primitive count needs.
int VertexCount(Primitive prim, int primitiveCount);

// texWidth/texHeight: the bound texture's size (texture coordinates become
// texels), 0 without a texture. Appends to geometry (cleared first).
void BuildGeometryTL(Primitive prim, int primitiveCount, const VertexTL* v, int texWidth,
                     int texHeight, Geometry* geometry);
// The common sprite case without the general assembly: a two-triangle strip
// whose four vertices need no clipping, converted exactly as
// BuildGeometryTL converts them. False: use BuildGeometryTL.
bool SpriteQuadTL(const VertexTL v[4], int texWidth, int texHeight, ScreenVertex out[4]);

void BuildGeometryXYZ(Primitive prim, int primitiveCount, const VertexXYZ* v,
                      const Matrix& worldViewProj, const Viewport& vp, int texWidth, int texHeight,
                      Geometry* geometry);

// Sizes the calling thread's clipping buffer now rather than at its first
// draw (the device does this when it is made).
void PrepareVertexScratch();

}  // namespace gfx
