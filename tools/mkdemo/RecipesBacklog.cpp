// The backlog's cells on systex3: the jump and return buttons, plain and
// lit, the arrow, the scroll track and its thumb.
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/SheetLayout.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// A 16-pixel-high pill with its label, warm and bright when lit.
bool DrawPill(Canvas& canvas, Fonts& fonts, const SheetRect& r, const char* label, bool lit,
              std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 12, true, false, error);
  if (face == nullptr) return false;
  const int x = r.left + 1, y = r.top + 1, w = r.Width() - 2, h = r.Height() - 2;
  if (lit) {
    canvas.FillRoundRect(x, y, w, h, h / 2.0, Paint::Vertical(0xFFFFE9A8, 0xFFE09A2C));
    canvas.StrokeRoundRect(x, y, w, h, h / 2.0, 1, 0xFFFFFFFF);
  } else {
    canvas.FillRoundRect(x, y, w, h, h / 2.0, Paint::Vertical(0xE0505868, 0xE0202430));
    canvas.StrokeRoundRect(x, y, w, h, h / 2.0, 1, 0xFF8A94A8);
  }
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  return DrawText(canvas, *face, label, r.left + r.Width() / 2, r.top + 12, ink, Align::Center,
                  error);
}

// Light pieces: the engine tints them while they are selected.
void PaintArrow(Canvas& canvas, const SheetRect& r) {
  canvas.FillRoundRect(r.left, r.top, 16, 16, 3, 0x90303848);
  for (int row = 0; row < 6; ++row) {
    canvas.FillRect(r.left + 7 - row, r.top + 4 + row, 2 + 2 * row, 1, 0xFFF0F0F0);
  }
}

void PaintThumb(Canvas& canvas, const SheetRect& r) {
  canvas.FillRoundRect(r.left + 2, r.top + 2, 12, 12, 4, Paint::Vertical(0xFFFFFFFF, 0xFFC0C4D0));
  canvas.StrokeRoundRect(r.left + 2, r.top + 2, 12, 12, 4, 1, 0xFF606878);
}

void PaintTrack(Canvas& canvas, const SheetRect& r) {
  canvas.FillRoundRect(r.left + 3, r.top, 10, r.Height(), 5, 0xFFFFFFFF);
}

}  // namespace

bool PaintBacklogCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error) {
  using namespace backlog_sheet;
  if (sheet != SHEET_SYSTEX3) return true;
  PaintArrow(canvas, kArrow.rect);
  PaintThumb(canvas, kThumb.rect);
  PaintTrack(canvas, kTrack.rect);
  return DrawPill(canvas, fonts, kJump.rect, "この場面に戻る", false, error) &&
         DrawPill(canvas, fonts, kJumpLit.rect, "この場面に戻る", true, error) &&
         DrawPill(canvas, fonts, kReturn.rect, "閉じる", false, error) &&
         DrawPill(canvas, fonts, kReturnLit.rect, "閉じる", true, error);
}
