// The glyph service of the story text and of the system screens' texts.
//
// A GlyphFont is one font of the game, asked for by its Windows face name,
// height and weight, on a FontFace. A height is the character cell height
// (ascent + descent), as the game's fonts are specified. Characters are
// Shift-JIS codes: a one-byte code, or lead byte x 256 + trail byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/FontFace.h"

namespace text {

// One glyph as 17-level coverage (0..16), one byte per pixel, rows top down
// and padded to a multiple of four bytes (`pitch`).
struct GlyphOutline {
  int blackBoxX = 0;  // box width and height; 0 for a glyph without ink
  int blackBoxY = 0;
  int originX = 0;   // box left from the pen's x
  int originY = 0;   // box top above the baseline
  int cellIncX = 0;  // how far the pen moves
  int pitch = 0;     // bytes per row: blackBoxX rounded up to 4
  std::vector<uint8_t> coverage;

  uint8_t At(int x, int y) const { return coverage[static_cast<size_t>(y) * pitch + x]; }
};

enum class TextAlign { Left, Center, Right };

// A line of text as 8-bit coverage (0..255) of exactly width x height
// pixels, rows top down: the text sits at the top of the box, placed
// horizontally by the alignment and clipped to the box.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class GlyphFont {
 public:
  // Finds a face for the UTF-8 family name. Weights of 600 and more are bold.
  // False with the reason in *error when no face can be opened.
  bool Create(const std::string& family, int height, int weight, bool italic, std::string* error);
  // The face Create asks for, before its size is known.
  static FontRequest FaceRequest(const std::string& family, int weight, bool italic);
  void Release();
  bool IsOpen() const { return face.IsOpen(); }
  int Height() const { return height; }
  int Ascent() const { return face.Ascent(); }
  const FontFace& Face() const { return face; }

  // The glyph of a Shift-JIS code. False (and *out empty) when closed, when
  // the code is no character of code page 932, or the face lacks it.
  bool GetGlyphOutline(uint32_t sjisCode, GlyphOutline* out) const;

  // Pixel width of a Shift-JIS line as it would be drawn (0 when closed or
  // when nothing of it can be drawn).
  int MeasureText(const std::string& sjis) const;
  // Renders a Shift-JIS line into a box of width x height pixels. Characters
  // the face lacks are left out. False when closed or the box is empty.
  bool RenderText(const std::string& sjis, int width, int height, TextAlign align,
                  TextBitmap* out) const;

 private:
  FontFace face;
  int height = 0;
  mutable Coverage scratch;  // GetGlyphOutline's rendering, kept for its buffer
};

// The Unicode character of a Shift-JIS code (one byte below 0x100, else
// lead x 256 + trail); false when code page 932 has none.
bool SjisCodeToUnicode(uint32_t sjisCode, char32_t* out);

}  // namespace text
