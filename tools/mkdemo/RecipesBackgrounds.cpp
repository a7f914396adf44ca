// Backgrounds of the story scenes: 800 x 600 pictures in bg.pkd.
#include "Recipes.h"

namespace {

// An afternoon sky over green hills: the first place of the demo's story.
bool DrawSky(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(0xFF1E4E9C, 0xFFF6DDB6));

  // The sun with a soft glow of faint, widening rings.
  for (int ring = 16; ring >= 1; --ring) canvas.FillCircle(610, 160, 46 + ring * 5, 0x0CFFF0C0);
  canvas.FillCircle(610, 160, 46, 0xFFFFF7DC);

  // Clouds: puffs of overlapping discs, lit from above, drawn opaque on a
  // layer of their own so that the overlaps do not show through.
  struct Puff {
    double x, y, r;
  };
  const Puff puffs[] = {{0, 0, 34}, {36, -14, 42}, {80, -4, 36}, {112, 8, 26}, {-30, 10, 24}};
  const struct {
    double x, y, scale;
  } clouds[] = {{150, 150, 1.0}, {420, 250, 0.7}, {700, 300, 0.55}};
  Canvas layer(canvas.Width(), canvas.Height());
  for (const auto& cloud : clouds) {
    for (const Puff& p : puffs) {
      layer.FillCircle(cloud.x + p.x * cloud.scale, cloud.y + p.y * cloud.scale, p.r * cloud.scale,
                       Paint::Vertical(0xFFFFFFFF, 0xFFDCE2F0));
    }
  }
  canvas.Draw(layer, 0, 0, 232);

  // Two hills, the nearer one darker, and the meadow in front.
  canvas.FillCircle(180, 900, 560, Paint::Vertical(0xFF7BA883, 0xFF33603F));
  canvas.FillCircle(690, 980, 600, Paint::Vertical(0xFF5F9068, 0xFF24462E));
  canvas.FillRect(0, 520, 800, 80, Paint::Vertical(0xFF3E6C46, 0xFF1F3820));
  return true;
}

// The harbour at dusk: water, a pier and a row of warehouses.
bool DrawHarbour(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 360, Paint::Vertical(0xFF2A1E4A, 0xFFE88A5A));
  canvas.FillCircle(200, 330, 60, 0xFFFFC880);
  canvas.FillRect(0, 360, 800, 240, Paint::Vertical(0xFF1C3A5C, 0xFF0A1628));
  for (int k = 0; k < 12; ++k)
    canvas.FillRect(140 + k * 9, 380 + k * 16, 120 - k * 6, 3, 0x80FFC880);
  for (int k = 0; k < 5; ++k) {
    const int x = 420 + k * 76;
    canvas.FillRect(x, 250 - (k % 2) * 30, 70, 110 + (k % 2) * 30,
                    Paint::Vertical(0xFF4A3A44, 0xFF241C26));
    for (int w = 0; w < 3; ++w) canvas.FillRect(x + 10 + w * 20, 290, 10, 14, 0xFFFFD890);
  }
  canvas.FillRect(0, 470, 520, 26, Paint::Vertical(0xFF5A4030, 0xFF2E2018));
  for (int k = 0; k < 9; ++k) canvas.FillRect(20 + k * 60, 496, 10, 104, 0xFF2A1C14);
  return true;
}

// The harbour before dawn, the story's first place: the last stars over a
// sky paling at the sea's rim, the sleeping warehouses, lamps on the pier.
bool DrawDawnHarbour(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 360, Paint::Vertical(0xFF0A1030, 0xFF5A5A88));
  canvas.FillRect(0, 300, 800, 60, Paint::Vertical(0x005A5A88, 0xC0E0A070));
  for (int k = 0; k < 40; ++k) {
    const int x = (k * 173 + 29) % 800, y = (k * 53 + 7) % 220;
    canvas.FillCircle(x, y, 1.0 + (k % 3) * 0.4, 0xB0FFFFF0);
  }
  canvas.FillRect(0, 360, 800, 240, Paint::Vertical(0xFF1A2848, 0xFF060C1C));
  for (int k = 0; k < 10; ++k) {
    canvas.FillRect(300 + k * 5, 370 + k * 14, 200 - k * 10, 2, 0x60E0A070);
  }
  for (int k = 0; k < 5; ++k) {
    const int x = 420 + k * 76;
    canvas.FillRect(x, 250 - (k % 2) * 30, 70, 110 + (k % 2) * 30,
                    Paint::Vertical(0xFF202640, 0xFF10142A));
    canvas.FillRect(x + 30, 300, 10, 14, 0xFFFFD890);
  }
  canvas.FillRect(0, 470, 520, 26, Paint::Vertical(0xFF2A2A38, 0xFF14141E));
  for (int k = 0; k < 9; ++k) canvas.FillRect(20 + k * 60, 496, 10, 104, 0xFF0E0E16);
  for (int k = 0; k < 3; ++k) {
    const int x = 80 + k * 180;
    canvas.FillRect(x - 2, 420, 4, 50, 0xFF30303C);
    for (int ring = 5; ring >= 1; --ring) canvas.FillCircle(x, 416, 5 + ring * 5, 0x14FFD890);
    canvas.FillCircle(x, 416, 5, 0xFFFFE8B0);
  }
  return true;
}

// The lighthouse on its cliff at night under the stars.
bool DrawLighthouse(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(0xFF050A24, 0xFF1E2E5A));
  for (int k = 0; k < 60; ++k) {
    const int x = (k * 137) % 800, y = (k * 71) % 380;
    canvas.FillCircle(x, y, 1.2 + (k % 3) * 0.5, 0xFFFFFFF0);
  }
  canvas.FillCircle(120, 700, 360, Paint::Vertical(0xFF26302A, 0xFF0C120E));
  canvas.FillRect(0, 500, 800, 100, Paint::Vertical(0xFF0E1E3A, 0xFF060C1C));
  canvas.FillRect(100, 160, 60, 220, Paint::Horizontal(0xFFE8E8E0, 0xFFA0A098));
  for (int k = 0; k < 3; ++k) canvas.FillRect(100, 200 + k * 60, 60, 20, 0xFFC03030);
  canvas.FillRect(94, 130, 72, 30, 0xFF303038);
  canvas.FillCircle(130, 145, 14, 0xFFFFF0A0);
  for (int ring = 8; ring >= 1; --ring) canvas.FillCircle(130, 145, 14 + ring * 8, 0x10FFF0A0);
  return true;
}

// A classroom in the morning: a blackboard, windows and desks.
bool DrawClassroom(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 600, Paint::Vertical(0xFFEADCC4, 0xFFC8B898));
  canvas.FillRect(0, 440, 800, 160, Paint::Vertical(0xFF9A7450, 0xFF6A4C30));
  canvas.FillRect(60, 90, 380, 200, 0xFF6A4A2A);
  canvas.FillRect(70, 100, 360, 180, Paint::Vertical(0xFF2E5A3E, 0xFF1E4430));
  for (int w = 0; w < 2; ++w) {
    const int x = 500 + w * 150;
    canvas.FillRect(x, 80, 130, 240, 0xFFF4F0E8);
    canvas.FillRect(x + 8, 88, 114, 224, Paint::Vertical(0xFF8EC8F0, 0xFFD8F0FF));
    canvas.FillRect(x + 62, 88, 6, 224, 0xFFF4F0E8);
  }
  for (int d = 0; d < 4; ++d) {
    canvas.FillRect(40 + d * 190, 470, 150, 20, 0xFFB08858);
    canvas.FillRect(50 + d * 190, 490, 10, 80, 0xFF505058);
    canvas.FillRect(170 + d * 190, 490, 10, 80, 0xFF505058);
  }
  return true;
}

// What the screen shows when every layer is emptied: plain black.
bool DrawBlank(Canvas& canvas, Fonts&, std::string*) {
  canvas.FillRect(0, 0, 800, 600, 0xFF000000);
  return true;
}

}  // namespace

void AddBackgroundRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::Bg, "BG\\demo_sky.png", 800, 600, false, DrawSky});
  out->push_back({Target::Bg, "BG\\demo_dawn.png", 800, 600, false, DrawDawnHarbour});
  out->push_back({Target::Bg, "BG\\demo_harbour.png", 800, 600, false, DrawHarbour});
  out->push_back({Target::Bg, "BG\\demo_lighthouse.png", 800, 600, false, DrawLighthouse});
  out->push_back({Target::Bg, "BG\\demo_classroom.png", 800, 600, false, DrawClassroom});
  out->push_back({Target::System, "SYSTEM\\blank.png", 800, 600, false, DrawBlank});
}
