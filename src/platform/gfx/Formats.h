// Pixel formats: sizes and conversion of rows to and from the 32-bit ARGB
// that the rasterizer works in.
#pragma once

#include <cstdint>

#include "platform/gfx/Device.h"

namespace gfx {

bool IsTextureFormat(Format f);
bool IsPaletted(Format f);

// Expands n pixels of format f to ARGB. Missing alpha reads as 255; smaller
// channels are widened by repeating their top bits, so full scale stays 255.
void RowToArgb(Format f, const uint8_t* src, uint32_t* dst, int n, const uint32_t* palette);

// The inverse for the formats a back buffer can have (X8R8G8B8, R5G6B5).
void RowFromArgb(Format f, const uint32_t* src, uint8_t* dst, int n);

}  // namespace gfx
