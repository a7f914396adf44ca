// A tiled picture under the wave hands the device its sheared tiles as one
// batch: every frame must look as drawing each tile by its corners looks,
// however the wave, the picture or its place changed, and the batch keeps
// its stamp exactly while none of them did.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "script/Layers.h"
#include "support/KeepingPresenter.h"
#include "support/PatternImage.h"

namespace {

using testsupport::PatternImage;

// Each tile drawn by its corners, as the wave drew the picture before batches.
void DrawTileByTile(TiledPicture& picture, gfx::Device* device, float x, float y,
                    const RasterWave& wave) {
  for (int k = 0; k < picture.rows * picture.columns; ++k) {
    CSprite tile = picture.Tiles()[static_cast<size_t>(k)];
    if ((tile.alpha[0] | tile.alpha[1] | tile.alpha[2] | tile.alpha[3]) == 0) continue;
    const int row = k / picture.columns;
    const float left = x + static_cast<float>((k % picture.columns) * kTileSize);
    const float top = y + static_cast<float>(row * kTileSize);
    const float shiftTop = wave.Shift(row), shiftBottom = wave.Shift(row + 1);
    tile.DrawCorners(device, left + shiftTop, top, left + shiftTop + kTileSize, top,
                     left + shiftBottom, top + kTileSize, left + shiftBottom + kTileSize,
                     top + kTileSize);
  }
}

struct Screen {
  explicit Screen(bool batched) : batched(batched) {
    gfx::DeviceConfig config;
    config.presenter = &presenter;
    device = gfx::CreateSoftwareDevice(config);
    // Two textures' worth of tiles.
    picture.Build(device.get(), 300, 260);
    picture.Upload(PatternImage(300, 260, 9));
    marker.Set(0, 0, 16, 16, 0, 0, 0.0625f, 0.0625f, &picture.textures[0]);
  }

  void Frame(float x, float y, const RasterWave& wave) {
    boundTexture = nullptr;
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
    device->SetAlphaBlendEnable(true);
    if (batched)
      picture.DrawWaved(device.get(), x, y, wave);
    else
      DrawTileByTile(picture, device.get(), x, y, wave);
    // A sprite of the picture's first texture after it: it must be bound
    // again, the last tile having left the second one bound.
    marker.Draw(device.get(), 500, 400, 16, 16);
    device->EndScene();
    ASSERT_EQ(device->Present(), gfx::Ok);
  }

  bool batched;
  testsupport::KeepingPresenter presenter;
  std::unique_ptr<gfx::Device> device;
  TiledPicture picture;
  CSprite marker;
};

RasterWave Wave(float remainingMs, float amplitudeMilli = 2500) {
  RasterWave wave;
  wave.remainingMs = remainingMs;
  wave.degreesPerRow = 20;
  wave.amplitudeMilli = amplitudeMilli;
  return wave;
}

TEST(TiledPictureWaveTest, EveryChangeLooksAsTheTilesDrawnByTheirCorners) {
  Screen batched(true), single(false);
  ASSERT_NE(batched.device, nullptr);
  ASSERT_GE(batched.picture.textures.size(), 2u);
  struct Step {
    const char* what;
    float x, y;
    RasterWave wave;
    std::function<void(TiledPicture&)> change;
    bool newStamp;
  };
  const std::vector<Step> steps = {
      {"first", 20, 30, Wave(500), nullptr, true},
      {"still", 20, 30, Wave(500), nullptr, false},
      {"the wave moved", 20, 30, Wave(490), nullptr, true},
      {"the same phase a turn later", 20, 30, Wave(850), nullptr, false},
      {"a larger wave", 20, 30, Wave(850, 7900), nullptr, true},
      {"all tiles half transparent", 20, 30, Wave(850, 7900),
       [](TiledPicture& p) { p.SetAlpha(128); }, true},
      {"one tile gone", 20, 30, Wave(850, 7900), [](TiledPicture& p) { p.SetTileAlpha(40, 0); },
       true},
      {"one tile faint", 20, 30, Wave(850, 7900), [](TiledPicture& p) { p.SetTileAlpha(41, 10); },
       true},
      {"moved off the pixel grid", 23.5f, 29.25f, Wave(850, 7900), nullptr, true},
      {"new contents", 23.5f, 29.25f, Wave(850, 7900),
       [](TiledPicture& p) { p.Upload(PatternImage(300, 260, 77)); }, false},
      {"opaque again", 23.5f, 29.25f, Wave(850, 7900), [](TiledPicture& p) { p.SetAlpha(255); },
       true},
      // Columns and rows just inside and just outside the screen's edges,
      // the wave moving them in and out.
      {"at the bottom right", 795, 590, Wave(300, 7900), nullptr, true},
      {"past the left edge", -296, 100, Wave(300, 7900), nullptr, true},
      {"past the left edge, the wave the other way", -296, 100, Wave(120, 7900), nullptr, true},
      {"past the top", 100, -250, Wave(10, 7900), nullptr, true},
      {"wholly off the screen", 820, 0, Wave(10, 7900), nullptr, true},
      // A wave growing within a pixel and past it, its tiles at the edges
      // brought onto the screen and off it.
      {"a growing wave at the left edge", -291, 40, Wave(300, 6100), nullptr, true},
      {"grown within its pixel", -291, 40, Wave(300, 6900), nullptr, true},
      {"grown past it", -291, 40, Wave(300, 7300), nullptr, true},
      {"a growing wave at the right edge", 785.5f, 300, Wave(60, 2050), nullptr, true},
      {"grown within its pixel, right", 785.5f, 300, Wave(60, 2950), nullptr, true},
      {"shrunk again", 785.5f, 300, Wave(60, 1020), nullptr, true},
  };
  uint64_t stamp = 0;
  for (const Step& step : steps) {
    for (Screen* s : {&batched, &single}) {
      if (step.change) step.change(s->picture);
      s->Frame(step.x, step.y, step.wave);
    }
    ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << step.what;
    EXPECT_EQ(batched.picture.WavedBatchStamp() != stamp, step.newStamp) << step.what;
    stamp = batched.picture.WavedBatchStamp();
  }
}

}  // namespace
