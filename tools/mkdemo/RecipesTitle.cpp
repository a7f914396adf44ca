// The title screen: its picture, the seven menu entries and the menu
// picture that the return to the title keeps ready.
//
// The engine uploads system pictures without alpha and tints them by vertex
// colour, so an entry is an opaque 256 x 48 block: white on black, so that
// the tint colours the label and the marker while black stays black. The
// title picture keeps the menu's place dark for the same reason.
#include "CanvasText.h"
#include "Recipes.h"

namespace {

const char* const kFace = "ＭＳ ゴシック";

// Where the engine draws the entries: x 32, y 224 + 36i, each 256 x 48.
constexpr int kMenuLeft = 32, kMenuTop = 224, kMenuWidth = 256, kMenuHeight = 6 * 36 + 48;

// Dawn over the harbour, the demo's first place, with the game's name.
bool DrawTitle(Canvas& canvas, Fonts& fonts, std::string* error) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(0xFF0C1030, 0xFFE89A6A));
  // Stars, but none under the menu's translucent panel, where one would
  // show as a stray grey dot.
  for (int k = 0; k < 48; ++k) {
    const int x = (k * 151 + 37) % 800, y = (k * 67 + 11) % 260;
    if (x >= kMenuLeft - 14 && x < kMenuLeft + kMenuWidth + 14 && y >= kMenuTop - 14) continue;
    canvas.FillCircle(x, y, 1.0 + (k % 3) * 0.5, 0xC0FFFFF0);
  }
  // The rising sun behind the sea, its glow in widening rings.
  for (int ring = 12; ring >= 1; --ring) canvas.FillCircle(560, 420, 60 + ring * 9, 0x10FFD8A0);
  canvas.FillCircle(560, 420, 60, 0xFFFFE6B8);
  canvas.FillRect(0, 420, 800, 180, Paint::Vertical(0xFF35406A, 0xFF0A1024));
  for (int k = 0; k < 10; ++k) {
    canvas.FillRect(470 + k * 4, 432 + k * 15, 180 - k * 8, 3, 0x90FFD8A0);
  }
  // The lighthouse on its rock at the right.
  canvas.FillCircle(740, 640, 150, 0xFF141A24);
  canvas.FillRect(716, 340, 36, 160, Paint::Horizontal(0xFFE8E4DC, 0xFF9C988E));
  for (int k = 0; k < 3; ++k) canvas.FillRect(716, 364 + k * 44, 36, 14, 0xFFB83030);
  canvas.FillRect(710, 318, 48, 22, 0xFF2A2A32);
  canvas.FillCircle(734, 329, 8, 0xFFFFF0A0);

  // The menu's place: black like the entries, with a thin frame around it.
  canvas.FillRoundRect(kMenuLeft - 10, kMenuTop - 10, kMenuWidth + 20, kMenuHeight + 20, 10,
                       0xB0000000);
  canvas.StrokeRoundRect(kMenuLeft - 10, kMenuTop - 10, kMenuWidth + 20, kMenuHeight + 20, 10, 1.5,
                         0x80FFE0B0);
  canvas.FillRect(kMenuLeft, kMenuTop, kMenuWidth, kMenuHeight, 0xFF000000);

  const text::FontFace* big = fonts.Get(kFace, 64, true, false, error);
  const text::FontFace* small = fonts.Get(kFace, 24, false, false, error);
  if (big == nullptr || small == nullptr) return false;
  // A soft shadow under the name, then the name itself.
  const text::FontFace* hint = fonts.Get(kFace, 16, false, false, error);
  if (hint == nullptr) return false;
  // Movie mode has no entry of its own: the key that opens it, under the menu.
  return DrawText(canvas, *big, "ゾナー・デモ", 403, 133, 0xA0000010, Align::Center, error) &&
         DrawText(canvas, *big, "ゾナー・デモ", 400, 130, 0xFFFFF4E0, Align::Center, error) &&
         DrawText(canvas, *small, "― 夜明けの港 ―", 400, 176, 0xFFFFE0B8, Align::Center, error) &&
         DrawText(canvas, *hint, "F5：ムービーモード", kMenuLeft, kMenuTop + kMenuHeight + 40,
                  0xFFE8ECF4, Align::Left, error);
}

// Entry i: a round marker at (16, 16) and the label, both in the top 32
// rows, which are the part the engine takes clicks in. Entry 1 opens the
// special scenario (CONFIG\TITLEMENU.TXT) and is named after it.
template <int kEntry>
bool DrawEntry(Canvas& canvas, Fonts& fonts, std::string* error) {
  static const char* const kLabels[7] = {"はじめから",   "番外編　祭りの前夜", "ＣＧモード",
                                         "思い出モード", "サウンドモード",     "設定",
                                         "終了"};
  canvas.FillRect(0, 0, 256, 48, 0xFF000000);
  canvas.FillCircle(16, 16, 6, 0xFFFFFFFF);
  canvas.FillRect(32, 29, 200, 1, 0x60FFFFFF);
  const text::FontFace* face = fonts.Get(kFace, 22, true, false, error);
  if (face == nullptr) return false;
  return DrawText(canvas, *face, kLabels[kEntry], 34, 24, 0xFFFFFFFF, Align::Left, error);
}

// A small menu plate; the return to the title loads it, nothing shows it.
bool DrawMenu(Canvas& canvas, Fonts& fonts, std::string* error) {
  canvas.FillRoundRect(2, 2, 124, 60, 12, Paint::Vertical(0xF05A6478, 0xF02C3240));
  canvas.StrokeRoundRect(2, 2, 124, 60, 12, 1.5, 0xFF9AA4B8);
  const text::FontFace* face = fonts.Get(kFace, 20, true, false, error);
  if (face == nullptr) return false;
  return DrawText(canvas, *face, "メニュー", 64, 40, 0xFFE8ECF4, Align::Center, error);
}

}  // namespace

void AddTitleRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::System, "SYSTEM\\TITLE\\title.png", 800, 600, false, DrawTitle});
  out->push_back({Target::System, "SYSTEM\\TITLE\\0.png", 256, 48, false, DrawEntry<0>});
  out->push_back({Target::System, "SYSTEM\\TITLE\\1.png", 256, 48, false, DrawEntry<1>});
  out->push_back({Target::System, "SYSTEM\\TITLE\\2.png", 256, 48, false, DrawEntry<2>});
  out->push_back({Target::System, "SYSTEM\\TITLE\\3.png", 256, 48, false, DrawEntry<3>});
  out->push_back({Target::System, "SYSTEM\\TITLE\\4.png", 256, 48, false, DrawEntry<4>});
  out->push_back({Target::System, "SYSTEM\\TITLE\\5.png", 256, 48, false, DrawEntry<5>});
  out->push_back({Target::System, "SYSTEM\\TITLE\\6.png", 256, 48, false, DrawEntry<6>});
  out->push_back({Target::System, "SYSTEM\\menu.png", 128, 64, true, DrawMenu});
}
