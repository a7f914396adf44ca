// The title picture's menu panel: the translucent margin round the black
// menu place shows only the sky's gradient through it, with nothing drawn
// under it that would show as a stray dot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "mkdemo/Canvas.h"
#include "mkdemo/Fonts.h"
#include "mkdemo/Recipes.h"

namespace {

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

TEST(TitleArt, TheMenuPanelsMarginIsTheSkyAloneInEveryRow) {
  Fonts fonts;
  std::string error;
  Canvas canvas(800, 600);
  bool drawn = false;
  for (const PictureRecipe& r : AllPictureRecipes()) {
    if (std::strcmp(r.name, "SYSTEM\\TITLE\\title.png") != 0) continue;
    canvas = Canvas(r.width, r.height, 0xFF000000);
    drawn = r.draw(canvas, fonts, &error);
  }
  ASSERT_TRUE(drawn) << error;

  // The panel spans x 22..297, y 214..497 with its frame inside; the menu's
  // black place x 32..287, y 224..487. The sky behind is a vertical
  // gradient, so each row of the margin is one colour.
  struct Band {
    int left, right, top, bottom;
  };
  for (const Band& band : {Band{34, 286, 216, 224}, Band{34, 286, 488, 496}, Band{25, 32, 226, 486},
                           Band{288, 295, 226, 486}}) {
    for (int y = band.top; y < band.bottom; ++y) {
      const uint32_t first = canvas.At(band.left, y);
      for (int x = band.left; x < band.right; ++x) {
        ASSERT_TRUE(Near(canvas.At(x, y), first, 1)) << "(" << x << ", " << y << ") " << std::hex
                                                     << canvas.At(x, y) << " in a row of " << first;
      }
    }
  }
}

}  // namespace
