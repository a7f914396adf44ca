// A turned sprite drawn row after row in one pass: one or two triangles
// with the same texture planes (a sprite quad's strip), each row's pixels
// between its edges filtered, modulated and blended eight at a time, with
// no run set up apart. ShadeSpanPixel's bytes for SampleTexture's texels.
#pragma once

#include <cstdint>

#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/RowColumns.h"
#include "platform/gfx/SpanKernels.h"

namespace gfx {

// What a turned sprite's rows share. A pixel's texel coordinates (the
// planes' value plus 2^15, less a base whole texel at or below every
// pixel's) stay below 2^32 over the sprite: they are carried modulo 2^32,
// and the texel column is then the top byte, the filter's fraction the one
// below.
struct TurnedRows {
  const uint32_t* texels = nullptr;  // the base texel
  int texPitch = 0;
  // The largest index from `texels` whose texel, its right neighbour and
  // the two below it are inside the texture: lanes past a row's end, which
  // are not drawn, read no further.
  uint32_t lastIndex = 0;
  uint32_t orMask = 0;
  SpanParams sp;  // orMask 0: applied to the texels
  // The coordinates at pixel (0, 0) and their steps, modulo 2^32.
  uint32_t s = 0, sdx = 0, sdy = 0;
  uint32_t t = 0, tdx = 0, tdy = 0;
  uint32_t* pixels = nullptr;
  int pitch = 0;  // the target's, in pixels
};

// A row's pixels, one run or two (x0 > x1: none).
struct TurnedRow {
  ColumnSpan run[2];
};

// Rows [from, from + count) of q as `rows` gives them, in order, the first
// run of each row before the second. Only where SpanKernelsUseAvx2().
ZONAR_AVX2 void DrawTurnedRowsAvx2(const TurnedRows& q, int from, const TurnedRow* rows, int count);

// The same one pixel at a time: what DrawTurnedSprite draws with where
// AVX2 is off. (The draws of such processors go to the row kernels before
// they get here: this is twice their cost.)
void DrawTurnedRowsScalar(const TurnedRows& q, int from, const TurnedRow* rows, int count);

// `count` (1 or 2) triangles that DrawFilteredSpans takes, every pixel of
// their boxes reading texels inside `source` at coordinates less (shiftS,
// shiftT): drawn with DrawTurnedRows*, the same bytes, and true; false when
// the coordinates reach too far for it (nothing drawn). planes: 1 when the
// triangles share their texture planes, else count. quad: null, or the
// strip's four vertices when su are its triangles (0, 1, 2) and (2, 1, 3).
bool DrawTurnedSprite(const ColorTarget& ct, const SampleSource& source, int64_t shiftS,
                      int64_t shiftT, const SpanParams& sp, const Setup* su, int planes, int count,
                      const ScreenVertex* quad = nullptr);

}  // namespace gfx
