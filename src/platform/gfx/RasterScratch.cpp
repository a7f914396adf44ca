#include "platform/gfx/RasterScratch.h"

namespace gfx {

namespace {

// Wider than any target the program makes (the field picture is 1024).
constexpr size_t kRowCapacity = 2048;
// The widest texture.
constexpr size_t kTextureColumns = 4096;

}  // namespace

RasterScratch::RasterScratch() {
  for (auto* list : {&tapX0, &tapX1, &i00, &i10, &i01, &i11}) list->reserve(kRowCapacity);
  for (auto* list : {&tapFx, &rectTexels, &spanTexels, &fx, &fy}) list->reserve(kRowCapacity);
  coords.reserve(kRowCapacity);
  tapAt.reserve(kRowCapacity);
  tapWeights.reserve(kRowCapacity);
  columnSums.reserve(4 * kTextureColumns);
  tile.reserve(kTileTexels);
}

RasterScratch& Scratch() {
  thread_local RasterScratch scratch;
  return scratch;
}

}  // namespace gfx
