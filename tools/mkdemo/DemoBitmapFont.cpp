#include "DemoBitmapFont.h"

#include <string>

#include "Canvas.h"
#include "CanvasText.h"

namespace {

constexpr int kSide = 128;
constexpr int kHeaderBytes = 14 + 40 + 16 * 4;
constexpr int kRowBytes = kSide / 2;

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

bool DrawDemoBitmapFont(Fonts& fonts, std::vector<uint8_t>* bmp, std::string* error) {
  const text::FontFace* face = fonts.Get("ＭＳ ゴシック", 13, true, false, error);
  if (face == nullptr) return false;
  Canvas canvas(kSide, kSide);
  for (int k = 0; k < 16; ++k) {
    const int x = (k % 4) * 32, y = (k / 4) * 32;
    // The window draws these cells 8 pixels higher than story glyphs, so
    // the ring sits low in its cell to line up with the text.
    canvas.StrokeCircle(x + 16, y + 20, 11.5, 1.6, 0xFFFFFFFF);
    if (!DrawText(canvas, *face, std::to_string(k + 1), x + 16, y + 25, 0xFFFFFFFF, Align::Center,
                  error)) {
      return false;
    }
  }
  std::vector<uint8_t>& b = *bmp;
  b.clear();
  b.push_back('B');
  b.push_back('M');
  Put32(b, kHeaderBytes + kRowBytes * kSide);
  Put32(b, 0);
  Put32(b, kHeaderBytes);
  Put32(b, 40);
  Put32(b, kSide);
  Put32(b, kSide);
  Put16(b, 1);
  Put16(b, 4);
  Put32(b, 0);
  Put32(b, kRowBytes * kSide);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 16);
  Put32(b, 16);
  for (uint32_t v = 0; v < 16; ++v) Put32(b, v * 0x111111);
  // Rows bottom up; each pixel's value is its alpha in 16 steps.
  for (int row = kSide - 1; row >= 0; --row) {
    for (int col = 0; col < kSide; col += 2) {
      const uint32_t left = canvas.At(col, row) >> 28;
      const uint32_t right = canvas.At(col + 1, row) >> 28;
      b.push_back(static_cast<uint8_t>(left << 4 | right));
    }
  }
  return true;
}
