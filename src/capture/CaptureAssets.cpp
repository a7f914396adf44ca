/*
 * Fills a CaptureAssets with textures and with sprites that point at them, and loads the game's
 * sound effects. A picture's name is formatted, its PNG is decoded from the system archive into a
 * CImage and uploaded to a texture, and a sprite is then set over that texture if it is valid. The
 * sprites hold the address of their texture, so the CaptureAssets has to stay in place once it is
 * loaded. Order matters among the enemies, where two kinds borrow textures that must be loaded
 * before them.
 */
#include "capture/CaptureAssets.h"

#include <cstdio>
#include <string>

#include "audio/SoundObjects.h"
#include "resources/CImage.h"
#include "resources/PackArchive.h"

namespace {

using namespace capture_sheet;

// snprintf cuts the text to 95 characters plus the terminator, so a longer name would be shortened
// rather than run past the buffer.
std::string Name(const char* format, int number) {
  char text[96];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

std::string Name(const char* format, int first, int second) {
  char text[96];
  std::snprintf(text, sizeof text, format, first, second);
  return text;
}

// The picture into a texture of its own size. False when the picture is
// missing (the texture is left empty); with `blankWidth` set, a missing
// picture becomes a transparent blank of that size instead.
bool LoadTexture(gfx::Device* device, const std::string& name, CTexture* texture,
                 int blankWidth = 0, int blankHeight = 0) {
  // Released before the load is tried, so a missing picture leaves the texture empty instead of
  // showing what it held before.
  texture->Release();
  CImage image;
  // LoadPng gives 0 on success. After a failed load the blank is created when blankWidth is
  // non-zero; with the default of 0 the test stops before Create and the load counts as failed.
  if (image.LoadPng(name, systemArchive) != 0 &&
      (blankWidth == 0 || !image.Create(blankWidth, blankHeight))) {
    return false;
  }
  if (!texture->Create(device, image.Width(), image.Height(), gfx::Format::A8R8G8B8)) return false;
  texture->Upload(image.Pixels());
  return true;
}

// A sprite over the whole texture at `w` x `h`; reset when the texture is
// missing.
void Whole(CSprite* sprite, CTexture* texture, float w, float h) {
  sprite->Reset();
  if (texture->valid) sprite->Set(0, 0, w, h, 0, 0, 1, 1, texture);
}

// The same at the picture's own size.
void WholeAtSize(CSprite* sprite, CTexture* texture) {
  Whole(sprite, texture, static_cast<float>(texture->width), static_cast<float>(texture->height));
}

// LoadTexture's result can be ignored because Whole checks the texture's valid flag itself. `size`
// is the drawn size and does not depend on the picture's pixels, since the texture coordinates run
// from 0 to 1.
void LoadSprite(gfx::Device* device, const std::string& name, CTexture* texture, CSprite* sprite,
                float size) {
  LoadTexture(device, name, texture);
  Whole(sprite, texture, size, size);
}

void LoadSys(gfx::Device* device, CaptureAssets* a) {
  LoadTexture(device, kSysName, &a->sysTexture);
  const float step = 1.0f / kSysCells;
  for (int slot = 0; slot < kSysSlots; ++slot) {
    // With eight cells to a row, slot 13 is row 1, cell 5: u runs from 0.625 to 0.75 and v from
    // 0.125 to 0.25.
    const int row = slot / kSysCells, cell = slot % kSysCells;
    CSprite& s = a->sysCells[static_cast<size_t>(slot)];
    s.Reset();
    if (!a->sysTexture.valid || (row == 1 && cell >= kStarCells)) continue;
    s.Set(0, 0, kSpriteSize, kSpriteSize, cell * step, row * step, (cell + 1) * step,
          (row + 1) * step, &a->sysTexture);
  }
}

void LoadEnemies(gfx::Device* device, CaptureAssets* a) {
  for (int kind = 0; kind < kEnemyFileKinds; ++kind) {
    // The last file kind (z5) is drawn for enemy kind 7.
    const int firstSlot = kind == kEnemyFileKinds - 1 ? 70 : 10 * kind;
    for (int p = 0; p < kEnemyFrames[kind]; ++p) {
      // Picture 3 of file kind 2 goes to slot 23, and picture 3 of the last file kind to slot 73.
      const size_t slot = static_cast<size_t>(firstSlot + p);
      LoadSprite(device, Name(kEnemyName, kind, p), &a->enemyTextures[slot], &a->enemySprites[slot],
                 kSpriteSize);
    }
  }
  // Kinds 5 and 6 look like kind 1.
  for (int p = 0; p < 8; ++p) {
    // This has to follow the loading loop, because Whole reads the valid flag of kind 1's texture.
    // Slots 50 and 60 both draw texture 10, slots 57 and 67 texture 17.
    CTexture* kindOne = &a->enemyTextures[static_cast<size_t>(10 + p)];
    for (int first : {50, 60})
      Whole(&a->enemySprites[static_cast<size_t>(first + p)], kindOne, kSpriteSize, kSpriteSize);
  }
}

void LoadBosses(gfx::Device* device, CaptureAssets* a) {
  const auto load = [&](int slot, const std::string& name) {
    LoadSprite(device, name, &a->bossTextures[static_cast<size_t>(slot)],
               &a->bossSprites[static_cast<size_t>(slot)], kBossSize);
  };
  for (int p = 0; p < kBossFrames[0]; ++p) load(p, Name(kBossName, 0, p));
  // The charging pictures share set 0's block of eight slots and start at 4, so the set's own
  // frames must fit in 0..3.
  for (int p = 0; p < kBossAttackFrames; ++p) load(4 + p, Name(kBossAttackName, p));
  // Each further set has a block of eight slots, so frame 2 of set 3 is slot 26. DrawBoss and
  // BossDeathStep compute slots by the same rule.
  for (int set = 1; set < kBossSets; ++set) {
    for (int p = 0; p < kBossFrames[set]; ++p) load(8 * set + p, Name(kBossName, set, p));
  }
}

// The three tiled pictures cut into 16 x 16 tiles, row by row, packed into
// one atlas uploaded once. Tiles of a missing picture stay blank.
void LoadHudAtlas(gfx::Device* device, CaptureAssets* a) {
  CImage atlas;
  atlas.Create(kHudAtlasSize, kHudAtlasSize);
  constexpr int kPerRow = kHudAtlasSize / kHudTile;
  int n = 0;
  for (const TiledPicture& picture : kHudPictures) {
    CImage image;
    const bool present = image.LoadPng(picture.name, systemArchive) == 0;
    for (int j = 0; j < picture.rows; ++j) {
      // n runs on across the pictures and advances for a missing one too, which keeps the
      // first-tile constants of the header true. The pictures' tiles together must not exceed
      // kHudTiles, as the index is not checked.
      for (int i = 0; i < picture.columns; ++i, ++n) {
        // Tile 500, the first of the second picture, lands in column 20 of row 15, at x 320 and y
        // 240.
        const int x = (n % kPerRow) * kHudTile, y = (n / kPerRow) * kHudTile;
        if (present) atlas.Blit(image, x, y, kHudTile, kHudTile, kHudTile * i, kHudTile * j);
        const float u = static_cast<float>(x) / kHudAtlasSize;
        const float v = static_cast<float>(y) / kHudAtlasSize;
        constexpr float kStep = 1.0f / kPerRow;
        // The sprite can be set before the atlas texture exists because it takes just the
        // texture's address; the pixels are uploaded once the tiles are in place.
        a->hudTiles[static_cast<size_t>(n)].Set(0, 0, kHudTile, kHudTile, u, v, u + kStep,
                                                v + kStep, &a->hudAtlas);
      }
    }
  }
  if (a->hudAtlas.Create(device, kHudAtlasSize, kHudAtlasSize, gfx::Format::A8R8G8B8)) {
    a->hudAtlas.Upload(atlas.Pixels());
  }
}

void LoadStrings(gfx::Device* device, CaptureAssets* a) {
  LoadTexture(device, kStringsName, &a->stringsTexture, kStringsSize, kStringsSize);
  // A float, so that the divisions below give fractions of the sheet; between integers they would
  // drop to 0 or 1.
  const float size = kStringsSize;
  const SheetRect& r = kStringsCell;
  a->stringsCell.Reset();
  if (!a->stringsTexture.valid) return;
  a->stringsCell.Set(0, 0, static_cast<float>(r.Width()), static_cast<float>(r.Height()),
                     r.left / size, r.top / size, r.right / size, r.bottom / size,
                     &a->stringsTexture);
}

void LoadDigitsAndLetters(gfx::Device* device, CaptureAssets* a) {
  for (int set = 0; set < kDigitSets; ++set) {
    for (int d = 0; d < 10; ++d) {
      const size_t slot = static_cast<size_t>(10 * set + d);
      // The set goes into the name as a character code, 65 ('A') for set 0 and 66 for set 1. Digit
      // 7 of set 2 is kept in slot 27.
      LoadTexture(device, Name(kDigitName, 'A' + set, d), &a->digitTextures[slot], kSpriteSize,
                  kSpriteSize);
      WholeAtSize(&a->digits[slot], &a->digitTextures[slot]);
    }
  }
  for (int w = 0; w < kWordCount; ++w) {
    for (int k = 0; k < kWordLetters; ++k) {
      CTexture& texture = a->letterTextures[static_cast<size_t>(w)][static_cast<size_t>(k)];
      CSprite& sprite = a->letters[static_cast<size_t>(w)][static_cast<size_t>(k)];
      texture.Release();
      sprite.Reset();
      // A word shorter than kWordLetters ends at its terminator, so TIMEUP stops at k = 6. An
      // eight-letter word such as GAMEOVER ends by the loop's own limit. File numbers start at 1,
      // hence k + 1 below.
      if (kWords[w].letters[k] == '\0') break;
      LoadTexture(device, Name(kWords[w].name, k + 1), &texture, kLetterSize, kLetterSize);
      Whole(&sprite, &texture, kLetterSize, kLetterSize);
    }
  }
}

}  // namespace

void LoadCapturePictures(gfx::Device* device, CaptureAssets* a) {
  for (int f = 0; f < kMarkerFrames; ++f) {
    LoadSprite(device, Name(kMarkerName, f), &a->markerTextures[static_cast<size_t>(f)],
               &a->markerFrames[static_cast<size_t>(f)], kSpriteSize);
  }
  LoadSys(device, a);
  LoadEnemies(device, a);
  LoadBosses(device, a);
  for (int f = 0; f < kExplosionFrames; ++f) {
    LoadSprite(device, Name(kExplosionName, f), &a->explosionTextures[static_cast<size_t>(f)],
               &a->explosions[static_cast<size_t>(f)], kExplosionSize);
  }
  for (int k = 0; k < kItemPictures; ++k) {
    LoadTexture(device, Name(kItemName, k), &a->itemTextures[static_cast<size_t>(k)]);
    WholeAtSize(&a->items[static_cast<size_t>(k)], &a->itemTextures[static_cast<size_t>(k)]);
  }
  // Power levels count from 1 and index the arrays directly, so slot 0 is not filled here.
  for (int level = 1; level <= kPowerPictures; ++level) {
    LoadTexture(device, Name(kPowerName, level), &a->powerTextures[static_cast<size_t>(level)]);
    WholeAtSize(&a->powers[static_cast<size_t>(level)],
                &a->powerTextures[static_cast<size_t>(level)]);
  }
  LoadTexture(device, kStarName, &a->starTexture, kSpriteSize, kSpriteSize);
  Whole(&a->star, &a->starTexture, kSpriteSize, kSpriteSize);
  LoadHudAtlas(device, a);
  LoadStrings(device, a);
  LoadDigitsAndLetters(device, a);

  a->hpRect.SetPlain(0, 0, 8, 8);
  a->fieldRect.SetPlain(0, 0, 1, 1);
  // The cover and reveal textures may still be empty here; the quads need just their addresses,
  // and the pictures arrive with a round's background.
  a->coverQuad.Set(0, 0, 800, 600, 0, 0, 1, 1, &a->coverTexture);
  a->coverQuad.SetColor(0x8F8F8F);
  // The cover's depth of 0.5 is less than the revealed picture's 0.8, which places it in front
  // under the usual depth test.
  a->coverQuad.SetZ(0.5f);
  // The 800 x 600 field within the 1024 x 1024 target.
  a->revealQuad.Set(0, 0, 800, 600, 0, 0, 800.0f / kFieldTargetSize, 600.0f / kFieldTargetSize,
                    &a->revealTexture);
  a->revealQuad.SetZ(0.8f);
}

void LoadCaptureSounds() {
  gameCutSe.LoadWav("SOUND\\kiri.wav");
  gameCaptureSe.LoadWav("SOUND\\kakomi.wav");
  gameHitSe.LoadWav("SOUND\\butukari.wav");
  // Files count from 01 and slots from 0, so 01.wav goes to gameSe[0] and 16.wav to gameSe[15].
  for (int n = 1; n <= 16; ++n) gameSe[n - 1].LoadWav(Name("SOUND\\%02d.wav", n));
}
