// The action game's small sprites: the marker, the effects sheet, the
// enemies, the explosions, the items, the power pictures and the sparkle.
#include <cstdio>
#include <set>

#include "CanvasText.h"
#include "RecipesCapture.h"

namespace capture_art {

const char* EntryName(const char* format, int number) {
  static std::set<std::string> names;
  char text[96];
  std::snprintf(text, sizeof text, format, number);
  return names.insert(text).first->c_str();
}

const char* EntryName(const char* format, char letter, int number) {
  static std::set<std::string> names;
  char text[96];
  std::snprintf(text, sizeof text, format, letter, number);
  return names.insert(text).first->c_str();
}

void Orb(Canvas& canvas, double cx, double cy, double radius, uint32_t light, uint32_t dark) {
  const int left = static_cast<int>(cx - radius) - 1, top = static_cast<int>(cy - radius) - 1;
  const int side = static_cast<int>(2 * radius) + 3;
  Shade(canvas, left, top, side, side, [&](double x, double y) {
    const double inside = radius - std::hypot(x - cx, y - cy);
    if (inside <= -0.5) return 0u;
    const double t = std::clamp((y - cy + radius) / (2 * radius), 0.0, 1.0);
    uint32_t c = MixColor(light, dark, t);
    const double shine = std::hypot(x - (cx - radius * 0.35), y - (cy - radius * 0.4));
    c = MixColor(c, 0xFFFFFFFF, std::clamp(1 - shine / (radius * 0.45), 0.0, 1.0) * 0.8);
    return Fade(c, Cover(inside));
  });
}

}  // namespace capture_art

namespace {

using namespace capture_art;
using namespace capture_sheet;

// ---- the marker: a diamond core in a glow that swells and shrinks once
// over the twelve frames ----

template <int Frame>
bool DrawMarker(Canvas& c, Fonts&, std::string*) {
  const double pulse = 0.5 + 0.5 * std::sin(2 * kPi * Frame / kMarkerFrames);
  Shade(c, 0, 0, 32, 32, [&](double x, double y) {
    uint32_t out = Glow(x, y, 16, 16, 10 + 6 * pulse, Fade(0xFF60E0FF, 0.6 + 0.4 * pulse));
    const double diamond = 7 - (std::fabs(x - 16) + std::fabs(y - 16)) / std::sqrt(2.0);
    if (diamond > -0.5) {
      const uint32_t core = MixColor(0xFFFFFFFF, 0xFF40C8FF, std::clamp(1 - diamond / 5, 0.0, 1.0));
      out = BlendOver(out, core, static_cast<int>(Cover(diamond) * 255));
    }
    return out;
  });
  return true;
}

// ---- the effects sheet ----

void SysCell(Canvas& c, int row, int cell, auto paint) {
  const int x0 = cell * (kSysSize / kSysCells), y0 = row * (kSysSize / kSysCells);
  Shade(c, x0, y0, 32, 32, [&](double x, double y) { return paint(x - x0, y - y0); });
}

bool DrawSys(Canvas& c, Fonts&, std::string*) {
  // The tracer: a small hot yellow dot.
  SysCell(c, 0, kTracerCell, [](double x, double y) {
    const uint32_t dot = Fade(0xFFFFFFA0, Cover(4 - std::hypot(x - 16, y - 16)));
    return BlendOver(Glow(x, y, 16, 16, 12, 0xC0FFD040), dot);
  });
  // The spark: a thin four-pointed flash.
  SysCell(c, 0, kSparkCell, [](double x, double y) {
    const double star = StarInside(x, y, 16, 16, 4, 14, 2.5, 0);
    return BlendOver(Glow(x, y, 16, 16, 9, 0xA0FF9020), Fade(0xFFFFF0C0, Cover(star)));
  });
  // The boss bullet: a magenta orb with a white heart.
  SysCell(c, 0, kBulletCell, [](double x, double y) {
    const double r = std::hypot(x - 16, y - 16);
    uint32_t out = Glow(x, y, 16, 16, 15, 0xC0FF3090);
    out = BlendOver(out, Fade(0xFFFF60C0, Cover(8 - r)));
    return BlendOver(out, Fade(0xFFFFFFFF, Cover(4 - r)));
  });
  // The player's stars, bigger and hotter with each power level; the last
  // (the bonus) is white.
  const uint32_t colours[kStarCells] = {0xFF5090FF, 0xFF40E0A0, 0xFFE0F040,
                                        0xFFFFA030, 0xFFFF4040, 0xFFFFFFFF};
  for (int k = 0; k < kStarCells; ++k) {
    const double outer = 7 + 1.6 * k, inner = outer * 0.45;
    const uint32_t colour = colours[k];
    SysCell(c, 1, k, [=](double x, double y) {
      const double star = StarInside(x, y, 16, 16, 5, outer, inner, -kPi / 2);
      const uint32_t body =
          MixColor(0xFFFFFFFF, colour, std::clamp(std::hypot(x - 16, y - 16) / outer, 0.0, 1.0));
      return BlendOver(Glow(x, y, 16, 16, outer + 5, Fade(colour, 0.6)), Fade(body, Cover(star)));
    });
  }
  return true;
}

// ---- enemies: one shape per kind, moving over its frames ----

template <int Kind, int Frame>
bool DrawEnemy(Canvas& c, Fonts&, std::string*) {
  const double t = static_cast<double>(Frame) / kEnemyFrames[Kind];  // 0..1 over the cycle
  const double turn = 2 * kPi * t;
  switch (Kind) {
    case 0:  // a red spiked ball, spinning
      Shade(c, 0, 0, 32, 32, [&](double x, double y) {
        const double spikes = StarInside(x, y, 16, 16, 8, 15, 9, turn / 8);
        return Fade(MixColor(0xFFFF6040, 0xFF901010, (y - 2) / 28), Cover(spikes));
      });
      Orb(c, 16, 16, 7, 0xFFFFC080, 0xFFC02010);
      break;
    case 1:  // a green jelly that squashes and stretches
      Shade(c, 0, 0, 32, 32, [&](double x, double y) {
        const double sx = 11 * (1 + 0.15 * std::sin(turn)), sy = 11 * (1 - 0.15 * std::sin(turn));
        const double d = (1 - std::hypot((x - 16) / sx, (y - 18) / sy)) * std::min(sx, sy);
        uint32_t out = Fade(MixColor(0xFF90FF90, 0xFF208030, (y - 6) / 24), Cover(d));
        for (int eye = -1; eye <= 1; eye += 2) {
          out = BlendOver(out, Fade(0xFF102010, Cover(2 - std::hypot(x - 16 - 4 * eye, y - 16))));
        }
        return out;
      });
      break;
    case 2:  // a violet crystal, turning
      Shade(c, 0, 0, 32, 32, [&](double x, double y) {
        const double d = PolygonInside(x, y, 16, 16, 4, 14, turn / 4);
        const double facet = PolygonInside(x, y, 16, 16, 4, 7, -turn / 4);
        uint32_t out = Fade(MixColor(0xFFE0A0FF, 0xFF5020A0, (x + y) / 64), Cover(d));
        return BlendOver(out, Fade(0xC0FFFFFF, Cover(facet) * 0.6));
      });
      break;
    case 3:  // a yellow eye that looks round and blinks at the end
      Orb(c, 16, 16, 13, 0xFFFFF0A0, 0xFFD0A020);
      Shade(c, 0, 0, 32, 32, [&](double x, double y) {
        const double open = Frame >= 8 ? 0.2 : 1.0;
        const double px = 16 + 4 * std::cos(turn), py = 16 + 2 * std::sin(turn);
        const double d = (1 - std::hypot((x - px) / 5, (y - py) / (5 * open))) * 5 * open;
        return Fade(0xFF302000, Cover(d));
      });
      break;
    case 4:  // a blue ring that pulses
      Shade(c, 0, 0, 32, 32, [&](double x, double y) {
        const double r = std::hypot(x - 16, y - 16), mid = 10 + 3 * std::sin(turn);
        const double d = 3 - std::fabs(r - mid);
        return BlendOver(Glow(x, y, 16, 16, 16, 0x604080FF), Fade(0xFF80C0FF, Cover(d)));
      });
      break;
    default:  // an orange dart with a flickering flame
      Shade(c, 0, 0, 32, 32, [&](double x, double y) {
        const double flame = 3 + 3 * (Frame % 2);
        const uint32_t fire =
            Fade(0xFFFFE060, Cover(3 - std::hypot((x - 16) / 1.0, (y - 26 - flame / 2) / 1.8)));
        const double body = PolygonInside(x, y, 16, 15, 3, 12, kPi / 2);  // point up
        return BlendOver(fire, Fade(MixColor(0xFFFFC070, 0xFFC05010, y / 28), Cover(body)));
      });
      break;
  }
  return true;
}

// ---- explosions: a fireball that grows, cools and breaks up ----

template <int Frame>
bool DrawExplosion(Canvas& c, Fonts&, std::string*) {
  const double t = (Frame + 1) / 4.0;
  Shade(c, 0, 0, 64, 64, [&](double x, double y) {
    const double r = std::hypot(x - 32, y - 32), radius = 10 + 20 * t;
    const double ragged = radius * (1 + 0.12 * std::sin(7 * std::atan2(y - 32, x - 32) + Frame));
    const uint32_t hot = MixColor(0xFFFFFFC0, 0xFFFF8020, std::clamp(r / ragged + t * 0.5, 0., 1.));
    const uint32_t fire = MixColor(hot, 0xFF801010, t * t);
    uint32_t out = Fade(fire, Cover(ragged - r) * (1.05 - 0.6 * t));
    // The shock ring at the edge.
    return BlendOver(out, Fade(0xFFFFE0A0, Cover(1.5 - std::fabs(r - ragged - 2)) * (1 - t * 0.7)));
  });
  return true;
}

// ---- items: a coloured capsule with a symbol; the pieces are gems ----

struct ItemLook {
  uint32_t light, dark;
  const char* label;  // drawn in the capsule; nullptr for a gem
};
constexpr ItemLook kItems[kItemPictures] = {
    {0xFFB0B0B0, 0xFF505050, "\xE2\x96\xA0"},  // a block that stops cuts: "■"
    {0xFFFF9090, 0xFFC02020, "P"},             // power
    {0xFF90C0FF, 0xFF2050C0, "T"},             // stop time
    {0xFF90FF90, 0xFF20A030, "S"},             // speed
    {0xFF606060, 0xFF101010, "B"},             // bomb
    {0xFFFF80FF, 0xFFA020A0, nullptr},         // the three pieces
    {0xFF80FFFF, 0xFF20A0A0, nullptr},
    {0xFFFFFF80, 0xFFB0A020, nullptr},
    {0xFFFFD090, 0xFFC07020, "+"},  // more time
};

template <int Item>
bool DrawItem(Canvas& c, Fonts& fonts, std::string* error) {
  const ItemLook& look = kItems[Item];
  if (look.label == nullptr) {
    const int sides = Item - 1;  // piece gems: square, pentagon, hexagon
    Shade(c, 0, 0, 32, 32, [&](double x, double y) {
      const double d = PolygonInside(x, y, 16, 16, sides, 14, -kPi / 2);
      const double inner = PolygonInside(x, y, 16, 16, sides, 8, -kPi / 2);
      uint32_t out = Fade(MixColor(look.light, look.dark, y / 32), Cover(d));
      return BlendOver(out, Fade(0x90FFFFFF, Cover(inner)));
    });
    return true;
  }
  Orb(c, 16, 16, 14, look.light, look.dark);
  c.StrokeCircle(16, 16, 14, 1.5, 0xFFFFFFFF);
  const text::FontFace* face = fonts.Get("ＭＳ ゴシック", 18, true, false, error);
  if (face == nullptr) return false;
  DrawText(c, *face, look.label, 17, 24, 0xFF000000, Align::Center, error);
  return DrawText(c, *face, look.label, 16, 23, 0xFFFFFFFF, Align::Center, error);
}

// ---- power pictures: "Lv n" in a small tag at the top of a 32 x 32 frame,
// so it sits over the marker ----

template <int Level>
bool DrawPower(Canvas& c, Fonts& fonts, std::string* error) {
  const text::FontFace* face = fonts.Get("ＭＳ ゴシック", 10, true, false, error);
  if (face == nullptr) return false;
  const uint32_t tag = MixColor(0xFF3070FF, 0xFFFF3030, (Level - 1) / 4.0);
  c.FillRoundRect(4, 0, 24, 11, 5.5, tag);
  c.StrokeRoundRect(4, 0, 24, 11, 5.5, 1, 0xFFFFFFFF);
  return DrawText(c, *face, "Lv" + std::to_string(Level), 16, 9, 0xFFFFFFFF, Align::Center, error);
}

// ---- the sparkle: a soft four-pointed twinkle, white so it takes a tint ----

bool DrawStar(Canvas& c, Fonts&, std::string*) {
  Shade(c, 0, 0, 32, 32, [](double x, double y) {
    const double star = StarInside(x, y, 16, 16, 4, 15, 3, 0);
    return BlendOver(Glow(x, y, 16, 16, 10, 0xC0FFFFFF), Fade(0xFFFFFFFF, Cover(star)));
  });
  return true;
}

template <int... F>
void AddMarker(std::vector<PictureRecipe>* out, std::integer_sequence<int, F...>) {
  (out->push_back({Target::System, EntryName(kMarkerName, F), 32, 32, true, DrawMarker<F>}), ...);
}

template <int Kind, int... F>
void AddEnemy(std::vector<PictureRecipe>* out, std::integer_sequence<int, F...>) {
  char format[64];
  std::snprintf(format, sizeof format, "STAGEDATA\\enemy\\z%d_n%%02d.png", Kind);
  (out->push_back({Target::System, EntryName(format, F), 32, 32, true, DrawEnemy<Kind, F>}), ...);
}

template <int... F>
void AddExplosions(std::vector<PictureRecipe>* out, std::integer_sequence<int, F...>) {
  (out->push_back({Target::System, EntryName(kExplosionName, F), kExplosionSize, kExplosionSize,
                   true, DrawExplosion<F>}),
   ...);
}

template <int... F>
void AddItems(std::vector<PictureRecipe>* out, std::integer_sequence<int, F...>) {
  (out->push_back({Target::System, EntryName(kItemName, F), 32, 32, true, DrawItem<F>}), ...);
}

template <int... F>
void AddPowers(std::vector<PictureRecipe>* out, std::integer_sequence<int, F...>) {
  (out->push_back({Target::System, EntryName(kPowerName, F + 1), 32, 32, true, DrawPower<F + 1>}),
   ...);
}

}  // namespace

void AddCaptureSpriteRecipes(std::vector<PictureRecipe>* out) {
  AddMarker(out, std::make_integer_sequence<int, kMarkerFrames>());
  out->push_back({Target::System, kSysName, kSysSize, kSysSize, true, DrawSys});
  AddEnemy<0>(out, std::make_integer_sequence<int, kEnemyFrames[0]>());
  AddEnemy<1>(out, std::make_integer_sequence<int, kEnemyFrames[1]>());
  AddEnemy<2>(out, std::make_integer_sequence<int, kEnemyFrames[2]>());
  AddEnemy<3>(out, std::make_integer_sequence<int, kEnemyFrames[3]>());
  AddEnemy<4>(out, std::make_integer_sequence<int, kEnemyFrames[4]>());
  AddEnemy<5>(out, std::make_integer_sequence<int, kEnemyFrames[5]>());
  AddExplosions(out, std::make_integer_sequence<int, kExplosionFrames>());
  AddItems(out, std::make_integer_sequence<int, kItemPictures>());
  AddPowers(out, std::make_integer_sequence<int, kPowerPictures>());
  out->push_back({Target::System, kStarName, 32, 32, true, DrawStar});
}
