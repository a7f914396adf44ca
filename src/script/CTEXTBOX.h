// The message window: three lines of up to 30 characters printed one glyph
// at a time, the speaker's name plate, the animated click marker and the
// window's hide/show effects. Glyphs are drawn into texture cells once,
// when printed; drawing a frame only draws ready-made 32 x 32 sprites.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/text/GlyphFont.h"
#include "resources/CImage16.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"
#include "script/Glyph.h"

// The milliseconds between two characters at each text speed 0..7 (the
// options' buttons "1" to "8"); 7 prints a whole page at once.
inline constexpr int kCharMs[8] = {250, 175, 100, 66, 33, 15, 5, 0};

class CTEXTBOX {
 public:
  static constexpr int kLines = 3;
  static constexpr int kLineChars = 30;
  static constexpr int kMaxGlyphs = 96;  // the bound Step checks
  static constexpr int kNameChars = 7;
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 128;
  static constexpr int kTextLeft = 28;
  static constexpr int kTextTop = 12;
  static constexpr int kMarkerFrames = 14;
  static constexpr int kMarkerFrameMs = 33;
  static constexpr int kEffectRows = 8;
  static constexpr int kEffectColumns = 50;

  // Loads the window pictures and the glyph sheets; a missing picture is
  // logged and the window goes on with whatever its texture holds.
  void Create(gfx::Device* device);
  void Release();

  void SetPos(float px, float py);
  void SetAlpha(int a);       // clamped to 0..255
  void SetColor(uint16_t c);  // 0 is stored as 1
  void SetStyle(int s);       // 0 none, 1 shadow, 2 outline
  void ShowName(bool b) { nameShown = b; }
  bool IsNameShown() const { return nameShown; }
  void SetMarker(bool b) { markerShown = b; }
  bool IsEffectRunning() const { return effectRunning; }

  // -1 for a line outside 0..2, else 0; a text of more than 30 characters
  // is replaced by the over-length notice.
  int SetLine(int line, const std::string& text);
  // Stores the name (a longer one is replaced by the notice) and draws its
  // glyphs into the name row at once.
  void SetName(const std::string& text);
  // mode -1 reset, 0 one character, 1 all that remain up to a page marker.
  // Returns 0 while printing, 1 when the message is complete, 2 at a page
  // marker.
  int Step(int mode);

  void StartEffect(int kind);  // 0, 2 hide; 1, 3 show
  void Draw(int32_t frameMs);

  // Reads the 4-bit bitmap font "textbox\" + name; false (font unchanged)
  // when the file is missing or not such a bitmap.
  bool LoadFont(const std::string& name);
  bool HasBitmapFont() const { return bitmapFontLoaded; }

  // The glyph's texture and cell for glyph index g (0..95).
  CTexture* GlyphSheet(int g);
  static void GlyphCell(int g, int* cellX, int* cellY);
  // The marker frame's cell in text_table1.
  static void MarkerCell(int frame, int* cellX, int* cellY);

  float x = 0.0f, y = 0.0f;
  std::string lines[kLines];
  int lineLength[kLines] = {};  // characters
  int cursorLine = -1;
  int cursorByte = 0;
  int cursorColumn = 0;
  int glyphCount = 0;
  float glyphX[kMaxGlyphs] = {};
  float glyphY[kMaxGlyphs] = {};
  int pageCount = 0;
  std::string name;
  int nameLength = 0;
  uint16_t color = 0xFFFF;
  int style = 0;
  int alpha = 255;
  bool nameShown = false;
  bool markerShown = false;
  int markerFrame = 0;
  int32_t markerTimer = 0;
  float markerX = 0.0f, markerY = 0.0f;
  bool effectRunning = false;
  int effectKind = 0;
  int32_t tileDelay[kEffectRows * kEffectColumns] = {};
  int32_t tileValue[kEffectRows * kEffectColumns] = {};
  BitmapFont bitmapFont;
  bool bitmapFontLoaded = false;
  text::GlyphFont font;  // the story font, opened by Create
  CTexture windowBg[2];  // the window's pictures, which its tiles show
  // The window's tiles go to the device as one batch, which keeps its stamp
  // while every quad stays as it was.
  uint64_t WindowStamp() const { return windowStamp; }

 private:
  // Renders one character (1 or 2 bytes at `ch`) into the work image and
  // uploads it to (sheet, cellX, cellY); returns the bitmap-font flag.
  bool RenderCell(const char* ch, CTexture* sheet, int cellX, int cellY);
  void DrawWindowTiles(int a);
  void DrawGlyphSprite(CTexture* sheet, int cellX, int cellY, float px, float py, uint32_t rgb,
                       int a);
  void DrawStyled(CTexture* sheet, int cellX, int cellY, float px, float py, int a,
                  const int (*offsets)[2], int offsetCount);
  void DrawEffect(int32_t frameMs);
  // Appends the quad of window piece (wx, wy, w, h) drawn at (px, py, pw, ph).
  void AddWindowPiece(int wx, int wy, int w, int h, float px, float py, float pw, float ph, int a,
                      std::vector<gfx::BatchQuad>* out);
  void SubmitWindow();

  gfx::Device* device = nullptr;
  std::vector<gfx::BatchQuad> windowQuads, effectQuads;
  gfx::Texture* windowTextures[2] = {};
  uint64_t windowStamp = 0;  // 0: windowQuads to be made
  bool windowStill = false;  // windowQuads: the whole window at (drawnX, drawnY, drawnAlpha)
  float drawnX = 0, drawnY = 0;
  int drawnAlpha = 0;
  CTexture table;   // text_table1.png: glyphs 64..95, the name, the marker
  CTexture sheetA;  // glyphs 0..63
  CImage16 work;
  CSprite sprite;
  std::minstd_rand random{12345};
};
