// The save and load screens: their two backgrounds, and their cells on the
// system sheets (the slot cell's frame, the overwrite-check button, the
// page numbers, the overwrite question).
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/SheetLayout.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// Where the engine puts the cells, the page buttons, the check button and
// the close button; the backgrounds keep those places calm.
constexpr int kCellLeft[2] = {52, 406};
constexpr int kCellTop[3] = {144, 279, 414};
constexpr int kCellWidth = 340, kCellHeight = 120;

// A screen in one hue: a soft gradient, a heading and its line, quiet
// panels behind the cells, the page buttons' label.
bool DrawScreen(Canvas& canvas, Fonts& fonts, uint32_t top, uint32_t bottom, uint32_t accent,
                const char* heading, const char* hint, std::string* error) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(top, bottom));
  for (int k = 0; k < 14; ++k) {
    canvas.FillCircle(60 + k * 57, 96 + (k % 4) * 9, 2.0 + (k % 3), 0x30FFFFFF);
  }
  canvas.FillRect(40, 118, 720, 2, accent);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 2; ++col) {
      if (row == 2 && col == 1) continue;  // no slot there: the page buttons' corner
      canvas.FillRoundRect(kCellLeft[col] - 6, kCellTop[row] - 6, kCellWidth + 12, kCellHeight + 12,
                           12, 0x40000000);
    }
  }
  return DrawScreenTexts(canvas, fonts, heading, hint, 576, 506, error);
}

bool DrawSave(Canvas& canvas, Fonts& fonts, std::string* error) {
  return DrawScreen(canvas, fonts, 0xFF4A1C24, 0xFF1A0A10, 0xFFFF9A8A, "セーブ",
                    "記録する枠を選んでください", error);
}

bool DrawLoad(Canvas& canvas, Fonts& fonts, std::string* error) {
  return DrawScreen(canvas, fonts, 0xFF1C2A4E, 0xFF0A1020, 0xFFA8B8FF, "ロード",
                    "読み込む枠を選んでください", error);
}

// The cell's frame as one 48 x 48 rounded panel cut into 3 x 3 pieces:
// white, so that the engine's tint gives it the screen's colour.
void PaintCellFrame(Canvas& canvas) {
  const SheetRect first = saveload_sheet::FramePiece(0, 0).rect;
  const int size = 3 * saveload_sheet::kFramePiece;
  canvas.FillRoundRect(first.left + 1, first.top + 1, size - 2, size - 2, 10, 0xD8FFFFFF);
  canvas.StrokeRoundRect(first.left + 1, first.top + 1, size - 2, size - 2, 10, 2, 0xFFFFFFFF);
}

void PaintCheck(Canvas& canvas, const SheetRect& r, bool checked) {
  Canvas b(32, 32);
  b.FillRoundRect(3, 3, 26, 26, 6, Paint::Vertical(0xFF5A5E74, 0xFF2E3040));
  b.StrokeRoundRect(3, 3, 26, 26, 6, 1.5, 0xFFA0A8C0);
  if (checked) {
    // A tick: a short stroke down, a long one up.
    for (int k = 0; k < 6; ++k) b.FillRect(8 + k, 15 + k, 3, 3, 0xFFFFC060);
    for (int k = 0; k < 11; ++k) b.FillRect(13 + k, 20 - k, 3, 3, 0xFFFFC060);
  }
  canvas.Draw(b, r.left, r.top);
}

bool PaintPageNumbers(Canvas& canvas, Fonts& fonts, std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 20, true, false, error);
  if (face == nullptr) return false;
  static const char* const kNumbers[saveload_sheet::kPages] = {"1", "2", "3", "4", "5"};
  for (int i = 0; i < saveload_sheet::kPages; ++i) {
    const SheetRect r = saveload_sheet::PageNumber(i).rect;
    canvas.FillRoundRect(r.left + 2, r.top + 2, 28, 28, 6, 0x50FFFFFF);
    canvas.StrokeRoundRect(r.left + 2, r.top + 2, 28, 28, 6, 1.5, 0xFFFFFFFF);
    if (!DrawText(canvas, *face, kNumbers[i], r.left + 16, r.top + 23, 0xFFFFFFFF, Align::Center,
                  error)) {
      return false;
    }
  }
  return true;
}

bool PaintAskOverwrite(Canvas& canvas, Fonts& fonts, std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 20, false, false, error);
  if (face == nullptr) return false;
  const SheetRect& r = saveload_sheet::kAskOverwrite.rect;
  return DrawText(canvas, *face, "上書きセーブしますか？", r.left + r.Width() / 2, r.top + 23,
                  0xFFFFFFFF, Align::Center, error);
}

}  // namespace

bool DrawScreenTexts(Canvas& canvas, Fonts& fonts, const char* heading, const char* hint,
                     int pageLabelX, int pageLabelY, std::string* error) {
  const text::FontFace* big = fonts.Get(kFace, 40, true, false, error);
  const text::FontFace* small = fonts.Get(kFace, 16, false, false, error);
  if (big == nullptr || small == nullptr) return false;
  return DrawText(canvas, *big, heading, 54, 78, 0x80000000, Align::Left, error) &&
         DrawText(canvas, *big, heading, 52, 76, 0xFFFFFFFF, Align::Left, error) &&
         DrawText(canvas, *small, hint, 748, 106, 0xFFF0F0F0, Align::Right, error) &&
         DrawText(canvas, *small, "ページ", pageLabelX, pageLabelY, 0xFFF0F0F0, Align::Left, error);
}

void AddSaveLoadRecipes(std::vector<PictureRecipe>* out) {
  using namespace saveload_sheet;
  out->push_back(
      {Target::System, kSaveBackgroundName, kBackgroundWidth, kBackgroundHeight, false, DrawSave});
  out->push_back(
      {Target::System, kLoadBackgroundName, kBackgroundWidth, kBackgroundHeight, false, DrawLoad});
}

bool PaintSaveLoadCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error) {
  using namespace saveload_sheet;
  if (sheet == kAskOverwrite.sheet && !PaintAskOverwrite(canvas, fonts, error)) return false;
  if (sheet != SHEET_SYSTEX3) return true;
  PaintCellFrame(canvas);
  PaintCheck(canvas, kCheckOff.rect, false);
  PaintCheck(canvas, kCheckOn.rect, true);
  return PaintPageNumbers(canvas, fonts, error);
}
