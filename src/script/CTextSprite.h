// A line of story-font text (a choice) rendered once into cells of its own
// 256 x 256 texture and drawn as 32 x 32 sprites, 28 pixels apart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/Device.h"
#include "platform/text/GlyphFont.h"
#include "resources/CImage16.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"

struct BitmapFont;

class CTextSprite {
 public:
  static constexpr int kCells = 64;
  static constexpr int kPitch = 28;

  // Builds the cell sprites, the texture, the work image and the font.
  // False when the texture or the work image cannot be made.
  bool Init(gfx::Device* device);
  void Release();

  // Stores a text of at most 63 characters (0); a longer one is refused
  // (-1, and the character count becomes -1).
  int SetText(const std::string& sjis);
  // Draws the stored text into the cells, one character per cell in order.
  void Render();

  void SetColor(uint16_t c) { colour = c; }
  void SetTint(uint32_t rgb) { tint = rgb & 0xFFFFFFu; }
  void SetAlpha(int a) { alpha = a; }
  void SetBlend(int mode) { blend = mode; }
  void SetPos(float px, float py) {
    x = px;
    y = py;
  }
  void SetBitmapFont(const BitmapFont* loaded) { bitmapFont = loaded; }
  int Width() const { return count * kPitch; }
  int Count() const { return count; }

  void Draw(gfx::Device* device);

  std::string text;
  int count = 0;
  uint16_t colour = 0x0FFF;
  uint32_t tint = 0xFFFFFF;
  int alpha = 255;
  int blend = 0;
  float x = 0, y = 0;
  const BitmapFont* bitmapFont = nullptr;
  CTexture texture;
  CSprite cells[kCells];
  CImage16 work;
  text::GlyphFont font;
};
