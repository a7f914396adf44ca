// The story's characters: 512 x 600 pictures with a transparent ground in
// chr.pkd, each in two expressions ("_1" calm, "_2" smiling).
#include "Recipes.h"

namespace {

struct Look {
  uint32_t hair, hairDark, clothes, clothesDark, eyes;
  bool longHair;
};

constexpr Look kMinato = {0xFF2A3A6A, 0xFF18203E, 0xFF3E7AC8, 0xFF224A84, 0xFF2A4A9A, true};
constexpr Look kRin = {0xFFB86A2A, 0xFF7A4218, 0xFFD85A5A, 0xFF96343A, 0xFF6A3A18, false};
constexpr Look kKai = {0xFF3A3A3A, 0xFF1A1A1A, 0xFF4E8A56, 0xFF2C5A34, 0xFF3A2A1A, false};

void DrawFigure(Canvas& canvas, const Look& look, bool smiling) {
  const uint32_t skin = 0xFFF6DCC4;
  if (look.longHair)
    canvas.FillRoundRect(166, 120, 180, 300, 60, Paint::Vertical(look.hair, look.hairDark));
  // Body and shoulders, then the neck and the head.
  canvas.FillRoundRect(116, 330, 280, 290, 90, Paint::Vertical(look.clothes, look.clothesDark));
  canvas.FillRect(232, 280, 48, 70, skin);
  canvas.FillCircle(256, 210, 92, skin);
  // Hair over the head's top.
  canvas.FillCircle(256, 170, 96, Paint::Vertical(look.hair, look.hairDark));
  canvas.FillCircle(256, 222, 84, skin);
  canvas.FillRoundRect(170, 128, 172, 60, 28, Paint::Vertical(look.hair, look.hairDark));
  // Eyes: open ovals when calm, arcs when smiling.
  for (int side = -1; side <= 1; side += 2) {
    const int ex = 256 + side * 34;
    if (smiling) {
      canvas.FillRoundRect(ex - 16, 222, 32, 7, 3, look.eyes);
    } else {
      canvas.FillCircle(ex, 226, 13, 0xFFFFFFFF);
      canvas.FillCircle(ex, 228, 9, look.eyes);
      canvas.FillCircle(ex + 3, 224, 3, 0xFFFFFFFF);
    }
    canvas.FillCircle(ex + side * 8, 256, 10, 0x40F07080);  // cheeks
  }
  // Mouth: a short line when calm, an open smile otherwise.
  if (smiling) {
    canvas.FillRoundRect(236, 262, 40, 18, 9, 0xFFC04050);
    canvas.FillRect(236, 262, 40, 6, skin);
  } else {
    canvas.FillRoundRect(244, 268, 24, 5, 2, 0xFFB05050);
  }
}

template <const Look& look, bool smiling>
bool DrawCharacter(Canvas& canvas, Fonts&, std::string*) {
  DrawFigure(canvas, look, smiling);
  return true;
}

}  // namespace

void AddCharacterRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::Chr, "CHR\\minato_1.png", 512, 600, true, DrawCharacter<kMinato, false>});
  out->push_back({Target::Chr, "CHR\\minato_2.png", 512, 600, true, DrawCharacter<kMinato, true>});
  out->push_back({Target::Chr, "CHR\\rin_1.png", 512, 600, true, DrawCharacter<kRin, false>});
  out->push_back({Target::Chr, "CHR\\rin_2.png", 512, 600, true, DrawCharacter<kRin, true>});
  out->push_back({Target::Chr, "CHR\\kai_1.png", 512, 600, true, DrawCharacter<kKai, false>});
  out->push_back({Target::Chr, "CHR\\kai_2.png", 512, 600, true, DrawCharacter<kKai, true>});
}
