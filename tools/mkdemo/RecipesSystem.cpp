// The system texture sheets, painted piece by piece from the rectangles the
// engine cuts them by.
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/SheetLayout.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// A 128 x 32 answer button: a pill with its label, brighter when lit.
bool DrawButton(Canvas& canvas, Fonts& fonts, const SheetRect& r, const char* label, bool lit,
                std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 18, true, false, error);
  if (face == nullptr) return false;
  // The plate sits 2 pixels inside its cell on every side, so a 128 x 32 cell gives a 124 x 28
  // plate. Half that height, 14, is the corner radius, which turns the short ends into half
  // circles.
  const int x = r.left + 2, y = r.top + 2, w = r.Width() - 4, h = r.Height() - 4;
  if (lit) {
    canvas.FillRoundRect(x, y, w, h, h / 2.0, Paint::Vertical(0xFFFFE9A8, 0xFFE09A2C));
    canvas.StrokeRoundRect(x, y, w, h, h / 2.0, 2, 0xFFFFFFFF);
  } else {
    canvas.FillRoundRect(x, y, w, h, h / 2.0, Paint::Vertical(0xFF5A6478, 0xFF2C3240));
    canvas.StrokeRoundRect(x, y, w, h, h / 2.0, 1.5, 0xFF9AA4B8);
  }
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  // Centred text takes the middle of the cell as its x, 64 pixels from the left for a 128-pixel
  // button.
  return DrawText(canvas, *face, label, r.left + r.Width() / 2, r.top + 23, ink, Align::Center,
                  error);
}

// A question line in white; the engine draws it centred over the panel.
bool DrawQuestion(Canvas& canvas, Fonts& fonts, const SheetRect& r, const char* utf8,
                  std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 20, false, false, error);
  if (face == nullptr) return false;
  return DrawText(canvas, *face, utf8, r.left + r.Width() / 2, r.top + 23, 0xFFFFFFFF,
                  Align::Center, error);
}

bool DrawSystex1(Canvas& canvas, Fonts& fonts, std::string* error) {
  using namespace confirm_sheet;
  // The chain stops at the first piece that fails and returns false. Pieces painted before it stay
  // on the canvas, so the picture is complete only when the result is true.
  return PaintMenuCells(canvas, fonts, SHEET_SYSTEX1, error) &&
         PaintOptionCells(canvas, fonts, SHEET_SYSTEX1, error) &&
         PaintSaveLoadCells(canvas, fonts, SHEET_SYSTEX1, error) &&
         DrawButton(canvas, fonts, kYes.rect, "はい", false, error) &&
         DrawButton(canvas, fonts, kYesLit.rect, "はい", true, error) &&
         DrawButton(canvas, fonts, kNo.rect, "いいえ", false, error) &&
         DrawButton(canvas, fonts, kNoLit.rect, "いいえ", true, error) &&
         DrawQuestion(canvas, fonts, kAskQuit.rect, "本当に終了しますか？", error) &&
         DrawQuestion(canvas, fonts, kAskTitle.rect, "タイトルに戻りますか？", error);
}

bool DrawSystex2(Canvas& canvas, Fonts& fonts, std::string* error) {
  // Stands outside the chain below because it takes neither fonts nor an error text, and no result
  // of it is used.
  PaintChoiceCells(canvas, SHEET_SYSTEX2);
  return PaintMenuCells(canvas, fonts, SHEET_SYSTEX2, error) &&
         PaintOptionCells(canvas, fonts, SHEET_SYSTEX2, error);
}

bool DrawSystex3(Canvas& canvas, Fonts& fonts, std::string* error) {
  return PaintMenuCells(canvas, fonts, SHEET_SYSTEX3, error) &&
         PaintOptionCells(canvas, fonts, SHEET_SYSTEX3, error) &&
         PaintSaveLoadCells(canvas, fonts, SHEET_SYSTEX3, error) &&
         PaintBacklogCells(canvas, fonts, SHEET_SYSTEX3, error);
}

bool DrawDialogBase1(Canvas& canvas, Fonts& fonts, std::string* error) {
  // The dialog's four corners are the quarters of one disc in the panel's
  // colour (0x666666 at alpha 192), so they round off its body seamlessly.
  const SheetRect& first = confirm_sheet::kCorners[0].rect;
  // Taking left and top from corner 0 and right and bottom from corner 3 relies on the order of
  // kCorners: the first must be the upper left quarter and the last the lower right.
  const SheetRect& last = confirm_sheet::kCorners[3].rect;
  Canvas disc(canvas.Width(), canvas.Height());
  // The radius is one corner's width, so the shape is a true disc only while the corners span two
  // widths each way. Corners of 16 pixels, for example, give a 32-pixel square with radius 16.
  disc.FillRoundRect(first.left, first.top, last.right - first.left, last.bottom - first.top,
                     first.Width(), 0xFF666666);
  // The disc is painted opaque on a canvas of the same size, so it lands at the same coordinates
  // here, and the alpha of 192 is applied once to the finished shape.
  canvas.Draw(disc, 0, 0, 192);
  PaintChoiceCells(canvas, SHEET_DIALOG_BASE1);
  return PaintMenuCells(canvas, fonts, SHEET_DIALOG_BASE1, error) &&
         PaintOptionCells(canvas, fonts, SHEET_DIALOG_BASE1, error);
}

}  // namespace

// The sheet constant that picks the name must be the one the painter beside it passes to its cell
// helpers. A mixed pair would store one sheet's cells under another sheet's name.
void AddSystemRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, kSystemSheetNames[SHEET_SYSTEX1], kSheetSize, kSheetSize, true,
                  DrawSystex1});
  out->push_back({Target::System, kSystemSheetNames[SHEET_SYSTEX2], kSheetSize, kSheetSize, true,
                  DrawSystex2});
  out->push_back({Target::System, kSystemSheetNames[SHEET_SYSTEX3], kSheetSize, kSheetSize, true,
                  DrawSystex3});
  out->push_back({Target::System, kSystemSheetNames[SHEET_DIALOG_BASE1], kSheetSize, kSheetSize,
                  true, DrawDialogBase1});
}
