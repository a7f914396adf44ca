// The system screens' texts: lines in one of the seven screen fonts, drawn
// into a rectangle with left, centred or right alignment. A line is
// rendered into a texture once and kept while it goes on being drawn, so a
// screen that shows the same texts every frame renders nothing per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/text/GlyphFont.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"

// The fonts made with the device, in this order.
enum SystemFontId {
  kFontGothic12,        // "ＭＳ Ｐゴシック" 12
  kFontGothic14,        // "ＭＳ Ｐゴシック" 14
  kFontGothic16,        // "ＭＳ Ｐゴシック" 16
  kFontArial12,         // "Arial" 12
  kFontGothic18,        // "ＭＳ Ｐゴシック" 18
  kFontGothic18Italic,  // "ＭＳ Ｐゴシック" 18 italic
  kFontGothic20Bold,    // "ＭＳ Ｐゴシック" 20, weight 700
  kSystemFontCount
};

class SystemFont {
 public:
  static constexpr int kCachedLines = 32;

  // UTF-8 family. Logs and returns false when no face can be found.
  bool Create(const std::string& family, int height, int weight, bool italic);
  // Frees the font and every rendered line.
  void Release();
  bool IsOpen() const { return font.IsOpen(); }

  // Width in pixels of a Shift-JIS line.
  int MeasureText(const std::string& sjis) const { return font.MeasureText(sjis); }
  // Draws a Shift-JIS line in `argb` inside (left, top)-(right, bottom),
  // top-aligned, clipped to the rectangle. False when the font is closed,
  // the rectangle is empty or the line's texture cannot be made.
  bool DrawText(gfx::Device* device, const std::string& sjis, int left, int top, int right,
                int bottom, text::TextAlign align, uint32_t argb);

 private:
  struct Line {
    std::string text;
    int width = 0, height = 0;
    text::TextAlign align = text::TextAlign::Left;
    uint64_t lastUse = 0;
    CTexture texture;  // white, the coverage as alpha
  };
  Line* Find(gfx::Device* device, const std::string& sjis, int width, int height,
             text::TextAlign align);

  text::GlyphFont font;
  std::vector<std::unique_ptr<Line>> lines;
  uint64_t uses = 0;
  CSprite sprite;
};

// Creates the seven system fonts; false when any of them failed (logged).
bool CreateSystemFonts(SystemFont (&fonts)[kSystemFontCount]);
// The faces CreateSystemFonts asks for, one per font, sizes left out.
std::vector<text::FontRequest> SystemFontFaces();
