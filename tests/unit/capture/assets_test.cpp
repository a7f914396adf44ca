// The action game's pictures and sounds, loaded from the demo builder's own
// media into the slots the game draws and plays them from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "capture/CaptureGame.h"
#include "mkdemo/DemoCaptureSounds.h"
#include "mkdemo/PngWriter.h"
#include "mkdemo/Recipes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/os/Os.h"
#include "resources/CImage.h"
#include "resources/PackArchive.h"
#include "resources/PackNames.h"
#include "support/CaptureMedia.h"
#include "support/TempDir.h"

namespace {

using namespace capture_sheet;

// Builds a game directory out of the demo's media, lets CaptureGame load it and compares its
// sprites, textures and sounds with the source files. WriteCaptureMedia writes the archive and the
// loose effects, Load opens them and runs LoadAssets, and the Pixels overloads bring textures and
// decoded PNGs into the same packed form. The archive, the game directory and the sound objects
// are global, so the fixture sets them for each test or suite and clears them in a fixed order.
// The later tests leave files out, cycle the device resources, and check that loading waits for
// the first stage.
std::string Name(const char* format, int a, int b = 0) {
  char text[96];
  // Both numbers are always passed; printf functions ignore arguments that the format does not
  // use.
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The demo's action-game pictures and stage voices as system.pkd in `dir`,
// and its effects as loose files, leaving out the names in `skip`.
void WriteCaptureMedia(const testsupport::TempDir& dir, const std::set<std::string>& skip) {
  std::vector<PackEntry> entries;
  std::string error;
  // A failed ASSERT returns from this function but not from its caller; Load then stops at its own
  // check that the archive opens.
  ASSERT_TRUE(testsupport::AddCapturePictures(&entries, &error, skip)) << error;
  for (SoundFileBytes& v : CaptureVoiceEntries()) {
    // Names are folded in the same way as the archive's lookups expect, or the voices would not be
    // found.
    entries.push_back({PackArchive::FoldName(v.name), std::move(v.data)});
  }
  // Sorting has to wait until the voices have been added behind the pictures, and must come before
  // the archive is written.
  ASSERT_TRUE(SortPackEntries(&entries, &error)) << error;
  ASSERT_TRUE(WritePackArchive(dir / "system.pkd", entries, &error)) << error;
  for (const SoundFileBytes& f : CaptureEffectFiles()) {
    // Skipping works for pictures and loose effects; the stage voices are always written.
    if (skip.count(f.name)) continue;
    dir.Write(f.name, std::string(f.data.begin(), f.data.end()));
  }
}

// The texture's pixels, rows packed.
std::vector<uint32_t> Pixels(const CTexture& t) {
  std::vector<uint32_t> out(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
  gfx::LockedRect lr;
  // An invalid or unlockable texture gives an empty vector, which cannot equal the pixels of a
  // real picture.
  if (!t.valid || gfx::Failed(t.texture->Lock(&lr))) return {};
  for (int y = 0; y < t.height; ++y) {
    // The locked rows lie lr.pitch bytes apart, which may be more than width * 4, so they are
    // copied one at a time.
    std::memcpy(&out[static_cast<size_t>(y * t.width)],
                static_cast<uint8_t*>(lr.bits) + y * lr.pitch, static_cast<size_t>(t.width) * 4);
  }
  t.texture->Unlock();
  return out;
}

std::vector<uint32_t> Pixels(const CImage& image) {
  std::vector<uint32_t> out(static_cast<size_t>(image.Width() * image.Height()));
  // A CImage has no gaps between its rows, so one copy of width * height * 4 bytes is enough.
  std::memcpy(out.data(), image.Pixels(), out.size() * 4);
  return out;
}

bool AllClear(const std::vector<uint32_t>& pixels) {
  for (uint32_t p : pixels) {
    if (p != 0) return false;
  }
  // No pixels at all counts as a failure; otherwise a texture that could not be read would pass
  // for a blank one.
  return !pixels.empty();
}

class CaptureAssetsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The device lasts for the whole suite because the global sound objects keep their buffers
    // between tests. Ownership passes to the raw pointer, which TearDownTestSuite deletes.
    sound = audio::CreateSilentDevice().release();
    GiveSoundDevice(sound, StartupSoundSettings());
  }
  static void TearDownTestSuite() {
    // Every buffer goes before the device it came from.
    testsupport::TempDir empty;
    // With an empty directory and an empty archive the two loads find nothing, and that is what
    // empties the slots. Only then may the device be taken away and deleted.
    os::SetGameDir(empty.path());
    systemArchive = PackArchive();
    LoadCaptureSounds();
    CaptureGame().LoadStageVoices(1);
    GiveSoundDevice(nullptr, StartupSoundSettings());
    delete sound;
  }

  void Load(const std::set<std::string>& skip = {}) {
    WriteCaptureMedia(dir, skip);
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    ASSERT_TRUE(systemArchive.Open("system.pkd"));
    gfx::DeviceConfig config;
    device = gfx::CreateSoftwareDevice(config);
    ASSERT_NE(device, nullptr);
    game = std::make_unique<CaptureGame>();
    // Has to be set before LoadAssets, as the first test expects timeLeftMs to have taken this
    // value.
    game->defaultTimeMs = 999000;
    game->LoadAssets(device.get());
  }
  void TearDown() override {
    // The game's textures belong to the device, so the game goes while the device still exists.
    game.reset();
    if (!previousGameDir.empty()) os::SetGameDir(previousGameDir);
  }

  static audio::Device* sound;
  testsupport::TempDir dir;
  std::string previousGameDir;
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<CaptureGame> game;
};

audio::Device* CaptureAssetsTest::sound = nullptr;

TEST_F(CaptureAssetsTest, EverySlotHoldsItsPicture) {
  Load();
  const CaptureAssets& a = game->assets;
  // The references point into the game's assets themselves, so the address comparison below tests
  // which texture a sprite really uses.
  struct Slot {
    std::string file;
    const CSprite& sprite;
    const CTexture& texture;
    float w, h;  // the sprite's size
  };
  std::vector<Slot> slots;
  for (int f = 0; f < kMarkerFrames; ++f)
    slots.push_back({Name(kMarkerName, f), a.markerFrames[f], a.markerTextures[f], 32, 32});
  for (int p = 0; p < 10; ++p) {
    for (int kind = 0; kind < 5; ++kind) {
      // Ten slots to a kind: kind 3, picture 4 is slot 34.
      const int s = 10 * kind + p;
      slots.push_back({Name(kEnemyName, kind, p), a.enemySprites[s], a.enemyTextures[s], 32, 32});
    }
  }
  // These kinds have eight pictures in their ten slots, so 58, 59, 68, 69, 78 and 79 are not
  // looked at.
  for (int p = 0; p < 8; ++p) {
    // Kinds 5 and 6 draw kind 1's textures; kind 7 the z5 pictures.
    const CTexture& kindOne = a.enemyTextures[10 + p];
    slots.push_back({Name(kEnemyName, 1, p), a.enemySprites[50 + p], kindOne, 32, 32});
    slots.push_back({Name(kEnemyName, 1, p), a.enemySprites[60 + p], kindOne, 32, 32});
    slots.push_back(
        {Name(kEnemyName, 5, p), a.enemySprites[70 + p], a.enemyTextures[70 + p], 32, 32});
  }
  // Set 0 is made of two families: four plain pictures in slots 0 to 3 and three attack pictures
  // in 4 to 6. The other sets have eight of one family each, so set 2, picture 5 is slot 21.
  for (int p = 0; p < 4; ++p)
    slots.push_back({Name(kBossName, 0, p), a.bossSprites[p], a.bossTextures[p], 128, 128});
  for (int p = 0; p < 3; ++p)
    slots.push_back(
        {Name(kBossAttackName, p), a.bossSprites[4 + p], a.bossTextures[4 + p], 128, 128});
  for (int set = 1; set <= 4; ++set) {
    for (int p = 0; p < 8; ++p) {
      const int s = 8 * set + p;
      slots.push_back({Name(kBossName, set, p), a.bossSprites[s], a.bossTextures[s], 128, 128});
    }
  }
  for (int f = 0; f < 4; ++f)
    slots.push_back({Name(kExplosionName, f), a.explosions[f], a.explosionTextures[f], 64, 64});
  for (int k = 0; k < 9; ++k)
    slots.push_back({Name(kItemName, k), a.items[k], a.itemTextures[k], 32, 32});
  // Powers count from 1 in the file names and in the array alike.
  for (int k = 1; k <= 5; ++k)
    slots.push_back({Name(kPowerName, k), a.powers[k], a.powerTextures[k], 32, 32});
  slots.push_back({kStarName, a.star, a.starTexture, 32, 32});
  for (int set = 0; set < 4; ++set) {
    for (int d = 0; d < 10; ++d) {
      // The set goes into the name as a letter: set 2, digit 7 is C7 and lies in slot 27.
      slots.push_back({Name(kDigitName, 'A' + set, d), a.digits[10 * set + d],
                       a.digitTextures[10 * set + d], static_cast<float>(kDigitWidth[set]),
                       static_cast<float>(kDigitHeight[set])});
    }
  }
  for (int w = 0; w < kWordCount; ++w) {
    // The word's text ends the loop at its zero byte. Files count from 1 and slots from 0, so the
    // second letter's file sits at index 1.
    for (int k = 0; kWords[w].letters[k] != '\0'; ++k) {
      slots.push_back(
          {Name(kWords[w].name, k + 1), a.letters[w][k], a.letterTextures[w][k], 64, 64});
    }
  }
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.file);
    CImage picture;
    // The picture is decoded again straight from the archive, which makes the expected pixels
    // independent of the game's loader.
    ASSERT_EQ(picture.LoadPng(s.file, systemArchive), 0);
    // Pixels alone would not show whether kinds 5 and 6 share kind 1's texture or hold a copy.
    EXPECT_EQ(s.sprite.texture, &s.texture);
    EXPECT_EQ(s.sprite.w, s.w);
    EXPECT_EQ(s.sprite.h, s.h);
    EXPECT_EQ(s.sprite.texRight, 1.0f);
    EXPECT_EQ(Pixels(s.texture), Pixels(picture));
  }
  // There are nine items, 0 to 8; the slot after them stays empty.
  EXPECT_EQ(a.items[9].texture, nullptr);

  // The effects sheet's cells: u and v in eighths.
  for (int slot : {1, 3, 5, 8, 13}) {
    SCOPED_TRACE(slot);
    const CSprite& cell = a.sysCells[slot];
    EXPECT_EQ(cell.texture, &a.sysTexture);
    // Eight cells to a row: slot 13 is column 5 of row 1, so u starts at 0.625 and v at 0.125. The
    // row needs the integer division.
    EXPECT_EQ(cell.texLeft, (slot % 8) / 8.0f);
    EXPECT_EQ(cell.texTop, (slot / 8) / 8.0f);
    EXPECT_EQ(cell.texRight - cell.texLeft, 0.125f);
    EXPECT_EQ(cell.w, 32.0f);
  }
  EXPECT_EQ(a.stringsTexture.width, 512);
  EXPECT_EQ(a.stringsCell.texLeft, 352.0f / 512);
  EXPECT_EQ(a.stringsCell.texBottom, 96.0f / 512);
  // 0.78125 is 800 / 1024 and 0.5859375 is 600 / 1024; both are exact in a float, so plain
  // equality is fine.
  EXPECT_EQ(a.revealQuad.texRight, 0.78125f);
  EXPECT_EQ(a.revealQuad.texBottom, 0.5859375f);
  EXPECT_EQ(game->timeLeftMs, 999000);

  for (CSoundEffect* se : {&gameCutSe, &gameCaptureSe, &gameHitSe}) EXPECT_TRUE(se->loaded);
  // Slots 0 to 15 have a file; the rest must stay unloaded.
  for (int n = 0; n < kGameSeSlots; ++n) EXPECT_EQ(gameSe[n].loaded, n < 16) << n;
  // LoadAssets leaves the stage voices alone; they come with LoadStageVoices.
  for (int k = 0; k < kGameSeSlots; ++k) EXPECT_FALSE(gameStageVoices[k].loaded) << k;
  game->LoadStageVoices(1);
  for (int k = 0; k < kGameSeSlots; ++k) {
    EXPECT_TRUE(gameStageVoices[k].loaded) << k;
    EXPECT_EQ(gameStageVoices[k].name, Name("STAGEDATA\\VOICE\\STAGE1\\v%02d.wav", k));
  }
  game->LoadStageVoices(4);  // the demo has three stages: the old voices go
  EXPECT_FALSE(gameStageVoices[0].loaded);
}

TEST_F(CaptureAssetsTest, AtlasTilesLieRowByRowInLoadOrder) {
  Load();
  const CaptureAssets& a = game->assets;
  const std::vector<uint32_t> atlas = Pixels(a.hudAtlas);
  ASSERT_EQ(a.hudAtlas.width, 512);
  // The tile number runs on from one picture to the next and is not reset, since the pictures
  // share one atlas without gaps.
  int n = 0;
  for (const TiledPicture& tiled : kHudPictures) {
    CImage picture;
    ASSERT_EQ(picture.LoadPng(tiled.name, systemArchive), 0);
    const std::vector<uint32_t> source = Pixels(picture);
    for (int j = 0; j < tiled.rows; ++j) {
      for (int i = 0; i < tiled.columns; ++i, ++n) {
        // A 512 pixel row holds 32 tiles of 16, so tile 37 starts at x = 80, y = 16.
        const int ax = (n % 32) * 16, ay = (n / 32) * 16;
        bool same = true;
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 16; ++x) {
            // Results are gathered into one flag, so a bad tile reports once and not up to 256
            // times.
            same &= atlas[static_cast<size_t>((ay + y) * 512 + ax + x)] ==
                    source[static_cast<size_t>((16 * j + y) * picture.Width() + 16 * i + x)];
          }
        }
        EXPECT_TRUE(same) << tiled.name << " tile " << i << "," << j;
        const CSprite& tile = a.hudTiles[n];
        EXPECT_EQ(tile.texture, &a.hudAtlas);
        EXPECT_EQ(tile.texLeft, ax / 512.0f);
        EXPECT_EQ(tile.texTop, ay / 512.0f);
        // One tile is 16 / 512 = 1 / 32 of the atlas.
        EXPECT_EQ(tile.texRight, ax / 512.0f + 1.0f / 32);
        EXPECT_EQ(tile.w, 16.0f);
      }
    }
  }
}

TEST_F(CaptureAssetsTest, MissingFilesGiveBlanksOrEmptySlots) {
  // Names must be spelt as the media lists spell them, with backslashes for pictures and a forward
  // slash for sounds.
  Load({kStarName, kStringsName, "STAGEDATA\\DIGIT\\A3.png", "STAGEDATA\\GAMEOVER\\gameover2.png",
        kHudPictures[1].name, "STAGEDATA\\ITEM\\item4.png", "STAGEDATA\\enemy\\z1_n02.png",
        "SOUND/kiri.wav", "SOUND/07.wav"});
  const CaptureAssets& a = game->assets;
  const struct {
    const char* what;
    const CTexture& texture;
    int size;
  } blanks[] = {{"star", a.starTexture, 32},
                {"STRINGS", a.stringsTexture, 512},
                {"digit A3", a.digitTextures[3], 32},
                {"gameover2", a.letterTextures[kWordGameOver][1], 64}};
  for (const auto& b : blanks) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(b.texture.width, b.size);
    EXPECT_EQ(b.texture.height, b.size);
    EXPECT_TRUE(AllClear(Pixels(b.texture)));
  }
  // A blank still belongs to its sprite, unlike the empty slots further down, whose sprites have
  // no texture.
  EXPECT_EQ(a.digits[3].texture, &a.digitTextures[3]);
  EXPECT_EQ(a.stringsCell.texture, &a.stringsTexture);

  // HP-BAR-BLACK's tiles stay blank; its neighbours in the atlas do not.
  const std::vector<uint32_t> atlas = Pixels(a.hudAtlas);
  // Checks all 256 pixels of atlas tile n, with the same tile arithmetic as the atlas test.
  const auto tileClear = [&](int n) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (atlas[static_cast<size_t>(((n / 32) * 16 + y) * 512 + (n % 32) * 16 + x)] != 0) {
          return false;
        }
      }
    }
    return true;
  };
  // The range ends before the next picture's first tile. That tile and tile 0 must hold pixels, so
  // the gap has not shifted or wiped its neighbours.
  for (int n = kHudBlackFirstTile; n < kHudZankiFirstTile; ++n) EXPECT_TRUE(tileClear(n)) << n;
  EXPECT_FALSE(tileClear(0));
  EXPECT_FALSE(tileClear(kHudZankiFirstTile));

  // No replacement: the slot has no texture and its sprite draws nothing.
  for (const CSprite* s :
       {&a.items[4], &a.enemySprites[12], &a.enemySprites[52], &a.enemySprites[62]}) {
    // Slot 12 is kind 1, picture 2, the file left out; 52 and 62 borrow its texture and so go
    // empty with it.
    EXPECT_EQ(s->texture, nullptr);
    EXPECT_EQ(s->w, 0.0f);
  }
  EXPECT_FALSE(a.itemTextures[4].valid);
  EXPECT_TRUE(a.enemySprites[13].texture != nullptr);
  EXPECT_FALSE(gameCutSe.loaded);
  // The effect files count from 1 and the slots from 0, so 07.wav belongs to slot 6.
  EXPECT_FALSE(gameSe[6].loaded);
  EXPECT_TRUE(gameSe[7].loaded);
}

TEST_F(CaptureAssetsTest, DeviceResourcesSurviveAResetCycle) {
  Load();
  const std::vector<uint32_t> atlas = Pixels(game->assets.hudAtlas);
  // The second round shows that the resources can be made again after a release and a reset.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    game->CreateDeviceResources(device.get());
    const CaptureAssets& a = game->assets;
    ASSERT_NE(a.fieldTarget, nullptr);
    ASSERT_NE(a.fieldDepth, nullptr);
    EXPECT_EQ(a.fieldTarget->Width(), 1024);
    EXPECT_EQ(a.fieldTarget->Height(), 1024);
    EXPECT_EQ(a.fieldTarget->GetFormat(), gfx::Format::X8R8G8B8);
    // Direct3D 9 render targets live in the default pool, which a reset does not preserve; that is
    // why they are released and made anew around it.
    EXPECT_EQ(a.fieldTarget->GetPool(), gfx::Pool::Default);
    EXPECT_TRUE(a.fieldTarget->IsRenderTarget());
    EXPECT_EQ(a.fieldDepth->Width(), 1024);
    EXPECT_EQ(a.fieldDepth->GetFormat(), gfx::Format::D16);
    // A reset refuses while default-pool resources live.
    EXPECT_TRUE(gfx::Failed(device->Reset(gfx::PresentParams{})));
    game->ReleaseDeviceResources();
    EXPECT_EQ(a.fieldTarget, nullptr);
    EXPECT_EQ(a.fieldDepth, nullptr);
    EXPECT_FALSE(gfx::Failed(device->Reset(gfx::PresentParams{})));
    EXPECT_EQ(Pixels(a.hudAtlas), atlas);  // managed pictures stay
  }
}

}  // namespace

// Start-up does only what the title needs: the pictures, sounds and the
// field's render target wait for the first round.
TEST_F(CaptureAssetsTest, NothingIsLoadedBeforeTheFirstRound) {
  // The steps of Load are repeated here because Load itself calls LoadAssets, which this test must
  // not do.
  WriteCaptureMedia(dir, {});
  previousGameDir = os::GameDir();
  os::SetGameDir(dir.path());
  ASSERT_TRUE(systemArchive.Open("system.pkd"));
  device = gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
  ASSERT_NE(device, nullptr);
  game = std::make_unique<CaptureGame>();
  // The call that makes the field target in the reset test makes none here, since the assets have
  // not been loaded yet.
  game->CreateDeviceResources(device.get());
  game->Init(device.get());
  EXPECT_FALSE(game->assetsLoaded);
  EXPECT_EQ(game->assets.fieldTarget, nullptr);
  EXPECT_FALSE(game->assets.hudAtlas.valid);

  // The first stage has to catch up on both: load the assets and make the target that was held
  // back above.
  game->StartStage("s1");
  EXPECT_TRUE(game->assetsLoaded);
  EXPECT_TRUE(game->assets.hudAtlas.valid);
  EXPECT_NE(game->assets.fieldTarget, nullptr);
}
