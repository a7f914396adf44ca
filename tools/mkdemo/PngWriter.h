// Canvases as PNG files: 8-bit RGB (alpha dropped) or RGBA. libpng writes
// no time stamp, so the same canvas always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

enum class PngKind { Rgb, Rgba };

// False with a reason in *error when libpng refuses.
bool EncodePng(const Canvas& canvas, PngKind kind, std::vector<uint8_t>* out, std::string* error);
