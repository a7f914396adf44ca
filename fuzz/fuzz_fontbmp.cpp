// Any bytes as the "@font_load" bitmap. A file is taken whole or not at
// all, and a taken one yields only 4-bit cell values.
#include <cstdint>
#include <vector>

#include "script/Glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  BitmapFont font;
  font.pixels[0] = 0xA5;
  if (!ParseBitmapFont(file, &font)) {
    if (font.pixels[0] != 0xA5) __builtin_trap();
    return 0;
  }
  if (size < 118 + BitmapFont::kBytes) __builtin_trap();
  for (int k = 0; k < 16; ++k) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int v = font.CellPixel(k, x, y);
        if (v < 0 || v > 15) __builtin_trap();
      }
    }
  }
  return 0;
}
