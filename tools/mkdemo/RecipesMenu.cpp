// The pieces of the script scene's system buttons and of the in-game menu
// on systex2: the menu buttons, the menu icon, the auto and skip buttons.
#include <cmath>

#include "CanvasText.h"
#include "Recipes.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// A 128 x 32 menu button: a bar with its label, warm and bright when lit.
bool DrawMenuButton(Canvas& canvas, Fonts& fonts, const SheetRect& r, const char* label, bool lit,
                    std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 16, true, false, error);
  if (face == nullptr) return false;
  const int x = r.left + 2, y = r.top + 3, w = r.Width() - 4, h = r.Height() - 6;
  if (lit) {
    canvas.FillRoundRect(x, y, w, h, 6, Paint::Vertical(0xF0FFE9A8, 0xF0E09A2C));
    canvas.StrokeRoundRect(x, y, w, h, 6, 2, 0xFFFFFFFF);
  } else {
    canvas.FillRoundRect(x, y, w, h, 6, Paint::Vertical(0xD0405068, 0xD0202838));
    canvas.StrokeRoundRect(x, y, w, h, 6, 1.5, 0xFF8A94A8);
  }
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  return DrawText(canvas, *face, label, r.left + r.Width() / 2, r.top + 22, ink, Align::Center,
                  error);
}

// The 32 x 32 menu icon: a toothed wheel, so that its turning shows.
void DrawIcon(Canvas& canvas, const SheetRect& r, bool lit) {
  const double cx = r.left + r.Width() / 2.0;
  const double cy = r.top + r.Height() / 2.0;
  const uint32_t body = lit ? 0xFFFFD870 : 0xFFC8D0E0;
  for (int k = 0; k < 8; ++k) {
    const double a = k * 3.14159265358979 / 4.0;
    canvas.FillCircle(cx + 11.5 * std::cos(a), cy + 11.5 * std::sin(a), 3.0, body);
  }
  canvas.FillCircle(cx, cy, 11.0, body);
  canvas.FillCircle(cx, cy, 4.5, lit ? 0xFF804000 : 0xFF303848);
  // One marked tooth, so that the angle can be told.
  canvas.FillCircle(cx + 11.5, cy, 2.0, lit ? 0xFFC04000 : 0xFF5A6478);
}

// A 64 x 16 mode button: lit in green while its mode is on.
bool DrawModeButton(Canvas& canvas, Fonts& fonts, const SheetRect& r, const char* label, bool on,
                    std::string* error) {
  const text::FontFace* face = fonts.Get(kFace, 12, true, false, error);
  if (face == nullptr) return false;
  const int x = r.left + 1, y = r.top + 1, w = r.Width() - 2, h = r.Height() - 2;
  if (on) {
    canvas.FillRoundRect(x, y, w, h, h / 2.0, Paint::Vertical(0xFFA8F0A0, 0xFF2C9A3C));
    canvas.StrokeRoundRect(x, y, w, h, h / 2.0, 1, 0xFFFFFFFF);
  } else {
    canvas.FillRoundRect(x, y, w, h, h / 2.0, Paint::Vertical(0xC0505868, 0xC0202430));
    canvas.StrokeRoundRect(x, y, w, h, h / 2.0, 1, 0xFF8A94A8);
  }
  const uint32_t ink = on ? 0xFF103010 : 0xFFD8DCE4;
  return DrawText(canvas, *face, label, r.left + r.Width() / 2, r.top + 12, ink, Align::Center,
                  error);
}

}  // namespace

bool PaintMenuCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error) {
  using namespace menu_sheet;
  if (sheet != SHEET_SYSTEX2) return true;
  const char* const labels[4] = {"セーブ", "ロード", "オプション", "タイトル"};
  for (int i = 0; i < 4; ++i) {
    if (!DrawMenuButton(canvas, fonts, kButtons[i].rect, labels[i], false, error) ||
        !DrawMenuButton(canvas, fonts, kButtonsLit[i].rect, labels[i], true, error)) {
      return false;
    }
  }
  DrawIcon(canvas, kIcon.rect, false);
  DrawIcon(canvas, kIconLit.rect, true);
  return DrawModeButton(canvas, fonts, kAutoOff.rect, "AUTO", false, error) &&
         DrawModeButton(canvas, fonts, kAutoOn.rect, "AUTO", true, error) &&
         DrawModeButton(canvas, fonts, kSkipOff.rect, "SKIP", false, error) &&
         DrawModeButton(canvas, fonts, kSkipOn.rect, "SKIP", true, error);
}
