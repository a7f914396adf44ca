// The scenes the action game's rounds uncover, 800 x 600. The story shows
// each again as its background once the round is cleared, so they are
// painted to hold up full screen.
#include <algorithm>
#include <cmath>

#include "StageArt.h"

namespace stage_art {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t Alpha(uint32_t argb, double amount) {
  const double a = (argb >> 24) * std::clamp(amount, 0.0, 1.0);
  return (static_cast<uint32_t>(std::lrint(a)) << 24) | (argb & 0xFFFFFF);
}

// ---- the harbour, from sunset to night (the three rounds of stage 1) ----

struct Evening {
  uint32_t skyTop, skyMiddle, skyLow;
  uint32_t cloudTop, cloudBottom;
  uint32_t waterTop, waterBottom;
  uint32_t land, town;  // the far shore, the houses
  double sun;           // 1 at sunset, 0 once it is gone
  double night;         // 0 at sunset .. 1 at night: stars, lights, the moon
  uint32_t glitter;     // the light path on the water
  double glitterX;      // where that light stands
};

constexpr int kHorizon = 340;

void DrawHarbourSky(Canvas& c, const Evening& e) {
  FillSky(c, e.skyTop, e.skyMiddle, 220, e.skyLow, kHorizon);
  DrawStars(c, static_cast<int>(40 + 160 * e.night), 300, e.night, 11);
  if (e.sun > 0) {
    DrawGlow(c, 250, 322, 260, Alpha(0x90FFB060, e.sun));
    DrawGlow(c, 250, 322, 90, Alpha(0xC0FFE0A0, e.sun));
    c.FillCircle(250, 322, 40, Paint::Vertical(0xFFFFF2C8, 0xFFFFB060));
  }
  if (e.night > 0.6) {
    // A crescent: the disc less a second disc a little up and to the right.
    const double cx = 640, cy = 90, r = 26;
    DrawGlow(c, cx, cy, 110, Alpha(0x50C8D8FF, e.night));
    for (int y = 60; y < 120; ++y) {
      for (int x = 610; x < 670; ++x) {
        const double in = r - std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const double out = std::hypot(x + 0.5 - cx - 11, y + 0.5 - cy + 7) - r * 0.9;
        const double cover = std::clamp(std::min(in, out) + 0.5, 0.0, 1.0);
        if (cover > 0) c.Blend(x, y, Alpha(0xFFFFF6DC, cover));
      }
    }
  }
  // Long streaks of cloud, lit from below by the sun that has set.
  Canvas layer(800, 600);
  const struct {
    int x, y, w, h;
  } streaks[] = {{-40, 120, 360, 18}, {180, 150, 300, 12}, {420, 96, 420, 20},
                 {520, 180, 260, 10}, {60, 214, 240, 9},   {330, 240, 330, 8}};
  for (const auto& s : streaks) {
    layer.FillRoundRect(s.x, s.y, s.w, s.h, s.h / 2.0, Paint::Vertical(e.cloudTop, e.cloudBottom));
    layer.FillRoundRect(s.x + s.w / 5, s.y - s.h / 2, s.w / 2, s.h, s.h / 2.0,
                        Paint::Vertical(e.cloudTop, e.cloudBottom));
  }
  c.Draw(layer, 0, 0, 200);
}

void DrawFarShore(Canvas& c, const Evening& e) {
  // The headland on the left with its small lighthouse.
  c.FillCircle(40, 520, 200, e.land);
  c.FillCircle(200, 470, 150, e.land);
  c.FillRect(74, 300, 9, 26, 0xFFE8E0D8);
  c.FillRect(74, 306, 9, 4, 0xFFB03030);
  c.FillRect(74, 316, 9, 4, 0xFFB03030);
  c.FillRect(72, 294, 13, 7, 0xFF303038);
  const uint32_t lamp = e.night > 0.3 ? 0xFFFFF0A0 : 0xFFD8D0B0;
  c.FillCircle(78.5, 297, 3, lamp);
  if (e.night > 0.3) {
    DrawGlow(c, 78.5, 297, 40, Alpha(0xA0FFF0A0, e.night));
    // Its beam over the bay, fading with distance.
    for (int y = 250; y < 340; ++y) {
      for (int x = 80; x < 420; ++x) {
        const double dx = x + 0.5 - 78.5, dy = y + 0.5 - 297;
        const double edge = 1 - std::fabs(std::atan2(dy, dx) + 0.04) / 0.075;
        const double fall = 1 - std::hypot(dx, dy) / 340;
        if (edge > 0 && fall > 0)
          c.Blend(x, y, Alpha(0xFFFFF0C0, std::min(1.0, edge * 2) * fall * 0.35 * e.night));
      }
    }
  }
  // The town on the right: houses under gable roofs, windows lit as the
  // evening goes on.
  for (int k = 0; k < 9; ++k) {
    const int x = 440 + k * 42 - (k % 3) * 6;
    const int w = 38 + (k % 2) * 12;
    const int h = 40 + static_cast<int>(Hash(k, 0, 5) * 46);
    const int top = kHorizon - h;
    c.FillRect(x, top, w, h, e.town);
    FillPolygon(c, {{x - 3.0, top + 1.0}, {x + w / 2.0, top - 18.0}, {x + w + 3.0, top + 1.0}},
                MixColor(e.town, 0xFF000000, 0.25));
    for (int row = 0; row < h / 16; ++row) {
      for (int col = 0; col < w / 14; ++col) {
        const bool lit = Hash(k * 7 + col, row, 9) < 0.15 + 0.7 * e.night;
        const int wx = x + 5 + col * 14, wy = top + 8 + row * 16;
        if (lit) {
          c.FillRect(wx, wy, 7, 9, Paint::Vertical(0xFFFFE8A0, 0xFFFFB850));
          DrawGlow(c, wx + 3.5, wy + 4.5, 12, Alpha(0x60FFC060, 0.3 + 0.7 * e.night));
        } else {
          c.FillRect(wx, wy, 7, 9, MixColor(e.town, 0xFF000000, 0.35));
        }
      }
    }
  }
}

void DrawWater(Canvas& c, const Evening& e) {
  c.FillRect(0, kHorizon, 800, 600 - kHorizon, Paint::Vertical(e.waterTop, e.waterBottom));
  // Ripples: short lighter dashes, further apart towards the viewer.
  int row = 0;
  for (double y = kHorizon + 3; y < 600; y += 2 + (y - kHorizon) * 0.05, ++row) {
    const double depth = (y - kHorizon) / (600 - kHorizon);
    for (int k = 0; k < 14; ++k) {
      const double x = Hash(k, row, 21) * 820 - 10;
      const double w = 8 + depth * 50 * Hash(k, row, 22);
      c.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), 1 + (depth > 0.5),
                 Alpha(MixColor(e.skyLow, 0xFFFFFFFF, 0.2), 0.22 * (1 - depth * 0.5)));
    }
    // The light path: strokes about the light's column, widening nearer.
    for (int k = 0; k < 3; ++k) {
      const double spread = 30 + depth * 130;
      const double x = e.glitterX + (Hash(k, row, 23) - 0.5) * 2 * spread;
      const double w = 6 + depth * 40 * Hash(k, row, 24);
      c.FillRoundRect(static_cast<int>(x - w / 2), static_cast<int>(y), static_cast<int>(w),
                      2 + (depth > 0.4), 1, Alpha(e.glitter, 0.9 - 0.5 * depth));
    }
  }
  // The town's lights mirrored as wavering dashes.
  if (e.night > 0.2) {
    for (int k = 0; k < 40; ++k) {
      const double x = 450 + Hash(k, 0, 31) * 350;
      for (int j = 0; j < 6; ++j) {
        const double y = kHorizon + 4 + j * 7 + Hash(k, j, 32) * 4;
        c.FillRect(static_cast<int>(x + (Hash(k, j, 33) - 0.5) * 6), static_cast<int>(y),
                   3 + static_cast<int>(Hash(k, j, 34) * 5), 2,
                   Alpha(0xFFFFD070, e.night * (0.6 - j * 0.09)));
      }
    }
  }
}

void DrawPierAndBoat(Canvas& c, const Evening& e) {
  const uint32_t wood = MixColor(0xFF4A3426, 0xFF181018, e.night * 0.6);
  const uint32_t dark = MixColor(0xFF2A1C16, 0xFF0C080C, e.night * 0.6);
  // The boat at the end of the pier, its mast against the sky, and its
  // shadow on the water.
  FillPolygon(c, {{370, 500}, {560, 500}, {536, 530}, {392, 530}}, 0x50000010);
  c.FillRect(448, 304, 4, 164, dark);
  DrawLine(c, 450, 306, 560, 466, 1.2, Alpha(dark, 0.9));
  DrawLine(c, 450, 306, 372, 466, 1.2, Alpha(dark, 0.9));
  FillPolygon(c, {{455, 320}, {455, 440}, {530, 440}}, MixColor(0xFFE8DCC8, 0xFF505068, e.night),
              MixColor(0xFFD0B8A0, 0xFF383850, e.night));
  c.FillRect(410, 440, 60, 26, MixColor(0xFFE0D8CC, 0xFF484860, e.night));
  c.FillRect(420, 448, 12, 10, e.night > 0.3 ? 0xFFFFD880 : 0xFF6A7890);
  c.FillRect(440, 448, 12, 10, e.night > 0.3 ? 0xFFFFD880 : 0xFF6A7890);
  FillPolygon(c, {{360, 466}, {570, 466}, {548, 500}, {382, 500}},
              MixColor(0xFF2E4A78, 0xFF141C34, e.night * 0.7),
              MixColor(0xFF15243E, 0xFF080C18, e.night * 0.7));
  c.FillRect(364, 466, 204, 5, MixColor(0xFFE8E2D8, 0xFF5A6078, e.night * 0.7));
  // The pier: a deck on posts, a lamp at its end.
  c.FillRect(0, 478, 350, 16, Paint::Vertical(wood, dark));
  c.FillRect(0, 474, 350, 5, MixColor(wood, 0xFFFFC890, 0.25 * (1 - e.night)));
  for (int k = 0; k < 7; ++k) {
    const int x = 14 + k * 52;
    c.FillRect(x, 494, 12, 106, Paint::Vertical(dark, 0xFF06040A));
    c.FillRect(x - 2, 600 - 20, 16, 3, 0x30FFFFFF);  // where the post meets the water
  }
  c.FillRect(300, 382, 5, 92, dark);
  c.FillRect(292, 372, 21, 12, dark);
  c.FillRect(295, 376, 15, 8, e.night > 0.2 ? 0xFFFFF0B0 : 0xFF8A8070);
  if (e.night > 0.2) {
    DrawGlow(c, 302, 380, 70, Alpha(0x90FFD890, e.night));
    DrawGlow(c, 302, 560, 40, Alpha(0x50FFD890, e.night));
  }
  c.FillRect(230, 462, 16, 14, dark);  // a bollard
  c.FillRect(227, 460, 22, 4, wood);
}

bool DrawHarbour(Canvas& c, const Evening& e) {
  DrawHarbourSky(c, e);
  DrawFarShore(c, e);
  DrawWater(c, e);
  DrawPierAndBoat(c, e);
  return true;
}

}  // namespace

bool DrawHarbourDusk(Canvas& c, Fonts&, std::string*) {
  return DrawHarbour(c, {0xFF2A2060, 0xFFC0607A, 0xFFFFB070, 0xFF6A4070, 0xFFFFA070, 0xFFB07080,
                         0xFF1E2A4A, 0xFF3A2A48, 0xFF4A3040, 1.0, 0.0, 0xFFFFD890, 250});
}

bool DrawHarbourEvening(Canvas& c, Fonts&, std::string*) {
  return DrawHarbour(c, {0xFF101848, 0xFF4A3C80, 0xFFE08A80, 0xFF3A3468, 0xFFC07088, 0xFF5A5080,
                         0xFF101A36, 0xFF262040, 0xFF2E2438, 0.0, 0.45, 0xFFF0A0A0, 250});
}

bool DrawHarbourNight(Canvas& c, Fonts&, std::string*) {
  return DrawHarbour(c, {0xFF040820, 0xFF101C48, 0xFF2A3468, 0xFF1A2040, 0xFF303C68, 0xFF1C2850,
                         0xFF060C1C, 0xFF10142A, 0xFF181828, 0.0, 1.0, 0xFFE8ECFF, 640});
}

// ---- the lighthouse on its cliff, from dusk to dawn (stage 2) ----

namespace {

struct Watch {
  uint32_t skyTop, skyMiddle, skyLow, seaTop, seaBottom;
  double milkyWay;  // 0..1
  double stars;     // 0..1
  int lightX;       // the moon or the sun, and its path on the water
  int lightY;
  bool sun;  // the sun rising instead of the moon
  uint32_t path;
  double beam;  // 0: the lamp is out
  double tilt;  // radians the beam points above the horizontal
  double day;   // 0 at night .. 1 in daylight: the tower, the rock
};

void DrawLighthouse(Canvas& c, const Watch& w) {
  constexpr int horizon = 390;
  FillSky(c, w.skyTop, w.skyMiddle, 240, w.skyLow, horizon);
  // The Milky Way: a faint band of cloudy light.
  if (w.milkyWay > 0) {
    for (int y = 0; y < horizon; ++y) {
      for (int x = 0; x < 800; ++x) {
        const double along = (x - 800) * 0.42 + y;  // distance from the band's axis, roughly
        const double band = std::exp(-std::pow((along + 40) / 90.0, 2));
        if (band < 0.02) continue;
        const double cloud = Fractal(x / 90.0, y / 90.0, 7, 4);
        c.Blend(x, y, Alpha(0xFFB8C8FF, band * cloud * cloud * 0.35 * w.milkyWay));
      }
    }
  }
  DrawStars(c, static_cast<int>(260 * w.stars), horizon - 20, 0.95 * w.stars, 3);
  const double lx = w.lightX, ly = w.lightY;
  if (w.sun) {
    DrawGlow(c, lx, ly, 300, 0x80FFC890);
    DrawGlow(c, lx, ly, 80, 0xC0FFF0C0);
    c.FillCircle(lx, ly, 30, Paint::Vertical(0xFFFFFBE8, 0xFFFFD8A0));
  } else if (w.stars > 0.5) {
    // The full moon with a halo and a few grey seas.
    DrawGlow(c, lx, ly, 190, 0x40A0B8FF);
    DrawGlow(c, lx, ly, 70, 0x80E0E8FF);
    c.FillCircle(lx, ly, 36, Paint::Vertical(0xFFFFFCEC, 0xFFE4E2D4));
    c.FillCircle(lx - 12, ly - 10, 9, 0x30707890);
    c.FillCircle(lx + 10, ly + 12, 12, 0x28707890);
    c.FillCircle(lx + 14, ly - 14, 6, 0x30707890);
  }
  // The sea, with the light's path across it.
  c.FillRect(0, horizon, 800, 600 - horizon, Paint::Vertical(w.seaTop, w.seaBottom));
  int row = 0;
  for (double y = horizon + 2; y < 600; y += 2 + (y - horizon) * 0.05, ++row) {
    const double depth = (y - horizon) / (600 - horizon);
    for (int k = 0; k < 4; ++k) {
      const double spread = 20 + depth * 120;
      const double width = 6 + depth * 46 * Hash(k, row, 41);
      const double x = lx + (Hash(k, row, 42) - 0.5) * 2 * spread;
      c.FillRoundRect(static_cast<int>(x - width / 2), static_cast<int>(y), static_cast<int>(width),
                      2, 1, Alpha(w.path, 0.85 - 0.45 * depth));
    }
    for (int k = 0; k < 10; ++k) {
      const double x = Hash(k, row, 43) * 800;
      c.FillRect(static_cast<int>(x), static_cast<int>(y), 10 + static_cast<int>(depth * 40), 1,
                 Alpha(MixColor(0xFF4070A0, 0xFFFFFFFF, w.day * 0.5), 0.1 + 0.1 * w.day));
    }
  }
  // The beam sweeping out to sea from the lantern.
  const double bx = 190, by = 168;
  if (w.beam > 0) {
    for (int y = 0; y < 340; ++y) {
      for (int x = 190; x < 800; ++x) {
        const double dx = x + 0.5 - bx, dy = y + 0.5 - by;
        const double edge = 1 - std::fabs(std::atan2(dy, dx) + w.tilt) / 0.085;
        if (edge <= 0) continue;
        const double fall = std::max(0.0, 1 - std::hypot(dx, dy) / 640);
        c.Blend(x, y, Alpha(0xFFFFF4C8, std::min(1.0, edge * 2.5) * fall * fall * 0.55 * w.beam));
      }
    }
  }
  // The cliff: dark rock in a few overlapping masses, a grassy top.
  const uint32_t rockTop = MixColor(0xFF1E2A2E, 0xFF5A5A58, w.day);
  const uint32_t rockBottom = MixColor(0xFF080C10, 0xFF2A2A2C, w.day);
  FillPolygon(c, {{0, 330}, {120, 316}, {260, 332}, {330, 420}, {360, 600}, {0, 600}}, rockTop,
              rockBottom);
  FillPolygon(c, {{240, 330}, {300, 360}, {420, 520}, {440, 600}, {330, 600}},
              MixColor(0xFF162024, 0xFF4A4A4A, w.day), rockBottom);
  const uint32_t grass = MixColor(0xFF2A4432, 0xFF4E7A40, w.day);
  FillEllipse(c, 60, 322, 80, 9, grass, MixColor(grass, 0xFF000000, 0.3));
  FillEllipse(c, 170, 326, 70, 7, grass, MixColor(grass, 0xFF000000, 0.3));
  for (int k = 0; k < 30; ++k) {  // foam where the sea meets the rock
    const double y = 396 + k * 7 + Hash(k, 1, 51) * 4;
    const double edge = y < 520 ? 300 + (y - 360) * 0.75 : 420 + (y - 520) * 0.25;
    const double x = edge - 4 + Hash(k, 0, 51) * 10;
    c.FillRoundRect(static_cast<int>(x), static_cast<int>(y),
                    8 + static_cast<int>(Hash(k, 2, 51) * 22), 3, 1.5, 0x90D8E8F8);
  }
  // The keeper's house at the foot of the tower, one window lit.
  c.FillRect(40, 282, 80, 40, MixColor(0xFFB8B4AC, 0xFFF0ECE4, w.day));
  FillPolygon(c, {{34, 284}, {80, 256}, {126, 284}}, MixColor(0xFF5A2C2C, 0xFF8A3C34, w.day));
  c.FillRect(56, 296, 14, 14, Paint::Vertical(0xFFFFE4A0, 0xFFFFB860));
  DrawGlow(c, 63, 303, 26, Alpha(0x70FFC870, 1 - w.day * 0.7));
  c.FillRect(90, 298, 14, 24, 0xFF4A3020);
  // The tower, white with red bands, lit as a cylinder from the right.
  const double baseY = 330, topY = 190, baseHalf = 32, topHalf = 22, cx = 190;
  const uint32_t shadow = MixColor(0xFF141828, 0xFF6A6470, w.day);
  for (int y = static_cast<int>(topY); y < static_cast<int>(baseY); ++y) {
    const double t = (y + 0.5 - topY) / (baseY - topY);
    const double half = topHalf + (baseHalf - topHalf) * t;
    const bool band = static_cast<int>((y - topY) / 28) % 2 == 1;
    const uint32_t paint = band ? 0xFFC43A34 : 0xFFF2EEE4;
    for (int x = static_cast<int>(cx - half) - 1; x <= static_cast<int>(cx + half) + 1; ++x) {
      const double u = (x + 0.5 - cx) / half;  // -1 .. 1 across the tower
      const double cover = std::clamp((1 - std::fabs(u)) * half + 0.5, 0.0, 1.0);
      if (cover <= 0) continue;
      const double light = 0.35 + 0.65 * std::clamp(0.5 + 0.6 * u, 0.0, 1.0);
      c.Blend(x, y, Alpha(MixColor(shadow, paint, light), cover));
    }
  }
  c.FillRect(160, 182, 60, 8, 0xFF2A2C36);  // the gallery
  for (int k = 0; k < 7; ++k) c.FillRect(162 + k * 9, 172, 2, 10, 0xFF2A2C36);
  c.FillRect(160, 170, 60, 3, 0xFF2A2C36);
  if (w.beam > 0) {  // the lantern room, lit or showing the sky
    c.FillRect(174, 150, 32, 22, Paint::Vertical(0xFFFFF8D0, 0xFFFFD880));
  } else {
    c.FillRect(174, 150, 32, 22, Paint::Vertical(0xFFB8D0E0, 0xFF7890A8));
  }
  for (int k = 0; k < 3; ++k) c.FillRect(180 + k * 10, 150, 2, 22, 0xFF3A3C44);
  if (w.beam > 0) DrawGlow(c, bx, by - 8, 80, Alpha(0xC0FFF0B0, w.beam));
  FillEllipse(c, 190, 150, 19, 12, 0xFF3A3C48, 0xFF20222C);  // the dome
  c.FillRect(188, 128, 4, 12, 0xFF20222C);
}

}  // namespace

bool DrawLighthouseDusk(Canvas& c, Fonts&, std::string*) {
  DrawLighthouse(c, {0xFF141A4A, 0xFF6A4A88, 0xFFF09A70, 0xFF3A3A6A, 0xFF0A1026, 0.0, 0.25, 560,
                     420, false, 0xFFFFC8A0, 0.5, -0.02, 0.15});
  return true;
}

bool DrawLighthouseNight(Canvas& c, Fonts&, std::string*) {
  DrawLighthouse(c, {0xFF02051A, 0xFF0A1848, 0xFF1E3A6A, 0xFF14284E, 0xFF040A1A, 1.0, 1.0, 650, 110,
                     false, 0xFFE8F0FF, 1.0, 0.10, 0.0});
  return true;
}

bool DrawLighthouseDawn(Canvas& c, Fonts&, std::string*) {
  DrawLighthouse(c, {0xFF3A6AB0, 0xFF9AB8E0, 0xFFFFD8B8, 0xFF6A90C0, 0xFF24406A, 0.0, 0.0, 600, 378,
                     true, 0xFFFFF0D0, 0.0, 0.0, 0.7});
  return true;
}

// ---- the summer festival by night (stage 3) ----

namespace {

// A paper lantern hanging at (x, y): a glowing red body with dark caps.
void DrawLantern(Canvas& c, double x, double y, double size, uint32_t body) {
  DrawGlow(c, x, y, size * 3.2, Alpha(body, 0.35));
  FillEllipse(c, x, y, size * 0.8, size, MixColor(body, 0xFFFFF0C0, 0.45), body);
  for (int k = -1; k <= 1; ++k) {
    c.FillRect(static_cast<int>(x + k * size * 0.45), static_cast<int>(y - size * 0.85), 1,
               static_cast<int>(size * 1.7), 0x40000000);
  }
  c.FillRect(static_cast<int>(x - size * 0.42), static_cast<int>(y - size - 2),
             static_cast<int>(size * 0.84), 4, 0xFF201418);
  c.FillRect(static_cast<int>(x - size * 0.42), static_cast<int>(y + size - 2),
             static_cast<int>(size * 0.84), 4, 0xFF201418);
}

// A string of lanterns sagging between two posts.
void DrawLanternString(Canvas& c, double x0, double x1, double y, double sag, int count,
                       double size, int seed) {
  for (double x = x0; x <= x1; x += 1) {
    const double t = (x - x0) / (x1 - x0);
    c.FillRect(static_cast<int>(x), static_cast<int>(y + sag * 4 * t * (1 - t)), 1, 1, 0xC0100808);
  }
  const uint32_t colours[] = {0xFFE83A30, 0xFFF08A28, 0xFFE83A30, 0xFFF0C040};
  for (int k = 0; k < count; ++k) {
    const double t = (k + 0.5) / count;
    const double x = x0 + (x1 - x0) * t;
    const double hang = y + sag * 4 * t * (1 - t);
    c.FillRect(static_cast<int>(x), static_cast<int>(hang), 1, static_cast<int>(size * 0.6),
               0xC0100808);
    DrawLantern(c, x, hang + size * 1.6, size, colours[(k + seed) % 4]);
  }
}

// A firework: sparks along rays from the centre, brighter at their tips.
void DrawFirework(Canvas& c, double cx, double cy, double radius, uint32_t colour, int rays,
                  int seed) {
  DrawGlow(c, cx, cy, radius * 1.3, Alpha(colour, 0.22));
  for (int k = 0; k < rays; ++k) {
    const double a = 2 * kPi * (k + Hash(k, 0, seed) * 0.3) / rays;
    const double reach = radius * (0.8 + 0.2 * Hash(k, 1, seed));
    for (int s = 0; s < 9; ++s) {
      const double f = (s + 1) / 9.0;
      const double x = cx + std::cos(a) * reach * f;
      const double y = cy + std::sin(a) * reach * f + f * f * radius * 0.12;  // they droop
      c.FillCircle(x, y, 0.6 + f * 1.4, Alpha(MixColor(colour, 0xFFFFFFFF, f * 0.5), f * 0.9));
    }
    const double tx = cx + std::cos(a) * reach, ty = cy + std::sin(a) * reach + radius * 0.12;
    DrawGlow(c, tx, ty, 7, Alpha(colour, 0.8));
  }
  DrawGlow(c, cx, cy, radius * 0.25, 0xB0FFFFFF);
}

}  // namespace

namespace {

struct Firework {
  double x, y, radius;
  uint32_t colour;
  int rays;
};

void DrawFestival(Canvas& c, uint32_t top, uint32_t middle, uint32_t low, double stars,
                  std::initializer_list<Firework> fireworks) {
  FillSky(c, top, middle, 300, low, 460);
  c.FillRect(0, 380, 800, 80, Paint::Vertical(0x00FF9040, 0x60FF9040));  // the festival's glow
  DrawStars(c, static_cast<int>(70 * stars), 300, 0.6 * stars, 17);
  if (fireworks.size() == 0) {  // before the fireworks: the last of the day in the clouds
    c.FillCircle(620, 90, 18, 0xFFFFF4D8);
    DrawGlow(c, 620, 90, 70, 0x50FFE8C8);
    Canvas layer(800, 600);
    const struct {
      int x, y, w, h;
    } streaks[] = {
        {-30, 150, 330, 14}, {240, 200, 380, 10}, {520, 140, 320, 16}, {80, 250, 260, 8}};
    for (const auto& k : streaks) {
      layer.FillRoundRect(k.x, k.y, k.w, k.h, k.h / 2.0, Paint::Vertical(0xFF6A4A7A, 0xFFF0A080));
    }
    c.Draw(layer, 0, 0, 190);
  }
  int seed = 1;
  for (const Firework& f : fireworks) DrawFirework(c, f.x, f.y, f.radius, f.colour, f.rays, seed++);
  // The wooded hill behind the shrine, the shrine's roof, and its gate.
  c.FillCircle(120, 600, 260, 0xFF120E22);
  c.FillCircle(680, 640, 300, 0xFF120E22);
  FillPolygon(c, {{300, 402}, {400, 360}, {500, 402}}, 0xFF1A1424);
  c.FillRect(330, 400, 140, 40, 0xFF1A1424);
  c.FillRect(200, 330, 16, 130, 0xFFB02A22);  // the gate's pillars and beams
  c.FillRect(584, 330, 16, 130, 0xFFB02A22);
  FillPolygon(c, {{176, 322}, {624, 322}, {612, 336}, {188, 336}}, 0xFF2A1A1A);
  c.FillRect(192, 350, 416, 10, 0xFFB02A22);
  // The stalls: striped awnings over warm light.
  for (int k = 0; k < 5; ++k) {
    const int x = k * 170 - 20;
    c.FillRect(x + 6, 452, 140, 70, Paint::Vertical(0xFFFFC070, 0xFF8A4A30));
    for (int s = 0; s < 7; ++s) {
      const uint32_t stripe = (s + k) % 2 ? 0xFFF4F0E8 : (k % 2 ? 0xFFD83A3A : 0xFF3A6AD8);
      FillPolygon(c,
                  {{x + s * 22.0, 430},
                   {x + s * 22.0 + 22, 430},
                   {x + s * 22.0 + 24, 456},
                   {x + s * 22.0 - 2, 456}},
                  stripe, MixColor(stripe, 0xFF000000, 0.25));
    }
    DrawGlow(c, x + 76, 480, 90, 0x50FFB060);
  }
  DrawLanternString(c, -20, 820, 270, 60, 11, 13, 0);
  DrawLanternString(c, -20, 820, 360, 40, 14, 10, 1);
  // The crowd in front, dark against the stalls.
  for (int k = 0; k < 22; ++k) {
    const double x = k * 38 + Hash(k, 0, 61) * 20 - 10;
    const double h = 70 + Hash(k, 1, 61) * 30;
    const uint32_t body = MixColor(0xFF0C0A14, 0xFF2A1C28, Hash(k, 2, 61));
    c.FillRoundRect(static_cast<int>(x - 18), static_cast<int>(600 - h + 22), 36,
                    static_cast<int>(h), 14, body);
    c.FillCircle(x, 600 - h + 10, 11, body);
  }
}

}  // namespace

bool DrawFestivalDusk(Canvas& c, Fonts&, std::string*) {
  DrawFestival(c, 0xFF1A1A50, 0xFF6A4A8A, 0xFFE88A6A, 0.2, {});
  return true;
}

bool DrawFestivalNight(Canvas& c, Fonts&, std::string*) {
  DrawFestival(c, 0xFF0A0826, 0xFF241A52, 0xFF6A3050, 1.0,
               {{190, 130, 92, 0xFFFF5A8A, 36},
                {560, 96, 120, 0xFFFFD060, 44},
                {700, 230, 62, 0xFF60E0FF, 28},
                {380, 250, 40, 0xFFB070FF, 20}});
  return true;
}

bool DrawFestivalFinale(Canvas& c, Fonts&, std::string*) {
  DrawFestival(c, 0xFF0A0826, 0xFF2A1A5A, 0xFF7A3458, 0.6,
               {{400, 150, 150, 0xFFFFE080, 56},
                {140, 100, 80, 0xFF60E0FF, 32},
                {660, 110, 90, 0xFFFF5A8A, 36},
                {250, 250, 50, 0xFF80FF90, 22},
                {560, 260, 56, 0xFFB070FF, 24},
                {740, 270, 40, 0xFFFFA040, 20},
                {60, 240, 44, 0xFFFF70C0, 20}});
  return true;
}

}  // namespace stage_art
