// Movie mode: its sheet of bar buttons and background pieces, and its title
// picture.
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/MovieModeSheet.h"

namespace {

using namespace moviemode_sheet;

const char* const kFace = "ＭＳ ゴシック";

// A triangle pointing right (or left) inside (x, y, w, h), row by row.
void Triangle(Canvas& canvas, int x, int y, int w, int h, bool right, uint32_t argb) {
  for (int row = 0; row < h; ++row) {
    const int half = h / 2;
    const int d = row < half ? row : h - 1 - row;
    const int len = w * (2 * d + 1) / h;
    canvas.FillRect(right ? x : x + w - len, y + row, len, 1, argb);
  }
}

// One button of the bar: a rounded key, lit warm when the cursor is on it,
// with its symbol: 0 previous, 1 play, 2 stop, 3 next.
void Button(Canvas& canvas, const SheetRect& r, int kind, bool lit) {
  const int x = r.left + 2, y = r.top + 4, w = r.Width() - 4, h = r.Height() - 8;
  canvas.FillRoundRect(
      x, y, w, h, 6,
      lit ? Paint::Vertical(0xFFFFE9A8, 0xFFE09A2C) : Paint::Vertical(0xFF5A6478, 0xFF2C3240));
  canvas.StrokeRoundRect(x, y, w, h, 6, lit ? 2.0 : 1.5, lit ? 0xFFFFFFFF : 0xFF9AA4B8);
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  const int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
  switch (kind) {
    case 0:
      canvas.FillRect(cx - 9, cy - 10, 3, 20, ink);
      Triangle(canvas, cx - 6, cy - 10, 14, 20, false, ink);
      break;
    case 1: Triangle(canvas, cx - 9, cy - 14, 22, 28, true, ink); break;
    case 2: canvas.FillRect(cx - 11, cy - 11, 22, 22, ink); break;
    default:
      Triangle(canvas, cx - 8, cy - 10, 14, 20, true, ink);
      canvas.FillRect(cx + 6, cy - 10, 3, 20, ink);
      break;
  }
}

bool DrawSheet(Canvas& canvas, Fonts&, std::string*) {
  for (int i = 0; i < kBarButtons; ++i) {
    Button(canvas, kBar[i], i, false);
    Button(canvas, kBarLit[i], i, true);
  }
  // Two dark blues that alternate like a quiet cinema wall, and the film
  // edge with its sprocket holes for the top and bottom rows.
  const uint32_t plain[2] = {0xFF141826, 0xFF191E2E};
  for (int k = 0; k < 2; ++k) {
    const SheetRect& r = kBackPlain[k];
    canvas.FillRect(r.left, r.top, kPiece, kPiece, plain[k]);
    canvas.FillCircle(r.left + 16, r.top + 16, 1.5, 0x40A0A0FF);
  }
  canvas.FillRect(kBackEdge.left, kBackEdge.top, kPiece, kPiece, 0xFF08080C);
  canvas.FillRoundRect(kBackEdge.left + 8, kBackEdge.top + 10, 16, 12, 3, 0xFF5A5E6E);
  return true;
}

// "ムービーモード" on a dark plaque, opaque as every system picture is.
bool DrawTitlePicture(Canvas& canvas, Fonts& fonts, std::string* error) {
  canvas.FillRect(0, 0, kTitleWidth, kTitleHeight, Paint::Vertical(0xFF262C44, 0xFF10141F));
  canvas.StrokeRect(1, 1, kTitleWidth - 2, kTitleHeight - 2, 2, 0xFFA0A0FF);
  const text::FontFace* face = fonts.Get(kFace, 28, true, false, error);
  if (face == nullptr) return false;
  return DrawText(canvas, *face, "ムービーモード", 16, 35, 0xFFE8ECF4, Align::Left, error);
}

}  // namespace

void AddMovieModeRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, kSheetName, kSheetSize, kSheetSize, true, DrawSheet});
  out->push_back({Target::System, kTitleName, kTitleWidth, kTitleHeight, false, DrawTitlePicture});
}
