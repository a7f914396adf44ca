// The galleries: their backgrounds, the placeholder of a thumbnail not yet
// released, and the thumbnails, each the story's own picture scaled down.
#include <cstring>

#include "CanvasText.h"
#include "Recipes.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// The sources are 800 x 600 pictures, the same 4:3 shape, so one whole factor serves both
// directions. The thumbnail recipes at the end of the file repeat 160 and 120 as plain numbers and
// must change along with these.
constexpr int kThumbWidth = 160, kThumbHeight = 120;

// The pictures behind the thumbnails: the CG gallery's are the first CG of
// each line of CONFIG\CGMODE.TXT, the memories' the place of each memory.
const char* const kCgSources[] = {
    "BG\\demo_sky.png",
    "BG\\demo_harbour.png",
    "BG\\demo_lighthouse.png",
    "BG\\demo_classroom.png",
    "STAGEDATA\\BG\\harbour_evening.png",
    "STAGEDATA\\BG\\lighthouse_dusk.png",
    "STAGEDATA\\BG\\lighthouse_night.png",
    "STAGEDATA\\BG\\lighthouse_dawn.png",
    "STAGEDATA\\BG\\festival_dusk.png",
    "STAGEDATA\\BG\\festival_night.png",
    "STAGEDATA\\BG\\festival_finale.png",
};
// The position sets the file number: entry 0 becomes OMOIDEMODE\01.png. The first two entries name
// the same picture, so thumbnails 01 and 02 share one source.
const char* const kMemorySources[] = {
    "BG\\demo_dawn.png",
    "BG\\demo_dawn.png",
    "BG\\demo_lighthouse.png",
    "STAGEDATA\\BG\\harbour_night.png",
    "STAGEDATA\\BG\\festival_finale.png",
    "BG\\demo_harbour.png",
};

// Draws the recipe named `source` at its size and averages it down, 5 x 5
// pixels into one, to 160 x 120.
bool DrawScaled(Canvas& canvas, Fonts& fonts, const char* source, std::string* error) {
  // The source is found by its exact recipe name, case and backslashes included, and is drawn
  // afresh for each thumbnail, so no picture has to be written before another.
  for (const PictureRecipe& recipe : AllPictureRecipes()) {
    if (std::strcmp(recipe.name, source) != 0) continue;
    Canvas full(recipe.width, recipe.height, 0xFF000000);
    // A source that can't be drawn fails its thumbnail too, with the error text left to the
    // source's own draw function.
    if (!recipe.draw(full, fonts, error)) return false;
    // Whole-number division: 800 / 160 and 600 / 120 both give 5. A source must be at least 160 x
    // 120, or a factor becomes 0 and so does the divisor n; a remainder would cut off the right or
    // bottom edge.
    const int sx = recipe.width / kThumbWidth, sy = recipe.height / kThumbHeight;
    for (int y = 0; y < kThumbHeight; ++y) {
      for (int x = 0; x < kThumbWidth; ++x) {
        // Red, green and blue are summed apart; 25 pixels of 255 make 6375, far within 32 bits.
        uint32_t sum[3] = {0, 0, 0};
        for (int j = 0; j < sy; ++j) {
          for (int i = 0; i < sx; ++i) {
            // The blocks tile the source without overlap: x 159 with i 4 reads column 799, y 119
            // with j 4 reads row 599.
            const uint32_t p = full.At(x * sx + i, y * sy + j);
            sum[0] += (p >> 16) & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += p & 0xFF;
          }
        }
        const uint32_t n = static_cast<uint32_t>(sx * sy);
        // The averages round down, so a sum of 6374 gives 254. The source's alpha is ignored and
        // the result is written fully opaque.
        canvas.Blend(x, y, 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n));
      }
    }
    // Drawn after the scaling, so the border stays one pixel wide instead of being averaged away.
    canvas.StrokeRect(0, 0, kThumbWidth, kThumbHeight, 1, 0x60FFFFFF);
    return true;
  }
  *error = std::string("no picture ") + source + " to scale";
  // Reached only when no recipe has the name, so a misspelt source shows up when the thumbnail is
  // drawn, not when the tool is built.
  return false;
}

// A recipe's draw function gets no index, so the template argument carries it and each thumbnail
// has a function of its own.
template <int N>
bool DrawCgThumb(Canvas& canvas, Fonts& fonts, std::string* error) {
  return DrawScaled(canvas, fonts, kCgSources[N], error);
}

template <int N>
bool DrawMemoryThumb(Canvas& canvas, Fonts& fonts, std::string* error) {
  return DrawScaled(canvas, fonts, kMemorySources[N], error);
}

// A dim card with a lock-like ring and a question mark.
bool DrawPlaceholder(Canvas& canvas, Fonts& fonts, std::string* error) {
  canvas.FillRect(0, 0, kThumbWidth, kThumbHeight, Paint::Vertical(0xFF34384A, 0xFF1C1E28));
  // The faint lines lie 15 pixels apart, from y 7 to y 112.
  for (int k = 0; k < 8; ++k) canvas.FillRect(0, 15 * k + 7, kThumbWidth, 1, 0x18FFFFFF);
  canvas.StrokeRect(0, 0, kThumbWidth, kThumbHeight, 2, 0xFF6A7090);
  canvas.StrokeCircle(80, 60, 30, 3, 0xFF8890B0);
  const text::FontFace* face = fonts.Get(kFace, 36, true, false, error);
  if (face == nullptr) return false;
  return DrawText(canvas, *face, "？", 80, 73, 0xFFB8C0E0, Align::Center, error);
}

// A screen in one hue with its heading; the cells' places are left calm.
bool DrawScreen(Canvas& canvas, Fonts& fonts, uint32_t top, uint32_t bottom, uint32_t accent,
                const char* heading, const char* hint, std::string* error) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(top, bottom));
  // The dots run from x 40 to 771 and from y 92 to 120; the accent line comes after them and
  // crosses the lowest.
  for (int k = 0; k < 18; ++k) {
    canvas.FillCircle(40 + k * 43, 92 + (k % 5) * 7, 1.5 + (k % 3), 0x28FFFFFF);
  }
  canvas.FillRect(40, 118, 720, 2, accent);
  canvas.FillRoundRect(592, 500, 128, 56, 10, 0x30000000);
  // Shared with the save and load screens, which fix the places of heading and hint; only the page
  // label's position is chosen here.
  return DrawScreenTexts(canvas, fonts, heading, hint, 560, 534, error);
}

bool DrawCgScreen(Canvas& canvas, Fonts& fonts, std::string* error) {
  return DrawScreen(canvas, fonts, 0xFF20344A, 0xFF0A121C, 0xFF9AD0FF, "ＣＧモード",
                    "見た絵をもう一度", error);
}

bool DrawMemoryScreen(Canvas& canvas, Fonts& fonts, std::string* error) {
  return DrawScreen(canvas, fonts, 0xFF44301C, 0xFF160E08, 0xFFFFD08A, "思い出モード",
                    "あの場面をもう一度", error);
}

}  // namespace

void AddGalleryRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, "CONFIG\\CGMODE.png", 800, 600, false, DrawCgScreen});
  out->push_back({Target::System, "CONFIG\\OMOIDEMODE.png", 800, 600, false, DrawMemoryScreen});
  out->push_back({Target::System, "CONFIG\\no_release.png", kThumbWidth, kThumbHeight, false,
                  DrawPlaceholder});
  // Adding a source breaks the build here until the count is changed, a reminder to add its recipe
  // below. Only the number is checked, not the order.
  static_assert(sizeof kCgSources / sizeof kCgSources[0] == 11);
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\01.png", 160, 120, false, DrawCgThumb<0>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\02.png", 160, 120, false, DrawCgThumb<1>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\03.png", 160, 120, false, DrawCgThumb<2>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\04.png", 160, 120, false, DrawCgThumb<3>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\05.png", 160, 120, false, DrawCgThumb<4>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\06.png", 160, 120, false, DrawCgThumb<5>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\07.png", 160, 120, false, DrawCgThumb<6>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\08.png", 160, 120, false, DrawCgThumb<7>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\09.png", 160, 120, false, DrawCgThumb<8>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\10.png", 160, 120, false, DrawCgThumb<9>});
  out->push_back({Target::Thumb, "THUMB\\CGMODE\\11.png", 160, 120, false, DrawCgThumb<10>});
  static_assert(sizeof kMemorySources / sizeof kMemorySources[0] == 6);
  out->push_back({Target::Thumb, "THUMB\\OMOIDEMODE\\01.png", 160, 120, false, DrawMemoryThumb<0>});
  out->push_back({Target::Thumb, "THUMB\\OMOIDEMODE\\02.png", 160, 120, false, DrawMemoryThumb<1>});
  out->push_back({Target::Thumb, "THUMB\\OMOIDEMODE\\03.png", 160, 120, false, DrawMemoryThumb<2>});
  out->push_back({Target::Thumb, "THUMB\\OMOIDEMODE\\04.png", 160, 120, false, DrawMemoryThumb<3>});
  out->push_back({Target::Thumb, "THUMB\\OMOIDEMODE\\05.png", 160, 120, false, DrawMemoryThumb<4>});
  out->push_back({Target::Thumb, "THUMB\\OMOIDEMODE\\06.png", 160, 120, false, DrawMemoryThumb<5>});
}
