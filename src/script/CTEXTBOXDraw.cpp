// The message window's frame: window tiles, glyphs with their text style,
// the name plate, the click marker, and the tile effects that hide and show
// the window.
#include <cstring>

#include "resources/SheetLayout.h"
#include "script/CTEXTBOX.h"

namespace {

constexpr int kCell = 32;
// Cell positions become texture coordinates on sheets that are 256 pixels square.
constexpr float kTexel = 1.0f / 256.0f;

// The black copies behind a glyph: shadow below right, outline on the four
// diagonal neighbours.
constexpr int kShadow[1][2] = {{2, 2}};
constexpr int kOutline[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

}  // namespace

// Source size and drawn size are separate so that the effects can stretch or shrink a piece. The
// quad carries the picture's index, 0 or 1, which SubmitWindow resolves through windowTextures.
void CTEXTBOX::AddWindowPiece(int wx, int wy, int w, int h, float px, float py, float pw, float ph,
                              int a, std::vector<gfx::BatchQuad>* out) {
  int picture = 0, sx = 0, sy = 0;
  textbox_sheet::WindowSource(wx, wy, &picture, &sx, &sy);
  sprite.Set(px, py, pw, ph, static_cast<float>(sx) * kTexel, static_cast<float>(sy) * kTexel,
             static_cast<float>(sx + w) * kTexel, static_cast<float>(sy + h) * kTexel,
             &windowBg[picture]);
  // The sprite is shared with the glyphs, the name plate and the marker, so each use sets colour
  // and alpha again.
  sprite.SetColor(0xFFFFFF);
  sprite.SetAlpha(a);
  gfx::BatchQuad& q = out->emplace_back();
  sprite.ToQuad(px, py, pw, ph, &q);
  q.texture = static_cast<uint32_t>(picture);
}

void CTEXTBOX::DrawWindowTiles(int a) {
  // The quads are rebuilt only when position or alpha changed, or when windowQuads holds an
  // effect's tiles. Comparing the bytes makes the test exact, with no rounding tolerance.
  if (windowStamp == 0 || !windowStill || std::memcmp(&x, &drawnX, sizeof x) != 0 ||
      std::memcmp(&y, &drawnY, sizeof y) != 0 || a != drawnAlpha) {
    windowQuads.clear();
    // 4 rows of 25 tiles, each 32 pixels square, cover the 800 x 128 window.
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 25; ++col) {
        AddWindowPiece(col * kCell, row * kCell, kCell, kCell, x + static_cast<float>(col * kCell),
                       y + static_cast<float>(row * kCell), kCell, kCell, a, &windowQuads);
      }
    }
    // A changed batch needs a new stamp, since an unchanged stamp says that the quads are the same
    // as before.
    windowStamp = gfx::NewBatchStamp();
    windowStill = true;
    drawnX = x;
    drawnY = y;
    drawnAlpha = a;
  }
  SubmitWindow();
}

void CTEXTBOX::SubmitWindow() {
  if (device == nullptr || windowQuads.empty()) return;
  // Textures made again keep their place: the device notices new ones.
  for (int i = 0; i < 2; ++i) windowTextures[i] = windowBg[i].Get();
  SubmitQuadBatch(*device, windowTextures, 2, windowQuads, windowStamp);
  // As the pieces' own draws would have left it.
  boundTexture = &windowBg[windowQuads.back().texture];
}

void CTEXTBOX::DrawGlyphSprite(CTexture* sheet, int cellX, int cellY, float px, float py,
                               uint32_t rgb, int a) {
  sprite.Set(px, py, kCell, kCell, static_cast<float>(cellX) * kTexel,
             static_cast<float>(cellY) * kTexel, static_cast<float>(cellX + kCell) * kTexel,
             static_cast<float>(cellY + kCell) * kTexel, sheet);
  sprite.SetColor(rgb);
  sprite.SetAlpha(a);
  sprite.Draw(device, px, py, kCell, kCell);
}

void CTEXTBOX::DrawStyled(CTexture* sheet, int cellX, int cellY, float px, float py, int a,
                          const int (*offsets)[2], int offsetCount) {
  // The black copies go first so that the white glyph covers them; with a count of 0 only the
  // glyph is drawn.
  for (int i = 0; i < offsetCount; ++i) {
    DrawGlyphSprite(sheet, cellX, cellY, px + static_cast<float>(offsets[i][0]),
                    py + static_cast<float>(offsets[i][1]), 0x000000, a);
  }
  DrawGlyphSprite(sheet, cellX, cellY, px, py, 0xFFFFFF, a);
}

void CTEXTBOX::Draw(int32_t frameMs) {
  // While an effect runs, text, name plate and marker are not drawn and the marker's animation
  // stands still.
  if (effectRunning) {
    DrawEffect(frameMs);
    return;
  }
  // The window and plate are drawn at four fifths of the text's alpha: 255 gives 204. The division
  // comes first, so an alpha below 5 gives 0.
  const int boxAlpha = alpha / 5 * 4;
  const int(*offsets)[2] = style == 1 ? kShadow : kOutline;
  const int offsetCount = style == 1 ? 1 : (style == 2 ? 4 : 0);

  DrawWindowTiles(boxAlpha);
  for (int g = 0; g < glyphCount; ++g) {
    int cellX = 0, cellY = 0;
    GlyphCell(g, &cellX, &cellY);
    DrawStyled(GlyphSheet(g), cellX, cellY, glyphX[g] + kTextLeft, glyphY[g] + y + kTextTop, alpha,
               offsets, offsetCount);
  }
  if (nameShown) {
    const SheetRect& plate = textbox_sheet::kNamePlate;
    const float plateY = y - 48.0f;
    sprite.Set(0, plateY, 224, 48, static_cast<float>(plate.left) * kTexel,
               static_cast<float>(plate.top) * kTexel, static_cast<float>(plate.right) * kTexel,
               static_cast<float>(plate.bottom) * kTexel, &windowBg[1]);
    sprite.SetColor(0xFFFFFF);
    sprite.SetAlpha(boxAlpha);
    sprite.Draw(device, 0, plateY, 224, 48);
    for (int i = 0; i < nameLength; ++i) {
      // Centres the name for a 24 pixel pitch, although the glyphs are 28 apart. Three characters
      // start at 48 + 16 = 64 and go on at 92 and 120; the eight-character notice starts at 4.
      const float px = static_cast<float>((kNameChars - nameLength) * 24 / 2 + i * 28 + 16);
      DrawStyled(&table, i * kCell, textbox_sheet::kNameRowTop, px, y - 37.0f, alpha, offsets,
                 offsetCount);
    }
  }
  if (markerShown) {
    int cellX = 0, cellY = 0;
    MarkerCell(markerFrame, &cellX, &cellY);
    DrawGlyphSprite(&table, cellX, cellY, markerX, markerY, 0xFFFFFF, alpha);
    markerTimer += frameMs;
    // The remainder is carried over, so the speed does not depend on the frame rate: 80 ms
    // advances two frames and keeps 14 ms.
    while (markerTimer >= kMarkerFrameMs) {
      markerTimer -= kMarkerFrameMs;
      markerFrame = (markerFrame + 1) % kMarkerFrames;
    }
  }
}

void CTEXTBOX::StartEffect(int kind) {
  effectKind = kind & 3;
  const bool hide = effectKind == 0 || effectKind == 2;
  for (int r = 0; r < kEffectRows; ++r) {
    for (int c = 0; c < kEffectColumns; ++c) {
      const int t = r * kEffectColumns + c;
      const int jitter = static_cast<int>(random() % 64);
      // Rows start 64 ms apart, and the jitter of 0 to 63 ms scatters the tiles within a row.
      // Hiding begins at the top row; showing begins at the bottom one, whose base delay is 448 -
      // 64 * 7 = 0.
      tileDelay[t] = (hide ? 64 * r : 448 - 64 * r) + jitter;
      // The value is how far a tile is present: 255 is whole, 0 is gone.
      tileValue[t] = hide ? 255 : 0;
    }
  }
  alpha = 255;
  effectRunning = true;
}

void CTEXTBOX::DrawEffect(int32_t frameMs) {
  const bool hide = effectKind == 0 || effectKind == 2;
  const bool narrow = effectKind == 0 || effectKind == 1;
  const int a = alpha / 5 * 4;
  int drawn = 0;
  int whole = 0;
  effectQuads.clear();
  for (int r = 0; r < kEffectRows; ++r) {
    for (int c = 0; c < kEffectColumns; ++c) {
      const int t = r * kEffectColumns + c;
      const float tx = static_cast<float>(c * 16);
      const float ty = static_cast<float>(r * 16);
      // A waiting tile is whole when hiding and absent when showing. It starts to move in the
      // frame after its delay has gone below zero.
      if (tileDelay[t] >= 0) {
        tileDelay[t] -= frameMs;
        if (hide) {
          AddWindowPiece(c * 16, r * 16, 16, 16, tx, ty + y, 16, 16, a, &effectQuads);
          ++drawn;
        }
        continue;
      }
      // Two units per millisecond take a tile through its 255 steps in about 128 ms.
      tileValue[t] += hide ? -2 * frameMs : 2 * frameMs;
      // A vanished tile is not counted in `drawn`, which is how the end of a hide is noticed.
      if (hide && tileValue[t] <= 0) {
        tileValue[t] = 0;
        continue;
      }
      if (!hide && tileValue[t] > 254) {
        tileValue[t] = 255;
        AddWindowPiece(c * 16, r * 16, 16, 16, tx, ty + y, 16, 16, a, &effectQuads);
        ++whole;
        continue;
      }
      // e runs from 0 for a whole tile down to nearly -16.
      const float e = static_cast<float>(tileValue[t] - 255) / 16.0f;
      float px = 0, py = 0, pw = 0, ph = 0;
      // Kinds 0 and 1 squeeze the tile sideways and stretch it upright about its own centre. At
      // value 127, e is -8 and the tile is 8 wide and 48 high.
      if (narrow) {
        px = tx - e / 2.0f;
        py = ty + 2.0f * e + y;
        pw = 16.0f + e;
        ph = 16.0f - 4.0f * e;
      } else {
        // Kinds 2 and 3 shrink the tile as a square towards the middle of its right edge. At value
        // 191, e is -4: the size is 8 and the left edge moves 8 to the right. The size reaches 0
        // at value 127.
        px = tx - 2.0f * e;
        py = ty + y - e;
        pw = 16.0f + 2.0f * e;
        ph = pw;
      }
      ++drawn;
      // Past the middle of a kind 2/3 tile its size would turn negative: a
      // tile that small shows nothing, but still counts as drawn.
      if (pw > 0.0f && ph > 0.0f)
        AddWindowPiece(c * 16, r * 16, 16, 16, px, py, pw, ph, a, &effectQuads);
    }
  }
  // A tile still waiting to move looks the same frame after frame.
  if (windowStill || effectQuads.size() != windowQuads.size() ||
      (!effectQuads.empty() && std::memcmp(effectQuads.data(), windowQuads.data(),
                                           effectQuads.size() * sizeof(gfx::BatchQuad)) != 0)) {
    // The swap hands the old storage to effectQuads, which the next frame clears and fills again.
    windowQuads.swap(effectQuads);
    windowStamp = gfx::NewBatchStamp();
    windowStill = false;
  }
  SubmitWindow();
  // A hide ends when no tile was drawn, a show when all 400 are whole. With the flag down, Draw
  // goes back to the complete window, after a hide as well.
  if (hide ? drawn == 0 : whole == kEffectRows * kEffectColumns) effectRunning = false;
}
