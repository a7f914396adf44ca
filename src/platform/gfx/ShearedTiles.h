// The wave effect's tiles: strip quads sheared sideways, drawn straight
// from their vertices, without the two triangles' full set-ups.
#pragma once

#include <cstdint>

#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterSetup.h"

namespace gfx {

// A strip quad (top-left, top-right, bottom-left, bottom-right) that is a
// parallelogram with horizontal top and bottom edges, one colour and depth
// at every corner, the same texture plane on both triangles, one texel per
// pixel along the rows with the linear filter, and a depth that passes
// everywhere: drawn with the bytes of its two triangles, and true. False:
// nothing drawn.
bool TryDrawShearedQuad(const RasterState& rs, const RasterTargets& targets,
                        const SampleSource& tex, const ScreenVertex v[4]);

// What the two triangles' set-ups would give that such a tile uses: their
// shared texture planes, the slanted edges (the first triangle's 2 -> 0 on
// the left, the second's 1 -> 3 on the right), their pixel boxes.
struct ShearedTile {
  Plane S, T;
  Edge left, right;
  int box[2][4];  // minX, minY, maxX, maxY of each triangle, clipped
  int64_t X[4], Y[4];
  // Each triangle's unclipped columns (first, last) and texture slopes.
  int64_t columns[2][2];
  TextureSlopes slopes[2];
};

// The tile's geometry and planes from its vertices; false where the quad is
// not such a tile (or either triangle lies outside the clip). Both
// triangles wind alike with positive area, so their edges are
// SetupTriangle's in vertex order.
bool SetUpShearedTile(const RasterState& rs, const SampleSource& tex, const ScreenVertex v[4],
                      ShearedTile* out);

// Whether every texel the filter's taps can read for pixels [minX, maxX] x
// [y0, y1] of a tile (those of the box's corners, and the columns and rows
// beside them that weigh anything) lies in cells known to be clear.
bool ShearedTileClear(const SampleSource& tex, const Plane& S, const Plane& T, int minX, int maxX,
                      int y0, int y1);

// Depths [0, n) at row set to z.
void FillDepthRow(uint16_t* row, int n, uint16_t z);

}  // namespace gfx
