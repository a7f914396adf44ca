// The row buffers the rasterizer reuses from draw to draw, one set per
// thread, each sized at once for any row a target can have: a frame whose
// rows grow (a picture pulsing, pieces falling) never allocates. The device
// touches them when it is made, so that the first draws of a round do not
// allocate either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/Raster.h"

namespace gfx {

// The most texels a turned sprite's tile may hold (a 128 x 128 picture
// turned reads some 130 x 130).
constexpr int kTileTexels = 160 * 160;

struct RasterScratch {
  RasterScratch();
  // Scaled rectangles: per column, the two texel columns and the weight of
  // the right one; the filtered row.
  std::vector<int32_t> tapX0, tapX1;
  std::vector<uint32_t> tapFx, rectTexels;
  // The same filtered column first, then along the row: each column's place
  // among the texel columns read and its weights; the texel rows blended
  // down those columns.
  std::vector<int32_t> tapAt;
  std::vector<uint32_t> tapWeights;
  std::vector<uint16_t> columnSums;
  // Row spans: the sampled row, its texel coordinates, and each pixel's four
  // texel indices and weights for the gathering filters.
  std::vector<uint32_t> spanTexels;
  std::vector<int64_t> coords;
  std::vector<int32_t> i00, i10, i01, i11;
  std::vector<uint32_t> fx, fy;
  // A turned sprite's texels with the addressing applied: texels
  // [tileX, tileX + tileW) x [tileY, tileY + tileH) of the texture the
  // stamp names (tileOf.surface 0: none). Sprites drawn one after another
  // from the same place share it.
  std::vector<uint32_t> tile;
  SampleSource tileOf;
  Address tileU = Address::Wrap, tileV = Address::Wrap;
  int64_t tileX = 0, tileY = 0;
  int tileW = 0, tileH = 0;
};

// The calling thread's buffers.
RasterScratch& Scratch();

// Sizes `list` to n, growing its room only for a row wider than any seen.
template <typename T>
void SizeRow(std::vector<T>& list, size_t n) {
  if (list.capacity() < n) list.reserve(n);
  list.resize(n);
}

}  // namespace gfx
