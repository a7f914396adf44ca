#include "script/CTextSprite.h"

#include "resources/SjisText.h"
#include "script/Glyph.h"

bool CTextSprite::Init(gfx::Device* device) {
  for (int k = 0; k < kCells; ++k) {
    const float u = static_cast<float>(k % 8) / 8.0f;
    const float v = static_cast<float>(k / 8) / 8.0f;
    cells[k].Set(0, 0, 32, 32, u, v, u + 0.125f, v + 0.125f, &texture);
  }
  colour = 0x0FFF;
  bitmapFont = nullptr;
  if (!font.IsOpen()) CreateStoryFont(&font);
  if (!work.Create(32, 32)) return false;
  return texture.Create(device, 256, 256, gfx::Format::A4R4G4B4);
}

void CTextSprite::Release() {
  texture.Release();
  work.Free();
  font.Release();
}

int CTextSprite::SetText(const std::string& sjis) {
  const int n = SjisCharCount(sjis);
  if (n >= kCells) {
    count = -1;
    return -1;
  }
  text = sjis;
  count = n;
  return 0;
}

void CTextSprite::Render() {
  if (work.Pixels() == nullptr || count < 0) return;  // nothing stored, or refused
  // Alpha 0 in the glyph colour: the filtered edges of a cell then blend
  // towards the text's colour, not towards black.
  const uint16_t clear = colour & 0x0FFF;
  int cell = 0;
  size_t i = 0;
  while (i < text.size() && cell < kCells) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 20) break;
    const size_t len = (SjisIsLeadByte(b) && i + 1 < text.size()) ? 2 : 1;
    work.Fill(clear);
    // A blank still uploads the cleared cell, so nothing of an earlier
    // text shows through it.
    if (b != 0x20) {
      DrawGlyph(work, std::string_view(text).substr(i, len), colour, 0, 0, font, bitmapFont);
    }
    texture.UploadRect(work.Pixels(), (cell % 8) * 32, (cell / 8) * 32, 32, 32);
    ++cell;
    i += len;
  }
  count = cell;
}

void CTextSprite::Draw(gfx::Device* device) {
  for (int i = 0; i < count && i < kCells; ++i) {
    cells[i].SetColor(tint);
    cells[i].SetAlpha(alpha);
    cells[i].SetBlend(blend);
    cells[i].Draw(device, x + static_cast<float>(kPitch * i), y, 32, 32);
  }
}
