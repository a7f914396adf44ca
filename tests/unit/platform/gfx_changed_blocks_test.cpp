// Frames that differ from the one before in a few commands are drawn again
// only in the blocks those commands touch. Every picture must be the one a
// whole redraw gives: a scene of tiles, a blended window, text being
// printed, depth-tested sprites, a turned triangle and a texture whose
// contents change is played through a device that reuses frames and one
// that is made to redraw every frame whole, and each frame is compared, as
// presented: the first presenter takes only the rectangles it is told of.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/DirtyRegion.h"
#include "support/KeepingPresenter.h"

namespace {

using namespace gfx;

constexpr int kW = 320, kH = 240;

// One device with the scene's textures.
struct Player {
  explicit Player(Format backBuffer) {
    DeviceConfig config;
    config.params.backBufferWidth = kW;
    config.params.backBufferHeight = kH;
    config.params.backBufferFormat = backBuffer;
    config.presenter = &presenter;
    device = CreateSoftwareDevice(config);
    tiles = Texture32(32, 32, [](int x, int y) {
      return 0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 5) << 8 | uint32_t((x ^ y) * 8);
    });
    glyph = Texture32(8, 8, [](int x, int y) {
      return ((x + y) % 3 == 0 ? 0xFF000000u : 0x40000000u) | 0xFFFFFFu;
    });
    sprite = Texture32(16, 16, [](int x, int y) {
      const int dx = x - 8, dy = y - 8;
      return dx * dx + dy * dy < 40 ? 0xC0FF8000u | uint32_t(x * 9) : 0u;
    });
    marker = Texture32(8, 8, [](int, int) { return 0xFF00FF00u; });
  }

  std::unique_ptr<Texture> Texture32(int w, int h, uint32_t (*texel)(int, int)) {
    std::unique_ptr<Texture> tex;
    EXPECT_EQ(device->CreateTexture(w, h, Format::A8R8G8B8, Pool::Managed, false, &tex), Ok);
    LockedRect r;
    EXPECT_EQ(tex->Lock(&r), Ok);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] = texel(x, y);
    EXPECT_EQ(tex->Unlock(), Ok);
    return tex;
  }

  void FillMarker(uint32_t argb) {
    LockedRect r;
    ASSERT_EQ(marker->Lock(&r), Ok);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] = argb;
    ASSERT_EQ(marker->Unlock(), Ok);
  }

  void Quad(Texture* tex, float x, float y, float w, float h, float z, uint32_t diffuse = ~0u,
            float u1 = 1, float v1 = 1) {
    device->SetTexture(tex);
    VertexTL q[4] = {{x - 0.5f, y - 0.5f, z, 1, diffuse, 0, 0, 0},
                     {x + w - 0.5f, y - 0.5f, z, 1, diffuse, 0, u1, 0},
                     {x - 0.5f, y + h - 0.5f, z, 1, diffuse, 0, 0, v1},
                     {x + w - 0.5f, y + h - 0.5f, z, 1, diffuse, 0, u1, v1}};
    ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
  }

  // Frame f of the scene; most frames change a little from the one before.
  void Draw(int f) {
    device->BeginScene();
    device->Clear(true, 0xFF102030u, true, 1.0f);
    device->SetAlphaBlendEnable(false);
    device->SetDepthTest(true);
    device->SetDepthWrite(true);
    device->SetFilter(Filter::Point, Filter::Point);
    // Tiles off the block grid, at the far depth.
    for (int y = -5; y < kH; y += 32)
      for (int x = -3; x < kW; x += 32) Quad(tiles.get(), float(x), float(y), 32, 32, 0.9f);
    // A pillar in front that the moving sprite passes behind.
    Quad(nullptr, 70, 10, 12, 80, 0.3f, 0xFF808080u);
    device->SetAlphaBlendEnable(true);
    device->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
    // The moving sprite, depth-tested against the pillar, sometimes off whole pixels.
    device->SetDepthWrite(false);
    Quad(sprite.get(), float((f * 5) % 300) - 8 + (f % 4 == 1 ? 0.25f : 0.0f), 30, 16, 16, 0.5f);
    device->SetDepthWrite(true);
    // A turned triangle drawn through the matrices, moving every fourth frame.
    device->SetTexture(nullptr);
    device->SetTransform(TransformKind::World, MatrixRotationZ(0.1f * float(f / 4)));
    const VertexXYZ tri[3] = {{-0.2f, -0.2f, 0.4f, 0x80FF00FFu, 0, 0, 0},
                              {0.2f, -0.2f, 0.4f, 0x80FF00FFu, 0, 1, 0},
                              {0.0f, 0.25f, 0.4f, 0x8000FFFFu, 0, 0, 1}};
    ASSERT_EQ(device->DrawXYZ(Primitive::TriangleList, 1, tri), Ok);
    device->SetTransform(TransformKind::World, MatrixIdentity());
    // The message window and the text printed into it, one more glyph a frame.
    Quad(nullptr, 6, 84, 148, 30, 0.2f, 0x80000040u);
    const int glyphs = f < 30 ? f / 2 : 15;
    for (int i = 0; i < glyphs; ++i) Quad(glyph.get(), 10.0f + i * 9, 90, 8, 8, 0.1f);
    // The click marker blinks, and its texture changes now and then.
    if (f % 3 != 0) Quad(marker.get(), 140, 104, 8, 8, 0.0f);
    // A stretched, filtered strip along the top.
    device->SetFilter(Filter::Linear, Filter::Linear);
    Quad(sprite.get(), 0, 0, float(kW), 6, 0.0f, 0xFFFFFFFFu, f >= 40 ? 2.0f : 1.0f, 0.5f);
    device->EndScene();
    ASSERT_EQ(device->Present(), Ok);
  }

  testsupport::KeepingPresenter presenter;
  std::unique_ptr<Device> device;
  std::unique_ptr<Texture> tiles, glyph, sprite, marker;
};

class GfxChangedBlocksTest : public ::testing::TestWithParam<Format> {};

TEST_P(GfxChangedBlocksTest, EveryFrameMatchesAWholeRedraw) {
  Player reused(GetParam()), whole(GetParam());
  ASSERT_NE(reused.device, nullptr);
  ASSERT_NE(whole.device, nullptr);
  for (int f = 0; f < 90; ++f) {
    if (f % 7 == 5) {
      reused.FillMarker(0xFF000000u | uint32_t(f * 40));
      whole.FillMarker(0xFF000000u | uint32_t(f * 40));
    }
    // Some frames stand still for a while.
    const int scene = f >= 60 && f < 70 ? 60 : f;
    reused.Draw(scene);
    // A frame with another clear in between: every command differs from
    // its reference, so the frame is drawn whole.
    whole.device->BeginScene();
    whole.device->Clear(true, 0xFF000001u + uint32_t(f), true, 0.5f);
    whole.device->EndScene();
    ASSERT_EQ(whole.device->Present(), Ok);
    whole.Draw(scene);
    ASSERT_EQ(reused.presenter.frame, whole.presenter.frame) << "frame " << f;
  }
  // Most frames went the short way (the rest changed too much or stood still).
  EXPECT_GT(reused.presenter.changed, 45);
  EXPECT_EQ(whole.presenter.changed, 0);
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, GfxChangedBlocksTest,
                         ::testing::Values(Format::X8R8G8B8, Format::R5G6B5));

TEST(DirtyRegionTest, RectanglesAreRoundedToBlocksAndMergedWhereTheyOverlap) {
  DirtyRegion region;
  region.Reset(100, 70);
  region.Add({3, 3, 5, 5});
  ASSERT_EQ(region.Rects().size(), 1u);
  EXPECT_EQ(region.Rects()[0].x1, 16);
  region.Add({40, 40, 41, 41});  // apart: kept apart
  EXPECT_EQ(region.Rects().size(), 2u);
  // Touching both blocks' neighbours only: still apart; overlapping both: one.
  region.Add({16, 0, 32, 16});
  EXPECT_EQ(region.Rects().size(), 3u);
  region.Add({10, 10, 45, 45});
  ASSERT_EQ(region.Rects().size(), 1u);
  const PixelRect all = region.Rects()[0];
  EXPECT_EQ(all.x0, 0);
  EXPECT_EQ(all.y0, 0);
  EXPECT_EQ(all.x1, 48);
  EXPECT_EQ(all.y1, 48);
  // Cut to the target, whose edge is off the grid.
  region.Add({90, 60, 200, 200});
  EXPECT_EQ(region.Rects().back().x1, 100);
  EXPECT_EQ(region.Rects().back().y1, 70);
  EXPECT_EQ(region.Rects().back().x0, 80);
  region.Add({-50, -50, -1, -1});
  EXPECT_EQ(region.Rects().size(), 2u);
}

}  // namespace
