// The demo's bitmap font for "@font_load": the circled numbers 1 to 16 as a
// 128 x 128 Windows bitmap of 4 bits per pixel, 32 x 32 cells, 4 per row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fonts.h"

// The file's bytes; false with a reason when the digits cannot be drawn.
bool DrawDemoBitmapFont(Fonts& fonts, std::vector<uint8_t>* bmp, std::string* error);
