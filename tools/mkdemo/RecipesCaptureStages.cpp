// The rounds' two pictures, "STAGEDATA\BG\<name>.png" in system.pkd: the
// cover the player cuts away (a plain surface that reads as something to
// remove: glazed tiles, a stone wall, a sheet of ice; the round dims it) and
// the scene beneath (RecipesCaptureScenes.cpp).
#include <algorithm>
#include <cmath>

#include "Recipes.h"
#include "StageArt.h"

namespace {

using namespace stage_art;

// A factor of 1 leaves the colour as it is. Below 1 it mixes in black by the shortfall, above 1
// white by the excess, so 0.88 gives 12% black and 1.12 gives 12% white. Only the white side is
// capped, so a factor must not be negative.
uint32_t Shaded(uint32_t argb, double factor) {
  return factor < 1 ? MixColor(argb, 0xFF000000, 1 - factor)
                    : MixColor(argb, 0xFFFFFFFF, std::min(1.0, factor - 1));
}

// Glazed square tiles in grout; every few tiles a small four-petal motif.
void PaintTiles(Canvas& c, uint32_t glaze, uint32_t motif, int seed) {
  // The side divides both 800 and 600, giving 16 by 12 whole tiles; another size could leave a
  // bare strip of grout.
  constexpr int kSide = 50, kGrout = 4;
  c.FillRect(0, 0, 800, 600, 0xFFD8D4CC);
  for (int row = 0; row < 600 / kSide; ++row) {
    for (int col = 0; col < 800 / kSide; ++col) {
      // Each tile gives up half the grout on every side: column 1 covers 52 to 98 and column 2
      // starts at 102, leaving 4 between them.
      const int x = col * kSide + kGrout / 2, y = row * kSide + kGrout / 2;
      const int side = kSide - kGrout;
      const uint32_t base = Shaded(glaze, 0.9 + 0.2 * Hash(col, row, seed));
      c.FillRoundRect(x, y, side, side, 3, Paint::Vertical(Shaded(base, 1.12), Shaded(base, 0.88)));
      c.FillRect(x + 3, y + 2, side - 6, 2, 0x50FFFFFF);  // the glaze catching the light
      c.FillRect(x + 2, y + 3, 2, side - 6, 0x38FFFFFF);
      c.FillRect(x + 3, y + side - 3, side - 6, 2, 0x30000000);
      // Each row moves the motif three columns on, modulo five: columns 0, 5, 10, 15 in row 0,
      // then 3, 8, 13, then 1, 6, 11. It never lines up in neighbouring rows.
      if ((col + 2 * row) % 5 == 0) {
        const double cx = x + side / 2.0, cy = y + side / 2.0;
        for (int k = 0; k < 4; ++k) {
          const double a = k * 3.14159265358979 / 2;
          c.FillCircle(cx + 7 * std::cos(a), cy + 7 * std::sin(a), 5.5, motif);
        }
        // Drawn after the petals so that it covers the point where they meet.
        c.FillCircle(cx, cy, 3.5, Shaded(motif, 1.3));
      }
    }
  }
}

bool DrawTilesBlue(Canvas& c, Fonts&, std::string*) {
  // The seed changes only the tone of the single tiles; the motifs fall on the same tiles in all
  // three colours.
  PaintTiles(c, 0xFF4E86B8, 0xFFE8F0F8, 1);
  return true;
}

bool DrawTilesGreen(Canvas& c, Fonts&, std::string*) {
  PaintTiles(c, 0xFF4E9A7A, 0xFFF0E8C8, 2);
  return true;
}

bool DrawTilesRust(Canvas& c, Fonts&, std::string*) {
  PaintTiles(c, 0xFFB8643E, 0xFFF4E4C8, 3);
  return true;
}

// Blocks in running bond, rough to the eye, moss at a few feet.
void PaintStone(Canvas& c, uint32_t stone, int seed) {
  constexpr int kRow = 50;
  c.FillRect(0, 0, 800, 600, 0xFF3A3834);
  for (int row = 0; row < 600 / kRow; ++row) {
    // Each row starts left of the canvas by its own amount, so the upright joints do not line up
    // from row to row. A hash of 0.5 starts it at -45.
    int x = -static_cast<int>(Hash(row, 0, 71 + seed) * 90);
    for (int k = 0; x < 800; ++k) {
      const int w = 80 + static_cast<int>(Hash(k, row, 72 + seed) * 70);
      // Three pixels come off each side of the block, so the dark base fill shows as a joint 6
      // wide.
      const int top = row * kRow + 3, left = x + 3, width = w - 6, height = kRow - 6;
      const double tone = 0.85 + 0.25 * Hash(k, row, 73);
      for (int y = top; y < top + height; ++y) {
        // Only the loop is clipped to the canvas. The edge distance below still uses the block's
        // real sides, so a block cut by the border gets no false rim there.
        for (int px = std::max(left, 0); px < std::min(left + width, 800); ++px) {
          const double grain = Fractal(px / 22.0, y / 22.0, 74, 3);
          // Rises from 0 at the rim to 1 four pixels in, where the shading levels off: 2 pixels in
          // gives 0.5, which scales the light by 0.9.
          const double edge =
              std::min({px - left, left + width - 1 - px, y - top, top + height - 1 - y}) / 4.0;
          double light = tone * (0.75 + 0.5 * grain) * (0.8 + 0.2 * std::min(1.0, edge));
          if (y - top < 3) light *= 1.15;  // the upper edge catches the light
          c.Blend(px, y, Shaded(stone, light));
        }
      }
      if (Hash(k, row, 75 + seed) < 0.18) {  // moss along the foot of the block
        for (int m = 0; m < width; m += 3) {
          // The noise varies along the block but takes the row as its other coordinate, so
          // neighbouring strips have similar heights and the moss gets an uneven top.
          const double h = 3 + 8 * Fractal((left + m) / 9.0, row, 76, 2);
          c.FillRect(left + m, top + height - static_cast<int>(h), 3, static_cast<int>(h),
                     0xA04E6A34);
        }
      }
      x += w;
    }
  }
}

bool DrawStoneGrey(Canvas& c, Fonts&, std::string*) {
  PaintStone(c, 0xFF9A968C, 0);
  return true;
}

bool DrawStoneSand(Canvas& c, Fonts&, std::string*) {
  // Steps of ten keep the seeded hash channels (71, 72, 75) clear of the other stones' and of the
  // fixed 73, 74 and 76. Tone and grain use fixed channels, so they do not change with the seed.
  PaintStone(c, 0xFFB8A07A, 10);
  return true;
}

bool DrawStoneSlate(Canvas& c, Fonts&, std::string*) {
  PaintStone(c, 0xFF7A8494, 20);
  return true;
}

// A sheet of ice: cloudy and pale, a few long cracks, frost at the corners.
void PaintIce(Canvas& c, uint32_t deep, uint32_t pale, int seed) {
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const double cloud = Fractal(x / 160.0, y / 160.0, 81 + seed, 4);
      const double sheen = 0.5 + 0.5 * std::sin((x + y * 0.6) / 90.0);
      // Frost begins 225 pixels from the centre and grows outwards: 0.24 at the middle of the top
      // edge, 0.88 at the corner, 500 away.
      const double frost = std::max(0.0, std::hypot(x - 400, y - 300) / 500 - 0.45) * 1.6;
      uint32_t p = MixColor(deep, pale, cloud * 0.8 + sheen * 0.15);
      p = MixColor(p, 0xFFF8FCFF, std::min(1.0, frost * (0.5 + Hash(x, y, 82) * 0.5)));
      c.Blend(x, y, p);
    }
  }
  // Cracks: wandering lines that fork once.
  for (int k = 0; k < 7; ++k) {
    double x = Hash(k, 0, 83 + seed) * 800, y = Hash(k, 1, 83 + seed) * 600;
    double a = Hash(k, 2, 83 + seed) * 6.283;
    for (int s = 0; s < 14; ++s) {
      const double len = 14 + Hash(k, s, 84) * 26;
      const double nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
      DrawLine(c, x, y, nx, ny, 1.6, 0x90FFFFFF);
      // The darker line, one pixel down and right, goes over the white one and gives the crack
      // depth.
      DrawLine(c, x + 1, y + 1, nx + 1, ny + 1, 1.2, 0x704A7A98);
      // The seventh of fourteen segments, so the fork sits halfway. The angle still holds this
      // segment's heading, because the turn is added afterwards.
      if (s == 6) {
        const double b = a + 0.9;
        DrawLine(c, nx, ny, nx + std::cos(b) * 40, ny + std::sin(b) * 40, 1.2, 0x80FFFFFF);
      }
      // The next segment starts where this one ended, and the small turn lets the crack wander
      // without doubling back.
      x = nx, y = ny;
      a += (Hash(k, s, 85) - 0.5) * 0.9;
    }
  }
  // These come last so they lie over the cracks; their channel takes no seed, so every sheet has
  // them in the same places.
  for (int k = 0; k < 120; ++k) {  // glints
    c.FillCircle(Hash(k, 0, 86) * 800, Hash(k, 1, 86) * 600, 0.8 + Hash(k, 2, 86), 0xC0FFFFFF);
  }
}

bool DrawIceBlue(Canvas& c, Fonts&, std::string*) {
  PaintIce(c, 0xFF9CCDE8, 0xFFE4F4FC, 0);
  return true;
}

bool DrawIceMint(Canvas& c, Fonts&, std::string*) {
  PaintIce(c, 0xFF90D8C8, 0xFFE4FCF4, 10);
  return true;
}

bool DrawIceLilac(Canvas& c, Fonts&, std::string*) {
  PaintIce(c, 0xFFB4B0E8, 0xFFF0ECFC, 20);
  return true;
}

// One row per picture serves both functions below, so a new picture needs only a row here with the
// right flag.
struct StagePicture {
  PictureRecipe recipe;
  bool scene;  // uncovered by a round, then the story's background
};

// clang-format off
const StagePicture kStagePictures[] = {
    {{Target::System, "STAGEDATA\\BG\\tiles_blue.png", 800, 600, false, DrawTilesBlue}, false},
    {{Target::System, "STAGEDATA\\BG\\tiles_green.png", 800, 600, false, DrawTilesGreen}, false},
    {{Target::System, "STAGEDATA\\BG\\tiles_rust.png", 800, 600, false, DrawTilesRust}, false},
    {{Target::System, "STAGEDATA\\BG\\stone_grey.png", 800, 600, false, DrawStoneGrey}, false},
    {{Target::System, "STAGEDATA\\BG\\stone_sand.png", 800, 600, false, DrawStoneSand}, false},
    {{Target::System, "STAGEDATA\\BG\\stone_slate.png", 800, 600, false, DrawStoneSlate}, false},
    {{Target::System, "STAGEDATA\\BG\\ice_blue.png", 800, 600, false, DrawIceBlue}, false},
    {{Target::System, "STAGEDATA\\BG\\ice_mint.png", 800, 600, false, DrawIceMint}, false},
    {{Target::System, "STAGEDATA\\BG\\ice_lilac.png", 800, 600, false, DrawIceLilac}, false},
    {{Target::System, "STAGEDATA\\BG\\harbour_dusk.png", 800, 600, false, DrawHarbourDusk}, true},
    {{Target::System, "STAGEDATA\\BG\\harbour_evening.png", 800, 600, false, DrawHarbourEvening}, true},
    {{Target::System, "STAGEDATA\\BG\\harbour_night.png", 800, 600, false, DrawHarbourNight}, true},
    {{Target::System, "STAGEDATA\\BG\\lighthouse_dusk.png", 800, 600, false, DrawLighthouseDusk}, true},
    {{Target::System, "STAGEDATA\\BG\\lighthouse_night.png", 800, 600, false, DrawLighthouseNight}, true},
    {{Target::System, "STAGEDATA\\BG\\lighthouse_dawn.png", 800, 600, false, DrawLighthouseDawn}, true},
    {{Target::System, "STAGEDATA\\BG\\festival_dusk.png", 800, 600, false, DrawFestivalDusk}, true},
    {{Target::System, "STAGEDATA\\BG\\festival_night.png", 800, 600, false, DrawFestivalNight}, true},
    {{Target::System, "STAGEDATA\\BG\\festival_finale.png", 800, 600, false, DrawFestivalFinale}, true},
};
// clang-format on

}  // namespace

// Appends covers and scenes alike, ignoring the flag, and keeps whatever the list already holds.
void AddCaptureStageRecipes(std::vector<PictureRecipe>* out) {
  for (const StagePicture& p : kStagePictures) out->push_back(p.recipe);
}

// Picks out the flagged rows in table order, so reordering the table reorders this list too.
std::vector<std::string> StageScenePictures() {
  std::vector<std::string> names;
  for (const StagePicture& p : kStagePictures) {
    if (p.scene) names.push_back(p.recipe.name);
  }
  return names;
}
