// Glyphs of the game's fonts on a FontFace, in the shapes the engine takes.
#include "platform/text/GlyphFont.h"

#include <algorithm>
#include <utility>

#include "platform/text/Encoding.h"
#include "platform/text/Utf8.h"

namespace text {
namespace {

// 0..255 coverage to the 17 levels of the story text.
uint8_t ToLevel17(uint8_t v) { return static_cast<uint8_t>((v * 16 + 127) / 255); }

std::u32string CoveredCharacters(const FontFace& face, const std::string& sjis) {
  std::u32string line;
  if (!DecodeUtf8(SjisToUtf8(sjis), &line)) return {};
  std::u32string covered;
  for (char32_t c : line) {
    if (face.Covers(c)) covered += c;
  }
  return covered;
}

}  // namespace

bool SjisCodeToUnicode(uint32_t sjisCode, char32_t* out) {
  std::string bytes;
  if (sjisCode < 0x100) {
    bytes += static_cast<char>(sjisCode);
  } else if (sjisCode <= 0xFFFF) {
    bytes += static_cast<char>(sjisCode >> 8);
    bytes += static_cast<char>(sjisCode & 0xFF);
  } else {
    return false;
  }
  if (bytes[0] == '\0') return false;
  std::u32string decoded;
  if (!DecodeUtf8(SjisToUtf8(bytes), &decoded) || decoded.size() != 1) return false;
  // The converter answers '?' for bytes it cannot convert.
  if (decoded[0] == U'?' && sjisCode != '?') return false;
  *out = decoded[0];
  return true;
}

FontRequest GlyphFont::FaceRequest(const std::string& family, int weight, bool italic) {
  FontRequest request;
  request.family = family;
  request.bold = weight >= 600;
  request.italic = italic;
  return request;
}

bool GlyphFont::Create(const std::string& family, int cellHeight, int weight, bool italic,
                       std::string* error) {
  Release();
  if (cellHeight <= 0) {
    if (error != nullptr) *error = "font height out of range: " + std::to_string(cellHeight);
    return false;
  }
  FontRequest request = FaceRequest(family, weight, italic);
  request.pixelSize = cellHeight;
  if (!face.Open(request, error)) return false;
  // FreeType sizes the em; the cell is ascent + descent, which differs from
  // the em in faces with tall ascenders.
  const int cell = face.Ascent() + face.Descent();
  if (cell > 0 && cell != cellHeight) {
    request.pixelSize = std::max(1, (cellHeight * cellHeight + cell / 2) / cell);
    const std::string file = face.FilePath();  // Open clears the face's own copy
    if (!face.OpenFile(file, request, error)) return false;
  }
  height = cellHeight;
  scratch.pixels.reserve(static_cast<size_t>(4 * height * height));  // see GetGlyphOutline
  return true;
}

void GlyphFont::Release() {
  face.Close();
  height = 0;
}

bool GlyphFont::GetGlyphOutline(uint32_t sjisCode, GlyphOutline* out) const {
  // Both buffers are reused: the message window prints a glyph per frame.
  // Sized on the first glyph for any glyph of the face (twice the height
  // each way), so that a larger one later does not grow them.
  const size_t room = static_cast<size_t>(4 * height * height);
  std::vector<uint8_t> keep = std::move(out->coverage);
  keep.clear();
  keep.reserve(room);
  *out = GlyphOutline{};
  out->coverage = std::move(keep);
  char32_t c = 0;
  if (!IsOpen() || !SjisCodeToUnicode(sjisCode, &c)) return false;
  Coverage& glyph = scratch;
  if (!face.RenderGlyph(c, &glyph)) return false;
  out->cellIncX = glyph.advance;
  if (glyph.width == 0 || glyph.height == 0) return true;  // a blank: no box
  out->blackBoxX = glyph.width;
  out->blackBoxY = glyph.height;
  out->originX = glyph.left;
  out->originY = glyph.top;
  out->pitch = (glyph.width + 3) / 4 * 4;
  out->coverage.assign(static_cast<size_t>(out->pitch) * glyph.height, 0);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      out->coverage[static_cast<size_t>(y) * out->pitch + x] = ToLevel17(glyph.At(x, y));
    }
  }
  return true;
}

int GlyphFont::MeasureText(const std::string& sjis) const {
  if (!IsOpen()) return 0;
  Coverage line;
  if (!face.RenderText(CoveredCharacters(face, sjis), &line)) return 0;
  return line.advance;
}

bool GlyphFont::RenderText(const std::string& sjis, int width, int boxHeight, TextAlign align,
                           TextBitmap* out) const {
  *out = TextBitmap{};
  if (!IsOpen() || width <= 0 || boxHeight <= 0) return false;
  out->width = width;
  out->height = boxHeight;
  out->pixels.assign(static_cast<size_t>(width) * boxHeight, 0);
  Coverage line;
  if (!face.RenderText(CoveredCharacters(face, sjis), &line)) return true;
  int pen = 0;
  if (align == TextAlign::Center) pen = (width - line.advance) / 2;
  if (align == TextAlign::Right) pen = width - line.advance;
  const int x0 = pen + line.left;
  const int y0 = face.Ascent() - line.top;
  for (int y = 0; y < line.height; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= boxHeight) continue;
    for (int x = 0; x < line.width; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= width) continue;
      out->pixels[static_cast<size_t>(ty) * width + tx] = line.At(x, y);
    }
  }
  return true;
}

}  // namespace text
