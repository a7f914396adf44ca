// The options screen's pictures: its calm background, and its cells on the
// system sheets (frame pieces, tabs, close and reset buttons, the reset
// question).
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/SheetLayout.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

void PutCell(Canvas& canvas, const Canvas& cell, const SheetRect& r) {
  canvas.Draw(cell, r.left, r.top);
}

// Dusk over still water: broad bands of colour, a low moon and its
// reflection, soft enough that the settings read well over it.
bool DrawBackground(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 380, Paint::Vertical(0xFF1B2440, 0xFF6A5A78));
  canvas.FillRect(0, 380, 800, 220, Paint::Vertical(0xFF3C3A58, 0xFF12162A));
  for (int ring = 10; ring >= 1; --ring) canvas.FillCircle(560, 300, 38 + ring * 6, 0x0AFFF2D8);
  canvas.FillCircle(560, 300, 38, 0xFFF4EAD2);
  for (int k = 0; k < 10; ++k) {
    canvas.FillRect(520 + (k % 3) * 6, 392 + k * 18, 80 - k * 6, 2, 0x60F4EAD2);
  }
  // Distant hills along the shore.
  canvas.FillCircle(140, 620, 280, Paint::Vertical(0xFF2A2C44, 0xFF1A1C30));
  canvas.FillCircle(720, 660, 320, Paint::Vertical(0xFF26283E, 0xFF16182A));
  return true;
}

// The frame's 3 x 3 pieces: a thin warm border on a dark, translucent
// ground, so the background shows through the whole screen.
void PaintFrame(Canvas& canvas) {
  using namespace option_sheet;
  const int n = kFramePiece;
  Canvas whole(3 * n, 3 * n);
  whole.FillRoundRect(0, 0, 3 * n, 3 * n, 12.0, 0xB0182030);
  whole.StrokeRoundRect(6, 6, 3 * n - 12, 3 * n - 12, 8.0, 2.0, 0xFFC8A070);
  whole.StrokeRoundRect(2, 2, 3 * n - 4, 3 * n - 4, 11.0, 1.0, 0x80F0D8B0);
  const SheetRect r = FramePiece(0, 0).rect;
  PutCell(canvas, whole, {r.left, r.top, r.left + 3 * n, r.top + 3 * n});
}

// A tab column of four pieces: rounded at its right end, flat where it
// meets the frame.
void PaintTab(Canvas& canvas, bool lit) {
  using namespace option_sheet;
  Canvas tab(32, 128);
  const Paint fill =
      lit ? Paint::Horizontal(0xFFE0A050, 0xFFB07030) : Paint::Horizontal(0xFF4A4C60, 0xFF30323F);
  tab.FillRoundRect(-12, 2, 42, 124, 10.0, fill);
  tab.StrokeRoundRect(-12, 2, 42, 124, 10.0, 1.5, lit ? 0xFFFFE0B0 : 0xFF8890A8);
  const SheetRect top = TabPiece(0, lit).rect;
  PutCell(canvas, tab, {top.left, top.top, top.right, top.top + 128});
}

// A label written top to bottom, one character under the other.
bool PaintTabLabel(Canvas& canvas, Fonts& fonts, const SheetRect& r, const char* const (&chars)[4],
                   std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 14, true, false, error);
  if (face == nullptr) return false;
  for (int i = 0; i < 4; ++i) {
    if (!DrawText(canvas, *face, chars[i], r.left + 8, r.top + 20 + 22 * i, 0xFFFFFFFF,
                  Align::Center, error)) {
      return false;
    }
  }
  return true;
}

// The close button: a round plate with a cross.
void PaintClose(Canvas& canvas, const SheetRect& r, bool lit) {
  Canvas b(64, 64);
  b.FillCircle(
      32, 32, 26,
      lit ? Paint::Vertical(0xFFF0B060, 0xFFB06820) : Paint::Vertical(0xFF5A5E74, 0xFF2E3040));
  b.StrokeCircle(32, 32, 26, 2.0, lit ? 0xFFFFE8C0 : 0xFFA0A8C0);
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  for (int k = -12; k <= 12; ++k) {
    b.FillRect(32 + k - 2, 32 + k - 2, 4, 4, ink);
    b.FillRect(32 + k - 2, 32 - k - 2, 4, 4, ink);
  }
  PutCell(canvas, b, r);
}

// The reset button: a small plate with a turning arrow.
void PaintReset(Canvas& canvas, const SheetRect& r, bool lit) {
  Canvas b(32, 32);
  b.FillRoundRect(
      1, 1, 30, 30, 7.0,
      lit ? Paint::Vertical(0xFFF0B060, 0xFFB06820) : Paint::Vertical(0xFF5A5E74, 0xFF2E3040));
  b.StrokeRoundRect(1, 1, 30, 30, 7.0, 1.5, lit ? 0xFFFFE8C0 : 0xFFA0A8C0);
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  const uint32_t ground = lit ? 0xFFD89040 : 0xFF444858;
  b.StrokeCircle(16, 16, 8.5, 2.5, ink);
  b.FillRect(17, 5, 8, 8, ground);  // the gap the arrow points across
  for (int row = 0; row < 5; ++row) b.FillRect(17 + row, 4 + row, 1, 10 - 2 * row, ink);
  PutCell(canvas, b, r);
}

bool PaintAskReset(Canvas& canvas, Fonts& fonts, std::string* error) {
  // Smaller than the quit questions' 20 pixels: the line is longer.
  const text::FontFace* face = fonts.Get(kFace, 17, false, false, error);
  if (face == nullptr) return false;
  const SheetRect& r = option_sheet::kAskReset.rect;
  return DrawText(canvas, *face, "デフォルト設定に戻しますか？", r.left + r.Width() / 2, r.top + 23,
                  0xFFFFFFFF, Align::Center, error);
}

}  // namespace

void AddOptionRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, option_sheet::kBackgroundName, option_sheet::kBackgroundWidth,
                  option_sheet::kBackgroundHeight, false, DrawBackground});
}

bool PaintOptionCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error) {
  using namespace option_sheet;
  if (sheet == kAskReset.sheet && !PaintAskReset(canvas, fonts, error)) return false;
  if (sheet != SHEET_DIALOG_BASE1) return true;
  PaintFrame(canvas);
  PaintTab(canvas, false);
  PaintTab(canvas, true);
  static const char* const kSystem[4] = {"シ", "ス", "テ", "ム"};
  static const char* const kSound[4] = {"サ", "ウ", "ン", "ド"};
  if (!PaintTabLabel(canvas, fonts, kTabLabels[0].rect, kSystem, error) ||
      !PaintTabLabel(canvas, fonts, kTabLabels[1].rect, kSound, error)) {
    return false;
  }
  PaintClose(canvas, kClose.rect, false);
  PaintClose(canvas, kCloseLit.rect, true);
  PaintReset(canvas, kReset.rect, false);
  PaintReset(canvas, kResetLit.rect, true);
  return true;
}
