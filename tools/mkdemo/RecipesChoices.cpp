// The choices' pictures: the timed choice's panel, and the cells the
// choices take from the system sheets (bar corners, countdown segments).
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/SheetLayout.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// Draws `cell` (painted in its own small canvas, so nothing spills into the
// neighbouring cells) at the rectangle's corner.
void PutCell(Canvas& canvas, const Canvas& cell, const SheetRect& r) {
  canvas.Draw(cell, r.left, r.top);
}

void PaintCorners(Canvas& canvas) {
  using namespace choice_sheet;
  // The top-left corner of a bar; the engine turns it for the others.
  Canvas fill(kFillCorner.rect.Width(), kFillCorner.rect.Height());
  fill.FillCircle(8.0, 8.0, 8.0, 0xFFFFFFFF);
  PutCell(canvas, fill, kFillCorner.rect);
  Canvas frame(kFrameCorner.rect.Width(), kFrameCorner.rect.Height());
  frame.StrokeCircle(8.0, 8.0, 6.5, 3.0, 0xFFFFFFFF);
  PutCell(canvas, frame, kFrameCorner.rect);
}

void PaintSegments(Canvas& canvas) {
  using namespace choice_sheet;
  // Spent: a dark block the segment colour barely tints. Left: a bright
  // block that glows when added.
  Canvas spent(16, 16);
  spent.FillRoundRect(1, 1, 14, 14, 3.0, 0xFF383838);
  spent.StrokeRoundRect(1, 1, 14, 14, 3.0, 1.0, 0xFF707070);
  PutCell(canvas, spent, kSegmentSpent.rect);
  Canvas left(16, 16);
  left.FillRoundRect(1, 1, 14, 14, 3.0, Paint::Vertical(0xFFFFFFFF, 0xFFB0B0B0));
  PutCell(canvas, left, kSegmentLeft.rect);
}

bool DrawBattlePanel(Canvas& canvas, Fonts& fonts, std::string* error) {
  using namespace choice_sheet;
  const int w = kBattlePanelWidth, h = kBattlePanelHeight;
  canvas.FillRect(0, 0, w, h, Paint::Vertical(0xFF1A2238, 0xFF0C1020));
  canvas.StrokeRect(2, 2, w - 4, h - 4, 2.0, 0xFFB08A40);
  // The four rows lie at 48 + 32 i inside the panel, from x 16 to 686.
  for (int i = 0; i < 4; ++i) {
    canvas.FillRect(16, 48 + 32 * i, 670, 28, 0xFF202C48);
  }
  // The countdown runs from x 138 to 454 at y 19.
  canvas.FillRect(134, 15, 324, 24, 0xFF080A12);
  const text::FontFace* face = fonts.Get(kFace, 16, true, false, error);
  if (face == nullptr) return false;
  return DrawText(canvas, *face, "残り時間", 70, 33, 0xFFE8D8A0, Align::Center, error);
}

}  // namespace

void PaintChoiceCells(Canvas& canvas, SystemSheet sheet) {
  if (sheet == choice_sheet::kFillCorner.sheet) PaintCorners(canvas);
  if (sheet == choice_sheet::kSegmentSpent.sheet) PaintSegments(canvas);
}

void AddChoiceRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, choice_sheet::kBattlePanelName, choice_sheet::kBattlePanelWidth,
                  choice_sheet::kBattlePanelHeight, false, DrawBattlePanel});
}
