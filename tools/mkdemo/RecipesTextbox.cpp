// The message window's pictures: the window cut into strips by the same
// rectangles the engine draws it from, the name plate, and the click marker
// frames in the glyph table.
#include <cmath>

#include "Recipes.h"
#include "resources/SheetLayout.h"

namespace {

using namespace textbox_sheet;

Canvas WindowPicture() {
  Canvas window(kWindowWidth, kWindowHeight);
  window.FillRoundRect(6, 4, kWindowWidth - 12, kWindowHeight - 8, 14,
                       Paint::Vertical(0xF0183058, 0xF00A1830));
  window.StrokeRoundRect(6, 4, kWindowWidth - 12, kWindowHeight - 8, 14, 2, 0xFFB8D0F0);
  window.StrokeRoundRect(10, 8, kWindowWidth - 20, kWindowHeight - 16, 11, 1, 0x8090A8D0);
  return window;
}

// Copies the window strip that starts at window x `from` to the top or
// bottom half of a picture.
void PutStrip(Canvas& canvas, const Canvas& window, int from, bool bottom) {
  Canvas strip(kSheetSize, kWindowHeight);
  strip.Draw(window, -from, 0);
  canvas.Draw(strip, 0, bottom ? 128 : 0);
}

bool DrawBg1(Canvas& canvas, Fonts&, std::string*) {
  const Canvas window = WindowPicture();
  PutStrip(canvas, window, 0, false);
  PutStrip(canvas, window, 256, true);
  return true;
}

bool DrawBg2(Canvas& canvas, Fonts&, std::string*) {
  const Canvas window = WindowPicture();
  PutStrip(canvas, window, 512, false);
  Canvas column(32, kWindowHeight);
  column.Draw(window, -768, 0);
  canvas.Draw(column, 0, 128);
  const SheetRect& p = kNamePlate;
  canvas.FillRoundRect(p.left + 2, p.top + 4, p.Width() - 4, p.Height() - 6, 10,
                       Paint::Vertical(0xF0305890, 0xF0183058));
  canvas.StrokeRoundRect(p.left + 2, p.top + 4, p.Width() - 4, p.Height() - 6, 10, 2, 0xFFB8D0F0);
  return true;
}

// A small white diamond that bobs and glows through the 14 frames.
bool DrawTable1(Canvas& canvas, Fonts&, std::string*) {
  constexpr double kPi = 3.14159265358979323846;
  for (int f = 0; f < kMarkerFrames; ++f) {
    const SheetRect r = MarkerFrame(f);
    const double phase = 2.0 * kPi * f / kMarkerFrames;
    const double cy = r.top + 16 + 4.0 * std::sin(phase);
    const int glow = 80 + static_cast<int>(60.0 * (1.0 + std::cos(phase)));
    canvas.FillCircle(r.left + 16, cy, 8, static_cast<uint32_t>(glow) << 24 | 0xFFE8A0u);
    canvas.FillCircle(r.left + 16, cy, 4.5, 0xFFFFFFFF);
  }
  return true;
}

}  // namespace

void AddTextboxRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, kBgNames[0], kSheetSize, kSheetSize, true, DrawBg1});
  out->push_back({Target::System, kBgNames[1], kSheetSize, kSheetSize, true, DrawBg2});
  out->push_back({Target::System, kTableName, kSheetSize, kSheetSize, true, DrawTable1});
}
