// The message window's pictures, printing and drawing.
#include "script/CTEXTBOX.h"

#include <cstring>
#include <string_view>

#include "platform/text/Encoding.h"
#include "resources/CImage.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/SheetLayout.h"

namespace {

using textbox_sheet::kBgNames;
using textbox_sheet::kCell;
using textbox_sheet::kTableName;

// The Shift-JIS lead bytes form two ranges; the half-width katakana 0xA1 to 0xDF between them are
// single bytes and must not match.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Counts characters, not bytes: 82 A0 41 gives 2. A lead byte that ends the string has no partner
// and counts as one, so the index never passes the end.
int CharCount(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    i += IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return n;
}

// The page marker ▽ and the full-width blank that takes its place.
bool IsPageMarker(const char* c) {
  return static_cast<uint8_t>(c[0]) == 0x81 && static_cast<uint8_t>(c[1]) == 0xA4;
}
constexpr char kBlank[3] = {'\x81', '\x40', 0};

// A 32-bit picture as A4R4G4B4: each channel keeps its top four bits.
std::vector<uint16_t> ToA4R4G4B4(const CImage& picture) {
  std::vector<uint16_t> out(static_cast<size_t>(picture.Width()) * picture.Height());
  const uint8_t* p = picture.Pixels();
  for (size_t i = 0; i < out.size(); ++i, p += 4) {
    // The source bytes run blue, green, red, alpha, so alpha lands in the top four bits: B 10, G
    // 40, R 80, A FF becomes 0xF841.
    out[i] = static_cast<uint16_t>(((p[3] >> 4) << 12) | ((p[2] >> 4) << 8) | ((p[1] >> 4) << 4) |
                                   (p[0] >> 4));
  }
  return out;
}

void LoadFailed(const char* what) {
  LogAt(kLogFailure, std::string(what) + " Load failed.", "CTEXTBOX::Create", 0);
}

}  // namespace

void CTEXTBOX::Create(gfx::Device* dev) {
  device = dev;
  for (int i = 0; i < 2; ++i) {
    CImage picture;
    windowBg[i].Release();
    const bool loaded = picture.LoadPng(kBgNames[i], systemArchive) == 0;
    windowBg[i].Create(device, 256, 256, gfx::Format::A8R8G8B8);
    if (!loaded) {
      LoadFailed(i == 0 ? "textbox_bg1.png" : "textbox_bg2.png");
    } else if (picture.Width() == 256 && picture.Height() == 256) {
      // The texture is 256 x 256, so only a picture of exactly that size is uploaded.
      windowBg[i].Upload(picture.Pixels());
    }
  }
  CImage picture;
  table.Release();
  const bool loaded = picture.LoadPng(kTableName, systemArchive) == 0;
  table.Create(device, 256, 256, gfx::Format::A4R4G4B4);
  if (!loaded) {
    LoadFailed("text_table1.png");
  } else if (picture.Width() == 256 && picture.Height() == 256) {
    table.Upload(ToA4R4G4B4(picture).data());
  }
  sheetA.Release();
  if (sheetA.Create(device, 256, 256, gfx::Format::A4R4G4B4)) {
    // Zero is fully transparent in A4R4G4B4, so cells not yet printed show nothing.
    const std::vector<uint16_t> empty(256 * 256, 0);
    sheetA.Upload(empty.data());
  }
  work.Create(kCell, kCell);
  // Release leaves the font open, so a second Create goes on with the one it has.
  if (!font.IsOpen()) CreateStoryFont(&font);
}

void CTEXTBOX::Release() {
  windowBg[0].Release();
  windowBg[1].Release();
  table.Release();
  sheetA.Release();
}

void CTEXTBOX::SetPos(float px, float py) {
  x = px;
  y = py;
}

void CTEXTBOX::SetAlpha(int a) { alpha = a < 0 ? 0 : (a > 255 ? 255 : a); }

void CTEXTBOX::SetColor(uint16_t c) { color = c == 0 ? 1 : c; }

void CTEXTBOX::SetStyle(int s) { style = s; }

int CTEXTBOX::SetLine(int line, const std::string& text) {
  if (line < 0 || line >= kLines) return -1;
  // The limit is in characters, so 30 double-byte ones (60 bytes) still pass. The length stored
  // next is that of the notice when the text was replaced.
  lines[line] = CharCount(text) > kLineChars ? text::J("◆文字数制限オーバー◆") : text;
  lineLength[line] = CharCount(lines[line]);
  return 0;
}

void CTEXTBOX::SetName(const std::string& text) {
  name = CharCount(text) <= kNameChars ? text : text::J("◆文字数オーバー");
  nameLength = 0;
  // The bound is 8, not kNameChars: the notice has eight characters, and eight cells of 32 fill
  // the 256 pixel row.
  for (size_t i = 0; i < name.size() && nameLength < 8;) {
    const bool wide = IsLeadByte(static_cast<uint8_t>(name[i])) && i + 1 < name.size();
    const char* ch = name.c_str() + i;
    if (wide && IsPageMarker(ch)) ch = kBlank;
    // The glyph takes the colour set at this moment; a later SetColor does not repaint the name.
    RenderCell(ch, &table, nameLength * kCell, textbox_sheet::kNameRowTop);
    ++nameLength;
    i += wide ? 2 : 1;
  }
}

CTexture* CTEXTBOX::GlyphSheet(int g) { return g < 64 ? &sheetA : &table; }

// Cells run eight to a row on either sheet. Glyph 70 is cell 6 of the table, at (192, 0); glyph 95
// is cell 31, at (224, 96).
void CTEXTBOX::GlyphCell(int g, int* cellX, int* cellY) {
  const int k = g < 64 ? g : g - 64;
  *cellX = (k % 8) * kCell;
  *cellY = (k / 8) * kCell;
}

void CTEXTBOX::MarkerCell(int frame, int* cellX, int* cellY) {
  const SheetRect r = textbox_sheet::MarkerFrame(frame);
  *cellX = r.left;
  *cellY = r.top;
}

// `ch` must be followed by a second byte or a terminator, because a lead byte makes the code look
// at ch[1].
bool CTEXTBOX::RenderCell(const char* ch, CTexture* sheet, int cellX, int cellY) {
  if (work.Pixels() == nullptr && !work.Create(kCell, kCell)) return false;
  work.Fill(0);
  const size_t len = IsLeadByte(static_cast<uint8_t>(ch[0])) && ch[1] != 0 ? 2 : 1;
  const bool fromBitmap = DrawGlyph(work, std::string_view(ch, len), color, 0, 0, font,
                                    bitmapFontLoaded ? &bitmapFont : nullptr);
  // A blank is uploaded too, so that no glyph of an earlier message shows in its cell.
  if (sheet->valid) sheet->UploadRect(work.Pixels(), cellX, cellY, kCell, kCell);
  return fromBitmap;
}

int CTEXTBOX::Step(int mode) {
  // The reset also empties the lines, so it has to come before the SetLine calls of a new message.
  if (mode == -1) {
    cursorLine = 0;
    cursorByte = 0;
    cursorColumn = 0;
    glyphCount = 0;
    pageCount = 0;
    for (int i = 0; i < kLines; ++i) {
      lines[i].clear();
      lineLength[i] = 0;
    }
    markerX = 40.0f;
    markerY = y + 10.0f;
    return 0;
  }
  // Once the message is complete the cursor stays at -1, so further calls return 1 without
  // counting another page.
  if (cursorLine < 0) return 1;
  for (;;) {
    // The line's byte size bounds the cursor: its character count would
    // stop a line of double-byte characters half way.
    while (cursorByte >= static_cast<int>(lines[cursorLine].size())) {
      ++cursorLine;
      cursorByte = 0;
      if (cursorLine >= kLines) {
        cursorLine = -1;
        ++pageCount;
        return 1;
      }
      if (!lines[cursorLine].empty()) cursorColumn = 0;
    }
    const std::string& text = lines[cursorLine];
    const char* ch = text.c_str() + cursorByte;
    const bool wide =
        IsLeadByte(static_cast<uint8_t>(ch[0])) && cursorByte + 1 < static_cast<int>(text.size());
    const bool pageMarker = wide && IsPageMarker(ch);
    if (pageMarker) ch = kBlank;
    // Text stored through SetLine gives at most 3 x 30 = 90 glyphs; the bound keeps the position
    // arrays from being overrun.
    if (glyphCount >= kMaxGlyphs) return 0;
    // Single-byte characters are passed over: they get no glyph and no column, and in mode 0 they
    // use up no step.
    if (!wide) {
      ++cursorByte;
      continue;
    }
    const int g = glyphCount;
    int cellX = 0, cellY = 0;
    GlyphCell(g, &cellX, &cellY);
    const bool fromBitmap = RenderCell(ch, GlyphSheet(g), cellX, cellY);
    // Columns are 24 pixels apart though cells are 32 wide. The position is relative to the text
    // area, and Draw adds the margins and y; a bitmap-font glyph sits 8 pixels higher.
    glyphX[g] = static_cast<float>(cursorColumn * 24);
    glyphY[g] = static_cast<float>(cursorLine * 32 - (fromBitmap ? 8 : 0));
    ++glyphCount;
    ++cursorColumn;
    cursorByte += 2;
    markerX = static_cast<float>(cursorColumn * 24 + 40);
    // Unlike glyphY this already contains y, so a later SetPos moves the glyphs but not the
    // marker.
    markerY = y + static_cast<float>(cursorLine * 32 + 10);
    // The page marker has used a cell and a column like any other character, and it ends the call
    // in either mode.
    if (pageMarker) {
      ++pageCount;
      return 2;
    }
    // This returns 0 even after the last character; only the next call finds the lines used up and
    // returns 1.
    if (mode == 0) return 0;
  }
}

bool CTEXTBOX::LoadFont(const std::string& fontName) {
  if (!LoadBitmapFont(fontName, systemArchive, &bitmapFont)) return false;
  bitmapFontLoaded = true;
  return true;
}
