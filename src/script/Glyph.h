// Story text glyphs: one character into a 32 x 32 A4R4G4B4 work image, from
// the story font or, for the circled numbers 1 to 16, from the bitmap font
// of "@font_load".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/GlyphFont.h"

class CImage16;
class PackArchive;

// 128 x 128 pixels of 4-bit values, rows top down, two pixels per byte with
// the left one in the high four bits: 16 cells of 32 x 32, four per row.
struct BitmapFont {
  static constexpr int kBytes = 8192;
  static constexpr int kRowBytes = 64;
  uint8_t pixels[kBytes] = {};

  // The 4-bit value of pixel (x, y) of cell k (0..15).
  int CellPixel(int k, int x, int y) const;
};

// Parses a 4-bit Windows bitmap: its bit count (offset 28) must be 4 and the
// file must hold the 8,192 pixel bytes that start at offset 118. The rows
// are turned top down. False (and *out untouched) otherwise.
bool ParseBitmapFont(const std::vector<uint8_t>& file, BitmapFont* out);

// "@font_load": reads "textbox\" + name from the archive and logs the
// outcome. False (and *out untouched) when the file is missing or unfit.
bool LoadBitmapFont(const std::string& name, const PackArchive& archive, BitmapFont* out);

// The story font: "ＭＳ ゴシック", 24 pixels, medium. Logs and returns false
// when no face can be found; glyphs then draw nothing.
bool CreateStoryFont(text::GlyphFont* font);
// The face CreateStoryFont asks for, its size left out.
text::FontRequest StoryFontFace();

// Draws the character at the front of `ch` (one or two Shift-JIS bytes) in
// `colour` at (xOffset, yOffset) of the work image, clipped to it. Returns
// true when the glyph came from the bitmap font.
bool DrawGlyph(CImage16& work, std::string_view ch, uint16_t colour, int xOffset, int yOffset,
               const text::GlyphFont& font, const BitmapFont* bitmapFont);
