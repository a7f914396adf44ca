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
      layer.FillCircle(cloud.x + p.x * cloud.scale, cloud.y + p.y * cloud.scale,
                       p.r * cloud.scale, Paint::Vertical(0xFFFFFFFF, 0xFFDCE2F0));
    }
  }
  canvas.Draw(layer, 0, 0, 232);

  // Two hills, the nearer one darker, and the meadow in front.
  canvas.FillCircle(180, 900, 560, Paint::Vertical(0xFF7BA883, 0xFF33603F));
  canvas.FillCircle(690, 980, 600, Paint::Vertical(0xFF5F9068, 0xFF24462E));
  canvas.FillRect(0, 520, 800, 80, Paint::Vertical(0xFF3E6C46, 0xFF1F3820));
  return true;
}

}  // namespace

void AddBackgroundRecipes(std::vector<PictureRecipe>* out) {
  out->push_back({Target::Bg, "BG\\demo_sky.png", 800, 600, false, DrawSky});
}
