// The end cards of the story's two endings: 800 x 600 pictures in bg.pkd
// that hold the screen while the story returns to the title.
#include "CanvasText.h"
#include "Recipes.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// The card's words over a calm sky of the ending's colours.
bool DrawCard(Canvas& canvas, Fonts& fonts, uint32_t top, uint32_t bottom, const char* name,
              std::string* error) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(top, bottom));
  canvas.FillRect(0, 440, 800, 160, Paint::Vertical(0x40000000, 0xA0000000));
  canvas.FillRect(200, 300, 400, 1, 0x80FFF4E0);
  const text::FontFace* big = fonts.Get(kFace, 56, true, false, error);
  const text::FontFace* small = fonts.Get(kFace, 24, false, false, error);
  if (big == nullptr || small == nullptr) return false;
  return DrawText(canvas, *small, name, 400, 270, 0xFFFFF4E0, Align::Center, error) &&
         DrawText(canvas, *big, "おわり", 403, 383, 0xA0000010, Align::Center, error) &&
         DrawText(canvas, *big, "おわり", 400, 380, 0xFFFFF4E0, Align::Center, error) &&
         DrawText(canvas, *small, "遊んでくれて、ありがとう。", 400, 520, 0xFFE8ECF4, Align::Center,
                  error);
}

// After the festival, with Minato's trust won: the lighthouse's promise.
bool DrawPromiseCard(Canvas& canvas, Fonts& fonts, std::string* error) {
  if (!DrawCard(canvas, fonts, 0xFF1A2050, 0xFFE8A070, "― 約束の灯 ―", error)) return false;
  for (int ring = 8; ring >= 1; --ring) canvas.FillCircle(400, 150, 18 + ring * 8, 0x12FFF0A0);
  canvas.FillCircle(400, 150, 18, 0xFFFFF0A0);
  return true;
}

// Every other way home: the quiet walk back along the sea.
bool DrawHomewardCard(Canvas& canvas, Fonts& fonts, std::string* error) {
  if (!DrawCard(canvas, fonts, 0xFF0A1430, 0xFF3A5A7A, "― 潮騒の帰り道 ―", error)) return false;
  for (int k = 0; k < 8; ++k)
    canvas.FillRect(250 + k * 6, 170 + k * 10, 300 - k * 12, 2, 0x60C0D8F0);
  return true;
}

}  // namespace

void AddEndingRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::Bg, "BG\\demo_end_promise.png", 800, 600, false, DrawPromiseCard});
  out->push_back({Target::Bg, "BG\\demo_end_homeward.png", 800, 600, false, DrawHomewardCard});
}
