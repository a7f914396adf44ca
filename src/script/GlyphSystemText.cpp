/*
 * Draws lines of text by rendering each into a texture and drawing that as a tinted sprite.
 * DrawText asks Find for the line's entry; Find returns a kept one or renders the text into a new
 * or reused entry. The entries belong to one font, so Create empties them through Release before
 * opening another.
 */
#include "script/GlyphSystemText.h"

#include "platform/text/Encoding.h"
#include "resources/Log.h"

bool SystemFont::Create(const std::string& family, int height, int weight, bool italic) {
  Release();
  std::string error;
  if (font.Create(family, height, weight, italic, &error)) return true;
  Log(kLogFailure, text::Utf8ToSjis("system font " + family + ": " + error));
  return false;
}

void SystemFont::Release() {
  lines.clear();
  font.Release();
}

SystemFont::Line* SystemFont::Find(gfx::Device* device, const std::string& sjis, int width,
                                   int height, text::TextAlign align) {
  Line* oldest = nullptr;
  for (auto& line : lines) {
    if (line->text == sjis && line->width == width && line->height == height &&
        line->align == align) {
      line->lastUse = ++uses;
      return line.get();
    }
    if (oldest == nullptr || line->lastUse < oldest->lastUse) oldest = line.get();
  }
  // While there is room a new entry is added; at 32 the one with the lowest lastUse is
  // overwritten.
  Line* line = oldest;
  if (static_cast<int>(lines.size()) < kCachedLines) {
    lines.push_back(std::make_unique<Line>());
    line = lines.back().get();
  }
  text::TextBitmap bitmap;
  // Rendering comes before the entry is changed, so a failure here leaves a reused line intact.
  if (!font.RenderText(sjis, width, height, align, &bitmap)) return nullptr;
  if (line->width != width || line->height != height || !line->texture.valid) {
    line->texture.Release();
    if (!line->texture.Create(device, width, height, gfx::Format::A8R8G8B8)) {
      // The entry still holds its old text but no texture; size 0 keeps it from matching, since
      // DrawText passes only positive sizes.
      line->width = line->height = 0;
      return nullptr;
    }
  }
  std::vector<uint32_t> pixels(bitmap.pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Coverage 0x80 becomes 0x80FFFFFF; with white texels the sprite's colour tints the text, so
    // one entry serves every colour.
    pixels[i] = static_cast<uint32_t>(bitmap.pixels[i]) << 24 | 0xFFFFFFu;
  }
  line->texture.Upload(pixels.data());
  line->text = sjis;
  line->width = width;
  line->height = height;
  line->align = align;
  line->lastUse = ++uses;
  return line;
}

bool SystemFont::DrawText(gfx::Device* device, const std::string& sjis, int left, int top,
                          int right, int bottom, text::TextAlign align, uint32_t argb) {
  const int width = right - left, height = bottom - top;
  if (!font.IsOpen() || width <= 0 || height <= 0) return false;
  Line* line = Find(device, sjis, width, height, align);
  if (line == nullptr) return false;
  sprite.Set(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 0, 1, 1,
             &line->texture);
  // 0x80FF0000 splits into colour 0xFF0000 and alpha 128.
  sprite.SetColor(argb & 0xFFFFFFu);
  sprite.SetAlpha(static_cast<int>(argb >> 24));
  sprite.SetBlend(0);
  return sprite.Draw(device, static_cast<float>(left), static_cast<float>(top),
                     static_cast<float>(width), static_cast<float>(height));
}

namespace {

// Indexed by SystemFontId, so the rows must keep that enum's order.
const struct {
  const char* family;
  int height;
  int weight;
  bool italic;
} kSystemFontSpecs[kSystemFontCount] = {
    {"ＭＳ Ｐゴシック", 12, 400, false}, {"ＭＳ Ｐゴシック", 14, 400, false},
    {"ＭＳ Ｐゴシック", 16, 400, false}, {"Arial", 12, 400, false},
    {"ＭＳ Ｐゴシック", 18, 400, false}, {"ＭＳ Ｐゴシック", 18, 400, true},
    {"ＭＳ Ｐゴシック", 20, 700, false},
};

}  // namespace

bool CreateSystemFonts(SystemFont (&fonts)[kSystemFontCount]) {
  bool all = true;
  for (int i = 0; i < kSystemFontCount; ++i) {
    const auto& spec = kSystemFontSpecs[i];
    // &= does not short-circuit: after one failure the remaining fonts are still created.
    all &= fonts[i].Create(spec.family, spec.height, spec.weight, spec.italic);
  }
  return all;
}

std::vector<text::FontRequest> SystemFontFaces() {
  std::vector<text::FontRequest> faces;
  for (const auto& spec : kSystemFontSpecs)
    faces.push_back(text::GlyphFont::FaceRequest(spec.family, spec.weight, spec.italic));
  return faces;
}
