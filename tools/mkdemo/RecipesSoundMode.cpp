// The sound mode's pictures: its background, and its sheet of the bar's four
// buttons (previous, play, stop, next), plain above and highlighted below.
#include "CanvasText.h"
#include "Recipes.h"
#include "resources/SoundModeSheet.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// A triangle `h` rows high pointing right (or left) with its base at x,
// reaching `depth` pixels from it.
void Triangle(Canvas& canvas, int x, int top, int h, int depth, bool right, uint32_t ink) {
  for (int row = 0; row < h; ++row) {
    const int fromEdge = row < h / 2 ? row : h - 1 - row;
    const int w = 1 + fromEdge * 2 * (depth - 1) / (h - 1);
    canvas.FillRect(right ? x : x - w, top + row, w, 1, ink);
  }
}

// A night sky over a quiet bay, rings of sound rising from a music box on
// the shore; the top third carries the screen's name, the list lies below.
bool DrawBackground(Canvas& canvas, Fonts& fonts, std::string* error) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(0xFF0E1228, 0xFF3A2E52));
  for (int k = 0; k < 60; ++k) {
    const int x = (k * 173 + 29) % 800, y = (k * 89 + 7) % 240;
    canvas.FillCircle(x, y, 0.8 + (k % 3) * 0.4, 0xB0FFFFF0);
  }
  for (int ring = 1; ring <= 6; ++ring) {
    canvas.StrokeCircle(640, 200, 24.0 * ring, 2.0, 0x30FFE0B0);
  }
  canvas.FillRoundRect(620, 190, 40, 24, 4.0, Paint::Vertical(0xFFB07840, 0xFF6A4420));
  canvas.FillRect(0, 460, 800, 140, Paint::Vertical(0xFF20284A, 0xFF0A0E1E));
  for (int k = 0; k < 8; ++k) canvas.FillRect(80 + k * 90, 480 + k * 12, 120, 2, 0x40C8D0FF);

  const text::FontFace* big = fonts.Get(kFace, 48, true, false, error);
  const text::FontFace* small = fonts.Get(kFace, 20, false, false, error);
  if (big == nullptr || small == nullptr) return false;
  return DrawText(canvas, *big, "サウンドモード", 82, 122, 0xA0000010, Align::Left, error) &&
         DrawText(canvas, *big, "サウンドモード", 80, 120, 0xFFFFF4E0, Align::Left, error) &&
         DrawText(canvas, *small, "曲を選んで再生してください", 84, 170, 0xFFE0D8F0, Align::Left,
                  error);
}

// One button: a rounded plate (warm when lit), its symbol and, on the wide
// ones, its label.
bool PaintButton(Canvas& canvas, Fonts& fonts, int button, bool lit, std::string* error) {
  using namespace soundmode_sheet;
  const SheetRect r = lit ? Lit(kButtonRects[button]) : kButtonRects[button];
  Canvas b(r.Width(), r.Height());
  b.FillRoundRect(
      2, 4, r.Width() - 4, r.Height() - 8, 8.0,
      lit ? Paint::Vertical(0xFFFFE9A8, 0xFFE09A2C) : Paint::Vertical(0xFF5A6478, 0xFF2C3240));
  b.StrokeRoundRect(2, 4, r.Width() - 4, r.Height() - 8, 8.0, 1.5, lit ? 0xFFFFFFFF : 0xFF9AA4B8);
  const uint32_t ink = lit ? 0xFF402000 : 0xFFE8ECF4;
  const char* label = nullptr;
  switch (button) {
    case 0:  // previous: two triangles pointing left
      Triangle(b, 17, 25, 15, 9, false, ink);
      Triangle(b, 25, 25, 15, 9, false, ink);
      break;
    case 1:
      Triangle(b, 14, 23, 19, 16, true, ink);
      label = "再生";
      break;
    case 2:
      b.FillRect(14, 24, 16, 16, ink);
      label = "停止";
      break;
    default:  // next: two triangles pointing right
      Triangle(b, 7, 25, 15, 9, true, ink);
      Triangle(b, 15, 25, 15, 9, true, ink);
      break;
  }
  if (label != nullptr) {
    const text::FontFace* face = fonts.Get(kFace, 20, true, false, error);
    if (face == nullptr || !DrawText(b, *face, label, 42, 40, ink, Align::Left, error)) {
      return false;
    }
  }
  canvas.Draw(b, r.left, r.top);
  return true;
}

bool DrawBarSheet(Canvas& canvas, Fonts& fonts, std::string* error) {
  for (int button = 0; button < soundmode_sheet::kButtons; ++button) {
    if (!PaintButton(canvas, fonts, button, false, error) ||
        !PaintButton(canvas, fonts, button, true, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void AddSoundModeRecipes(std::vector<PictureRecipe>* out) {
  using namespace soundmode_sheet;
  out->push_back({Target::System, kBackgroundName, kBackgroundWidth, kBackgroundHeight, false,
                  DrawBackground});
  out->push_back(
      {Target::System, kBarSheetName, kBarSheetWidth, kBarSheetHeight, true, DrawBarSheet});
}
