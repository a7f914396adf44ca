// Glyph cells: the colour arithmetic adds the coverage into the colour's top
// four bits modulo 0x10000, so a colour with top bits 0 gives the coverage
// itself as alpha.
#include "script/Glyph.h"

#include <cstring>

#include "platform/text/Encoding.h"
#include "resources/CImage16.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {

constexpr uint32_t kFullWidthBlank = 0x8140;
constexpr uint32_t kFirstCircled = 0x8740;
constexpr uint32_t kLastCircled = 0x874F;
constexpr size_t kBitCountOffset = 28;
constexpr size_t kPixelOffset = 118;

// Pixels outside the image are dropped, so a glyph may hang over an edge. Keeping the low 16 bits
// is what makes the colour sum wrap.
void PutPixel(CImage16& work, int x, int y, uint32_t value) {
  if (x < 0 || y < 0 || x >= work.Width() || y >= work.Height()) return;
  const uint16_t v = static_cast<uint16_t>(value & 0xFFFF);
  std::memcpy(work.Pixels() + (static_cast<size_t>(y) * work.Width() + x) * 2, &v, 2);
}

}  // namespace

// The cells lie four to a row, 32 pixels square, two pixels to a byte with the left one in the
// high half. For k = 6, x = 5, y = 0 the pixel is (69, 32): byte 34 of that row, low half.
int BitmapFont::CellPixel(int k, int x, int y) const {
  const int px = (k % 4) * 32 + x;
  const int py = (k / 4) * 32 + y;
  const uint8_t b = pixels[py * kRowBytes + px / 2];
  return (px % 2 == 0) ? b >> 4 : b & 0x0F;
}

bool ParseBitmapFont(const std::vector<uint8_t>& file, BitmapFont* out) {
  // This comes first because the reads below rely on the size.
  if (file.size() < kPixelOffset + BitmapFont::kBytes) return false;
  const int bitCount = file[kBitCountOffset] | file[kBitCountOffset + 1] << 8;
  if (bitCount != 4) return false;
  const int rows = BitmapFont::kBytes / BitmapFont::kRowBytes;
  for (int r = 0; r < rows; ++r) {
    // The rows are stored bottom up in the file, so they are copied in reverse and row 0 ends up
    // at the top.
    std::memcpy(out->pixels + r * BitmapFont::kRowBytes,
                file.data() + kPixelOffset + (rows - 1 - r) * BitmapFont::kRowBytes,
                BitmapFont::kRowBytes);
  }
  return true;
}

// On failure `out` keeps its former content, because parsing writes only after its checks have
// passed.
bool LoadBitmapFont(const std::string& name, const PackArchive& archive, BitmapFont* out) {
  std::vector<uint8_t> file;
  if (!archive.ReadAll("textbox\\" + name, &file) || !ParseBitmapFont(file, out)) {
    Log(kLogFailure, "@font_load. failed. : " + name);
    return false;
  }
  Log(kLogProgress, "@font_load. : " + name);
  return true;
}

namespace {
constexpr const char* kStoryFontFamily = "ＭＳ ゴシック";
constexpr int kStoryFontWeight = 500;
}  // namespace

text::FontRequest StoryFontFace() {
  return text::GlyphFont::FaceRequest(kStoryFontFamily, kStoryFontWeight, false);
}

bool CreateStoryFont(text::GlyphFont* font) {
  std::string error;
  if (font->Create(kStoryFontFamily, 24, kStoryFontWeight, false, &error)) return true;
  Log(kLogFailure, text::Utf8ToSjis("story font: " + error));
  return false;
}

// True only when a cell of the bitmap font was drawn. An outline glyph returns false as well, so
// false does not mean that nothing was drawn.
bool DrawGlyph(CImage16& work, std::string_view ch, uint16_t colour, int xOffset, int yOffset,
               const text::GlyphFont& font, const BitmapFont* bitmapFont) {
  if (ch.empty() || work.Pixels() == nullptr) return false;
  const uint32_t first = static_cast<unsigned char>(ch[0]);
  uint32_t code = first;
  // Bytes 32 to 125 are codes by themselves; others join with the next byte, so 0x87 and 0x40 give
  // 0x8740.
  if (first < 32 || first > 125) {
    if (ch.size() < 2) return false;  // a lead byte without its trail byte
    code = first * 256 + static_cast<unsigned char>(ch[1]);
  }
  if (code == kFullWidthBlank) return false;

  if (code >= kFirstCircled && code <= kLastCircled && bitmapFont != nullptr) {
    const int k = static_cast<int>(code - kFirstCircled);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int v = bitmapFont->CellPixel(k, x, y);
        if (v != 0) PutPixel(work, xOffset + x, yOffset + y, colour + v * 0x1000u);
      }
    }
    return true;
  }

  // Kept between calls for its buffer: printing a character allocates nothing.
  thread_local text::GlyphOutline glyph;
  if (!font.GetGlyphOutline(code, &glyph)) return false;
  // The baseline is yOffset plus the ascent, and originY counts up from it: ascent 20 and originY
  // 18 put the top row at yOffset + 2.
  const int top = yOffset + font.Ascent() - glyph.originY;
  for (int j = 0; j < glyph.blackBoxY; ++j) {
    for (int i = 0; i < glyph.pitch; ++i) {
      const int c = glyph.At(i, j);
      if (c > 0) {
        // Coverage is capped at 15, as 16 x 0x1000 would wrap to nothing and leave the darkest
        // pixels blank.
        PutPixel(work, glyph.originX + xOffset + i, top + j, colour + (c < 15 ? c : 15) * 0x1000u);
      }
    }
  }
  return false;
}
