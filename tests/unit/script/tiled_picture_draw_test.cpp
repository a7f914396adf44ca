// A tiled picture hands the device its tiles as one batch. Every frame must
// look as drawing the tiles one by one looks, however the picture changed
// (alpha set for all tiles or for one, the place, new contents, partly off
// screen), and the batch keeps its stamp exactly while nothing of it
// changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "resources/Log.h"
#include "script/Layers.h"
#include "support/CountingDevice.h"
#include "support/KeepingPresenter.h"
#include "support/PatternImage.h"

namespace {

using testsupport::PatternImage;

// The tiles drawn one by one, as the picture drew them before batches.
void DrawTileByTile(TiledPicture& picture, gfx::Device* device, float x, float y) {
  const float size = static_cast<float>(kTileSize);
  for (int row = 0; row < picture.rows; ++row) {
    const float ty = y + static_cast<float>(row) * size;
    if (ty <= -size || ty >= static_cast<float>(kBgHeight)) continue;
    for (int col = 0; col < picture.columns; ++col) {
      const float tx = x + static_cast<float>(col) * size;
      if (tx <= -size || tx >= static_cast<float>(kBgWidth)) continue;
      CSprite s = picture.Tiles()[static_cast<size_t>(row * picture.columns + col)];
      if ((s.alpha[0] | s.alpha[1] | s.alpha[2] | s.alpha[3]) == 0) continue;
      s.Draw(device, tx, ty, size, size);
    }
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

  void Frame(float x, float y) {
    boundTexture = nullptr;
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
    device->SetAlphaBlendEnable(true);
    if (batched)
      picture.Draw(device.get(), x, y);
    else
      DrawTileByTile(picture, device.get(), x, y);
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

TEST(TiledPictureDrawTest, EveryChangeLooksAsTheTilesDrawnOneByOne) {
  Screen batched(true), single(false);
  ASSERT_NE(batched.device, nullptr);
  ASSERT_GE(batched.picture.textures.size(), 2u);
  struct Step {
    const char* what;
    float x, y;
    std::function<void(TiledPicture&)> change;
    bool newStamp;
  };
  const std::vector<Step> steps = {
      {"first", 20, 30, nullptr, true},
      {"still", 20, 30, nullptr, false},
      {"all tiles half transparent", 20, 30, [](TiledPicture& p) { p.SetAlpha(128); }, true},
      {"still", 20, 30, nullptr, false},
      {"one tile gone", 20, 30, [](TiledPicture& p) { p.SetTileAlpha(40, 0); }, true},
      {"one tile faint", 20, 30, [](TiledPicture& p) { p.SetTileAlpha(41, 10); }, true},
      {"no tile of that number", 20, 30, [](TiledPicture& p) { p.SetTileAlpha(100000, 0); }, false},
      {"moved", 23, 30, nullptr, true},
      {"moved off the pixel grid", 23.5f, 29.25f, nullptr, true},
      {"partly off screen", -150, 450, nullptr, true},
      {"new contents", -150, 450, [](TiledPicture& p) { p.Upload(PatternImage(300, 260, 77)); },
       false},
      {"still", -150, 450, nullptr, false},
      {"opaque again", 0, 0, [](TiledPicture& p) { p.SetAlpha(255); }, true},
  };
  uint64_t stamp = 0;
  for (const Step& step : steps) {
    for (Screen* s : {&batched, &single}) {
      if (step.change) step.change(s->picture);
      s->Frame(step.x, step.y);
    }
    ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << step.what;
    EXPECT_EQ(batched.picture.BatchStamp() != stamp, step.newStamp) << step.what;
    stamp = batched.picture.BatchStamp();
  }
}

// Cells wholly opaque, wholly clear and mixed, side by side: tiles in a row
// are drawn as wider quads at whole pixels, whose runs of cells must each
// be drawn as their tiles are (copied, skipped, blended), over a picture
// below, shifted off the target's block grid and cut at the screen's edges.
CImage Cells(int w, int h) {
  CImage image;
  EXPECT_TRUE(image.Create(w, h));
  auto* p = reinterpret_cast<uint32_t*>(image.Pixels());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int band = (x / 48 + y / 32) % 3;
      const uint32_t a = band == 0 ? 0xFFu : band == 1 ? 0u : (x * 5 + y) % 2 ? 0x90u : 0xFFu;
      p[y * w + x] =
          a << 24 | (uint32_t(x) * 7 & 0xFF) << 16 | (uint32_t(y) * 3 & 0xFF) << 8 | 0x40;
    }
  return image;
}

TEST(TiledPictureDrawTest, WholePixelPlacesOfMixedCellsLookAsTheTiles) {
  Screen batched(true), single(false);
  ASSERT_NE(batched.device, nullptr);
  for (Screen* s : {&batched, &single}) {
    s->picture.Build(s->device.get(), 640, 112);  // two textures' worth
    s->picture.Upload(Cells(640, 112));
    s->picture.SetTileAlpha(45, 200);  // a tile unlike its neighbours
  }
  struct Place {
    float x, y;
  };
  const Place places[] = {{0, 0},     {3, 0},     {-5, 7},    {-21, 13},  {170, 495},
                          {700, 495}, {785, 590}, {700, 590}, {700, -60}, {2.5f, 1}};
  for (const Place& p : places) {
    for (Screen* s : {&batched, &single}) s->Frame(p.x, p.y);
    ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << p.x << "," << p.y;
  }
  // Drawn at whole pixels, the tiles go as fewer, wider quads.
  testsupport::CountingDevice counting;
  TiledPicture picture;
  picture.Build(&counting, 640, 112);
  picture.Upload(Cells(640, 112));
  picture.Draw(&counting, 3, 0);
  EXPECT_GT(counting.draws, 0);
  EXPECT_LT(counting.draws * 4, static_cast<int>(picture.Tiles().size()));
}

// The textures released and made again by the next upload: the batch must
// name the new ones.
TEST(TiledPictureDrawTest, TexturesMadeAgainAreSeen) {
  Screen batched(true), single(false);
  ASSERT_NE(batched.device, nullptr);
  for (int f = 0; f < 3; ++f) {
    if (f == 1) {
      for (Screen* s : {&batched, &single}) {
        s->picture.Release();
        s->picture.Upload(PatternImage(300, 260, 150));  // makes the textures again
      }
    }
    for (Screen* s : {&batched, &single}) s->Frame(8, 8);
    ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << "frame " << f;
  }
}

// Textures that cannot be made (memory ran out): the picture stays blank,
// as the log says, flat or waved, instead of showing white tiles.
TEST(TiledPictureDrawTest, APictureWithoutTexturesDrawsNothing) {
  testsupport::CountingDevice device;
  device.refuseTextures = true;
  std::vector<std::string> failures;
  CaptureLogFailures(&failures);
  TiledPicture picture;
  picture.Build(&device, 300, 260);
  picture.Upload(PatternImage(300, 260, 5));
  picture.Draw(&device, 0, 0);
  RasterWave wave;
  wave.remainingMs = 90;
  wave.degreesPerRow = 10;
  wave.amplitudeMilli = 2500;
  picture.DrawWaved(&device, 0, 0, wave);
  CaptureLogFailures(nullptr);
  EXPECT_EQ(device.draws, 0);
  ASSERT_FALSE(failures.empty());
  EXPECT_NE(failures[0].find("layer textures not made"), std::string::npos) << failures[0];
}

}  // namespace
