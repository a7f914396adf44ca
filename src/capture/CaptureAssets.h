// The action game's pictures, kept for the whole run: each file in a
// texture of its own size and drawn through sprites that select the whole
// picture or a cell of it; the head-up display's three tiled pictures
// packed into one atlas. Loaded once by CaptureGame::LoadAssets.
//
// A missing star, STRINGS, digit or letter picture becomes a transparent
// blank of its usual size and a missing tiled picture gives blank tiles.
// Any other missing picture leaves its slot without a texture and its
// sprite reset (no texture, no size), so it draws nothing.
#pragma once

#include <array>
#include <memory>

#include "platform/gfx/Device.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"
#include "resources/SheetLayout.h"

inline constexpr int kEnemyPictureSlots = 78;  // 10 kind + picture; kind 7 at 70..77
inline constexpr int kBossSlots = 40;          // 0..3 set 0, 4..6 set 0 charging, 8 set + picture
inline constexpr int kItemPictureSlots = 10;   // item kind 9 has no picture
inline constexpr int kPowerSlots = 6;          // Lv1..Lv5 in 1..5
inline constexpr int kSysSlots = 16;           // row 0 cells 0..7, row 1 cells 0..7 (0..5 cut)
inline constexpr int kHudTiles = 50 * 10 + 34 * 2 + 8 * 3;
inline constexpr int kDigitSlots = 40;  // 10 set + digit
inline constexpr int kWordCount = 5;    // STAGE, CLEAR, GAMEOVER, TIMEUP, ROUND
inline constexpr int kWordLetters = 8;  // the longest word
inline constexpr int kWordStage = 0, kWordClear = 1, kWordGameOver = 2, kWordTimeUp = 3,
                     kWordRound = 4;
// Where each tiled picture's tiles start in the atlas.
inline constexpr int kHudBaseFirstTile = 0;
inline constexpr int kHudBlackFirstTile = 500;
inline constexpr int kHudZankiFirstTile = 568;
// The field picture's render target and its depth surface.
inline constexpr int kFieldTargetSize = 1024;

struct CaptureAssets {
  std::array<CTexture, capture_sheet::kMarkerFrames> markerTextures;
  std::array<CSprite, capture_sheet::kMarkerFrames> markerFrames;

  CTexture sysTexture;                      // stage_sys1.png
  std::array<CSprite, kSysSlots> sysCells;  // row r cell k at 8 r + k

  // Slots 50..67 have no texture of their own: their sprites draw kind 1's.
  std::array<CTexture, kEnemyPictureSlots> enemyTextures;
  std::array<CSprite, kEnemyPictureSlots> enemySprites;

  std::array<CTexture, kBossSlots> bossTextures;
  std::array<CSprite, kBossSlots> bossSprites;

  std::array<CTexture, capture_sheet::kExplosionFrames> explosionTextures;
  std::array<CSprite, capture_sheet::kExplosionFrames> explosions;

  std::array<CTexture, kItemPictureSlots> itemTextures;
  std::array<CSprite, kItemPictureSlots> items;
  std::array<CTexture, kPowerSlots> powerTextures;
  std::array<CSprite, kPowerSlots> powers;

  CTexture starTexture;
  CSprite star;

  CTexture hudAtlas;  // 512 x 512, tile n at ((n mod 32) 16, (n div 32) 16)
  std::array<CSprite, kHudTiles> hudTiles;

  CTexture stringsTexture;
  CSprite stringsCell;

  std::array<CTexture, kDigitSlots> digitTextures;
  std::array<CSprite, kDigitSlots> digits;

  std::array<std::array<CTexture, kWordLetters>, kWordCount> letterTextures;
  std::array<std::array<CSprite, kWordLetters>, kWordCount> letters;

  // Untextured quads: the HP bar's rectangles and the field's border and
  // cut rectangles.
  CSprite hpRect;
  CSprite fieldRect;
  // The field picture: the cover over the unclaimed area and the revealed
  // picture beneath; their textures are filled when a round sets its
  // background.
  CTexture coverTexture;
  CTexture revealTexture;
  CSprite coverQuad;
  CSprite revealQuad;

  // Made again after every device reset (default pool).
  std::unique_ptr<gfx::Texture> fieldTarget;
  std::unique_ptr<gfx::Surface> fieldDepth;
};

// Loads every picture of the table into `assets` from the system archive.
void LoadCapturePictures(gfx::Device* device, CaptureAssets* assets);
// The cut, capture and hit sounds and effects 1..16 from the loose
// "SOUND\" folder; a file that cannot be read leaves its slot empty.
void LoadCaptureSounds();
