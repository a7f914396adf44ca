// A triangle's columns for a block of rows at once, each row's bound worked
// out on its own (no edge stepped from row to row), four rows a step where
// AVX2 is there: RowWalker's columns for a fraction of its work.
#pragma once

#include <cstdint>

#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/SpanKernels.h"

namespace gfx {

struct ColumnSpan {
  int x0, x1;  // x0 > x1: none
};

// Whether RowColumns may take su: every edge value of its box's rows is
// exact in a double, and the quotient of it and the edge's step stays far
// from where a double loses whole numbers.
bool RowColumnsFit(const Setup& su);

// Rows [from, from + rows) of su (RowColumnsFit), one span each in out:
// the columns RowWalker gives, or none outside su's rows. out must hold
// rows rounded up to a multiple of four. Only where SpanKernelsUseAvx2().
ZONAR_AVX2 void RowColumnsAvx2(const Setup& su, int from, int rows, ColumnSpan* out);

// The same for the pixels inside four edges (a convex quad's) and the box
// [minX, maxX] x [minY, maxY], where QuadColumnsFit.
bool QuadColumnsFit(const Edge edges[4], int minY, int maxY);
ZONAR_AVX2 void QuadColumnsAvx2(const Edge edges[4], int minX, int maxX, int minY, int maxY,
                                int from, int rows, ColumnSpan* out);

}  // namespace gfx
