// The bosses, 128 x 128: the core (set 0 and its charging frames), the
// winged one (set 1), the serpent's head and segments (sets 2 and 3) and
// the fortress (set 4).
#include <cstdio>

#include "RecipesCapture.h"

namespace {

using namespace capture_art;
using namespace capture_sheet;

constexpr double kMid = kBossSize / 2.0;

// Set 0: a red core inside a ring of six pods that turns a step each frame;
// the charging frames light the core brighter and brighter.
void Core(Canvas& c, double turn, double charge) {
  Shade(c, 0, 0, kBossSize, kBossSize, [&](double x, double y) {
    const double r = std::hypot(x - kMid, y - kMid);
    uint32_t out = Glow(x, y, kMid, kMid, 60, Fade(0xFFFF4060, 0.3 + 0.6 * charge));
    out = BlendOver(out, Fade(0xFF7080A0, Cover(4 - std::fabs(r - 44))));
    return out;
  });
  for (int k = 0; k < 6; ++k) {
    const double a = turn + k * kPi / 3;
    Orb(c, kMid + 44 * std::cos(a), kMid + 44 * std::sin(a), 11, 0xFFD0D8F0, 0xFF404860);
  }
  Orb(c, kMid, kMid, 26, MixColor(0xFFFF8080, 0xFFFFFFFF, charge), 0xFF901020);
}

template <int Frame>
bool DrawCore(Canvas& c, Fonts&, std::string*) {
  Core(c, Frame * kPi / 12, 0);
  return true;
}

template <int Frame>
bool DrawCoreCharging(Canvas& c, Fonts&, std::string*) {
  Core(c, 0, (Frame + 1) / 3.0);
  return true;
}

// Set 1: a green winged creature beating its wings over eight frames.
void Winged(Canvas& c, int frame) {
  const double beat = std::sin(2 * kPi * frame / 8);
  Shade(c, 0, 0, kBossSize, kBossSize, [&](double x, double y) {
    const double dx = std::fabs(x - kMid), dy = y - kMid;
    // Each wing an ellipse swung up or down about the shoulder.
    const double lift = 0.5 * beat;
    const double ux = (dx - 12) * std::cos(lift) + dy * std::sin(lift);
    const double uy = -(dx - 12) * std::sin(lift) + dy * std::cos(lift);
    const double wing = (1 - std::hypot((ux - 26) / 28, uy / 14)) * 14;
    const uint32_t membrane = Fade(MixColor(0xFF80E0A0, 0xFF206040, dx / 64), Cover(wing));
    const double rib = 1.2 - std::fabs(uy - (ux - 26) * 0.15);
    return BlendOver(membrane, Fade(0xFF104020, Cover(rib) * Cover(wing)));
  });
  Orb(c, kMid, kMid + 4, 20, 0xFFB0FFB0, 0xFF208040);
  for (int eye = -1; eye <= 1; eye += 2)
    Orb(c, kMid + 8 * eye, kMid - 2, 4, 0xFFFFFF80, 0xFFC08000);
}

template <int Frame>
bool DrawWinged(Canvas& c, Fonts&, std::string*) {
  Winged(c, Frame);
  return true;
}

// Set 2: the serpent's head, its jaw opening and closing.
template <int Frame>
bool DrawHead(Canvas& c, Fonts&, std::string*) {
  const double jaw = 0.35 * (0.5 - 0.5 * std::cos(2 * kPi * Frame / 8));
  Shade(c, 0, 0, kBossSize, kBossSize, [&](double x, double y) {
    const double dx = x - kMid, dy = y - kMid;
    const double skull = (1 - std::hypot(dx / 44, (dy + 8) / 36)) * 36;
    // The mouth: a wedge cut out below the snout.
    const double a = std::atan2(dy - 4, dx);
    const double mouth = jaw > 0.01 && dy > 4 && std::fabs(a - kPi / 2) < jaw ? 1 : 0;
    uint32_t out = Fade(MixColor(0xFFFFB070, 0xFFA03010, (y - 20) / 90), Cover(skull));
    if (mouth > 0) out = Fade(0xFF400000, Cover(skull));
    return out;
  });
  for (int eye = -1; eye <= 1; eye += 2) {
    Orb(c, kMid + 20 * eye, kMid - 18, 7, 0xFFFFFFA0, 0xFFE0A000);
    c.FillCircle(kMid + 20 * eye, kMid - 18, 2.5, 0xFF200000);
  }
  return true;
}

// Set 3: an armoured segment (also the satellites) with a band that turns.
template <int Frame>
bool DrawSegment(Canvas& c, Fonts&, std::string*) {
  Orb(c, kMid, kMid, 40, 0xFFFFD090, 0xFF905010);
  const double turn = 2 * kPi * Frame / 8;
  Shade(c, 0, 0, kBossSize, kBossSize, [&](double x, double y) {
    const double dx = x - kMid, dy = y - kMid;
    if (std::hypot(dx, dy) > 40) return 0u;
    const double band = 4 - std::fabs(dx * std::sin(turn) * 0.3 + dy);
    return Fade(0xC0603000, Cover(band));
  });
  for (int k = 0; k < 4; ++k) {
    const double a = turn / 2 + k * kPi / 2;
    Orb(c, kMid + 30 * std::cos(a), kMid + 30 * std::sin(a), 5, 0xFFFFFFFF, 0xFFC0A060);
  }
  return true;
}

// Set 4: a blue hexagonal fortress, its inner ring turning, its lights
// running round.
template <int Frame>
bool DrawFortress(Canvas& c, Fonts&, std::string*) {
  const double turn = 2 * kPi * Frame / 8;
  Shade(c, 0, 0, kBossSize, kBossSize, [&](double x, double y) {
    const double outer = PolygonInside(x, y, kMid, kMid, 6, 60, 0);
    const double inner = PolygonInside(x, y, kMid, kMid, 6, 36, turn / 6);
    uint32_t out = Fade(MixColor(0xFF90B0FF, 0xFF203070, y / kBossSize), Cover(outer));
    out = BlendOver(out, Fade(0xFF101830, Cover(2 - std::fabs(inner))));
    return BlendOver(out, Fade(0xFF4060C0, Cover(inner - 2)));
  });
  for (int k = 0; k < 6; ++k) {
    const double a = k * kPi / 3;
    const bool lit = k == Frame % 6;
    Orb(c, kMid + 48 * std::cos(a), kMid + 48 * std::sin(a), 5, lit ? 0xFFFFFFA0 : 0xFF6080C0,
        lit ? 0xFFFFA000 : 0xFF203060);
  }
  Orb(c, kMid, kMid, 16, 0xFFA0FFFF, 0xFF2080A0);
  return true;
}

template <template <int> class Draw, int... F>
void AddSet(std::vector<PictureRecipe>* out, const char* format, std::integer_sequence<int, F...>) {
  (out->push_back({Target::System, EntryName(format, F), kBossSize, kBossSize, true, Draw<F>::Run}),
   ...);
}

// Class templates wrapping the drawing functions, so AddSet can take them.
template <int F>
struct Core0 {
  static bool Run(Canvas& c, Fonts& f, std::string* e) { return DrawCore<F>(c, f, e); }
};
template <int F>
struct CoreA {
  static bool Run(Canvas& c, Fonts& f, std::string* e) { return DrawCoreCharging<F>(c, f, e); }
};
template <int F>
struct Set1 {
  static bool Run(Canvas& c, Fonts& f, std::string* e) { return DrawWinged<F>(c, f, e); }
};
template <int F>
struct Set2 {
  static bool Run(Canvas& c, Fonts& f, std::string* e) { return DrawHead<F>(c, f, e); }
};
template <int F>
struct Set3 {
  static bool Run(Canvas& c, Fonts& f, std::string* e) { return DrawSegment<F>(c, f, e); }
};
template <int F>
struct Set4 {
  static bool Run(Canvas& c, Fonts& f, std::string* e) { return DrawFortress<F>(c, f, e); }
};

// "STAGEDATA\BOSS\b<set>_n%02d.png" for one set.
const char* SetFormat(int set) { return EntryName("STAGEDATA\\BOSS\\b%d_n%%02d.png", set); }

}  // namespace

void AddCaptureBossRecipes(std::vector<PictureRecipe>* out) {
  AddSet<Core0>(out, SetFormat(0), std::make_integer_sequence<int, kBossFrames[0]>());
  AddSet<CoreA>(out, kBossAttackName, std::make_integer_sequence<int, kBossAttackFrames>());
  AddSet<Set1>(out, SetFormat(1), std::make_integer_sequence<int, kBossFrames[1]>());
  AddSet<Set2>(out, SetFormat(2), std::make_integer_sequence<int, kBossFrames[2]>());
  AddSet<Set3>(out, SetFormat(3), std::make_integer_sequence<int, kBossFrames[3]>());
  AddSet<Set4>(out, SetFormat(4), std::make_integer_sequence<int, kBossFrames[4]>());
}
