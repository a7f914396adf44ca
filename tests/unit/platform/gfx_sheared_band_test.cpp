// Pictures under the wave effect, handed to the device as batches of
// sheared 16 x 16 tiles cut from 256 x 256 atlases, must give the bytes and
// depths their quads drawn one by one give: whatever the wave's amplitude
// and phase, across the screen's edges and a band cut by its bottom, the
// texels wrapping at the atlas's right edge, with a quad unlike its
// neighbours in the middle of a band, and redrawn only in part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/SpanKernels.h"
#include "support/KeepingPresenter.h"

namespace {

using namespace gfx;

// 8.5 bands high: the last one is cut by the bottom edge.
constexpr int kW = 200, kH = 136;
constexpr int kTile = 16, kAtlas = 256;

enum class Look { Opaque, Figure, Translucent };

std::unique_ptr<Texture> MakeAtlas(Device& device, Look look, uint32_t seed) {
  std::unique_ptr<Texture> tex;
  EXPECT_EQ(device.CreateTexture(kAtlas, kAtlas, Format::A8R8G8B8, Pool::Managed, false, &tex), Ok);
  if (!tex) return tex;
  std::mt19937 rng(seed);
  LockedRect r;
  EXPECT_EQ(tex->Lock(&r), Ok);
  for (int y = 0; y < kAtlas; ++y)
    for (int x = 0; x < kAtlas; ++x) {
      uint32_t a = 255;
      if (look == Look::Translucent) a = 0xC0;
      if (look == Look::Figure) {
        // Clear cells around an opaque middle with a few clear texels, and
        // a soft edge between.
        const double dx = (x - 128) / 90.0, dy = (y - 128) / 110.0, d = dx * dx + dy * dy;
        a = d < 0.8 ? (rng() % 9 == 0 ? 0 : 255) : d < 1.0 ? uint32_t((1.0 - d) * 1275) : 0;
      }
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] =
          a << 24 | (rng() & 0xFFFFFF);
    }
  EXPECT_EQ(tex->Unlock(), Ok);
  return tex;
}

struct Wave {
  float amplitude;  // pixels
  float degreesPerRow;
  float phase;  // degrees
  float Shift(int row) const {
    return amplitude * std::sin((phase + float(row) * degreesPerRow) * 3.14159265f / 180.0f);
  }
};

// A picture's tiles as the story's layers make them under the wave: tile k
// of the picture in atlas `first + k / 256`, slot k % 256, each tile row's
// top edge moved by its shift and its bottom edge by the next row's.
struct Picture {
  float x, y;
  int columns, rows;
  Wave wave;
  uint32_t first;  // the batch's texture of the picture's first atlas
  uint32_t alpha = 255;
};

BatchQuad WavedTile(const Picture& p, int row, int col) {
  const int k = row * p.columns + col;
  const float u = float(k % 256 % 16) / 16, v = float(k % 256 / 16) / 16, step = 1.0f / 16;
  const float left = p.x + float(col * kTile), top = p.y + float(row * kTile);
  const float top0 = left + p.wave.Shift(row), bottom0 = left + p.wave.Shift(row + 1);
  const uint32_t d = p.alpha << 24 | 0xFFFFFFu;
  BatchQuad q;
  q.v[0] = {top0 - 0.5f, top - 0.5f, 0, 1, d, 0, u, v};
  q.v[1] = {top0 + kTile - 0.5f, top - 0.5f, 0, 1, d, 0, u + step, v};
  q.v[2] = {bottom0 - 0.5f, top + kTile - 0.5f, 0, 1, d, 0, u, v + step};
  q.v[3] = {bottom0 + kTile - 0.5f, top + kTile - 0.5f, 0, 1, d, 0, u + step, v + step};
  q.texture = p.first + uint32_t(k / 256);
  q.src = Blend::SrcAlpha;
  q.dst = Blend::InvSrcAlpha;
  return q;
}

std::vector<BatchQuad> Waved(const Picture& p) {
  std::vector<BatchQuad> quads;
  for (int row = 0; row < p.rows; ++row)
    for (int col = 0; col < p.columns; ++col) quads.push_back(WavedTile(p, row, col));
  return quads;
}

// Two opaque atlases, a figure's and a translucent one.
struct Scene {
  Scene() {
    DeviceConfig config;
    config.params.backBufferWidth = kW;
    config.params.backBufferHeight = kH;
    config.presenter = &presenter;
    device = CreateSoftwareDevice(config);
    atlases[0] = MakeAtlas(*device, Look::Opaque, 1);
    atlases[1] = MakeAtlas(*device, Look::Opaque, 2);
    atlases[2] = MakeAtlas(*device, Look::Figure, 3);
    atlases[3] = MakeAtlas(*device, Look::Translucent, 4);
  }

  void Begin() {
    device->BeginScene();
    device->Clear(true, 0xFF203040u, true, 1.0f);
    device->SetAlphaBlendEnable(true);
    device->SetFilter(Filter::Linear, Filter::Linear);
  }

  void Batch(const std::vector<BatchQuad>& quads, uint64_t stamp, bool oneByOne) {
    Texture* list[4] = {atlases[0].get(), atlases[1].get(), atlases[2].get(), atlases[3].get()};
    if (oneByOne) {
      for (const BatchQuad& q : quads) {
        device->SetTexture(list[q.texture]);
        device->SetBlend(q.src, q.dst);
        ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q.v), Ok);
      }
      return;
    }
    QuadBatch b;
    b.textures = list;
    b.textureCount = 4;
    b.quads = quads.data();
    b.quadCount = static_cast<int>(quads.size());
    b.stamp = stamp;
    ASSERT_EQ(device->DrawQuadBatch(b), Ok);
  }

  // Plain translucent quads over everything, the depth test on, at depth
  // 0.5 and at the least depth above the tiles' 0: they show where the
  // tiles wrote their depth and where they did not.
  void DepthProbes() {
    device->SetTexture(nullptr);
    device->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
    device->SetDepthTest(true);
    device->SetDepthWrite(false);
    for (const float z : {0.5f, 1.0f / 65535}) {
      const uint32_t d = z == 0.5f ? 0x80FF00FFu : 0x8000FF00u;
      const VertexTL q[4] = {{-0.5f, -0.5f, z, 1, d, 0, 0, 0},
                             {kW - 0.5f, -0.5f, z, 1, d, 0, 1, 0},
                             {-0.5f, kH - 0.5f, z, 1, d, 0, 0, 1},
                             {kW - 0.5f, kH - 0.5f, z, 1, d, 0, 1, 1}};
      ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
    }
    device->SetDepthWrite(true);
  }

  // A small quad drawn after the pictures, so that a frame differs from the
  // one before in a few blocks only.
  void Marker(float x, float y) {
    device->SetTexture(nullptr);
    const VertexTL q[4] = {{x, y, 0, 1, 0xC0FFFFFFu, 0, 0, 0},
                           {x + 12, y, 0, 1, 0xC0FFFFFFu, 0, 1, 0},
                           {x, y + 12, 0, 1, 0xC0FFFFFFu, 0, 0, 1},
                           {x + 12, y + 12, 0, 1, 0xC0FFFFFFu, 0, 1, 1}};
    ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
  }

  void End() {
    device->EndScene();
    ASSERT_EQ(device->Present(), Ok);
  }

  testsupport::KeepingPresenter presenter;
  std::unique_ptr<Device> device;
  std::unique_ptr<Texture> atlases[4];
};

// The picture of the story's background, 13 x 9 tiles over the 200 x 136
// screen (its edges, a band cut by the bottom), with the wave given.
Picture Background(float x, float y, const Wave& wave) { return {x, y, 13, 9, wave, 0}; }

struct Case {
  const char* what;
  std::vector<std::vector<BatchQuad>> layers;
  Viewport viewport{0, 0, kW, kH};
  bool depthWrite = true;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const Wave waves[] = {{2.5f, 20.0f, 0.0f},    {2.5f, 20.0f, 117.0f}, {0.3f, 35.0f, 10.0f},
                        {7.75f, 12.0f, 250.0f}, {-4.2f, 50.0f, 33.3f}, {1.0f, 90.0f, 45.0f}};
  for (const Wave& w : waves)
    cases.push_back({"an opaque picture over the screen's edges", {Waved(Background(0, 0, w))}});
  // Past the left edge, a row of 20 tiles over both opaque atlases (tile
  // 256 is the second's first), a band cut by the top.
  cases.push_back({"over two atlases, off the left and top edges",
                   {Waved({-40, -7, 20, 14, {3.2f, 25.0f, 80.0f}, 0})}});
  cases.push_back({"off the grid: texel rows filtered, fractional columns",
                   {Waved({-3.25f, 4.5f, 13, 9, {2.5f, 20.0f, 10.0f}, 0})}});
  cases.push_back({"half transparent", {Waved({0, 0, 13, 9, {2.5f, 20.0f, 10.0f}, 0, 128})}});
  // A character's figure over the background, then the message window, all
  // at one depth: clear tiles, mixed ones, translucent ones over blocks
  // that hold the depth already.
  const Wave w{2.5f, 20.0f, 200.0f};
  cases.push_back(
      {"a figure and a window over the background",
       {Waved(Background(0, 0, w)), Waved({-30, -20, 16, 10, w, 2}), Waved({0, 88, 13, 3, w, 3})}});
  // One tile unlike its neighbours in the middle of a row: its own alpha,
  // another blend, moved by a fraction of a pixel, left out, not sheared.
  std::vector<BatchQuad> odd = Waved(Background(0, 0, {2.5f, 20.0f, 60.0f}));
  for (int k = 0; k < 4; ++k) odd[size_t(2 * 13 + 5)].v[k].diffuse = 0x80FFFFFFu;
  odd[size_t(3 * 13 + 6)].dst = Blend::One;
  for (int k = 0; k < 4; ++k) odd[size_t(4 * 13 + 7)].v[k].x += 0.25f;
  odd.erase(odd.begin() + 5 * 13 + 3);
  for (int k : {2, 3}) odd[size_t(6 * 13 + 9)].v[k].x = odd[size_t(6 * 13 + 9)].v[k - 2].x;
  cases.push_back({"tiles unlike their neighbours", {odd}});
  Case viewport{"inside a viewport", {Waved(Background(0, 0, w))}};
  viewport.viewport = {13, 9, 150, 101};
  cases.push_back(viewport);
  Case noDepth{"without depth writes",
               {Waved(Background(0, 0, w)), Waved({-30, -20, 16, 10, w, 2})}};
  noDepth.depthWrite = false;
  cases.push_back(noDepth);
  return cases;
}

TEST(ShearedBandTest, BatchesDrawWhatTheirQuadsDrawnOneByOneDraw) {
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (const Case& c : Cases()) {
      Scene batched, single;
      ASSERT_NE(batched.device, nullptr);
      for (Scene* s : {&batched, &single}) {
        s->Begin();
        s->device->SetViewport(c.viewport);
        s->device->SetDepthWrite(c.depthWrite);
        for (const std::vector<BatchQuad>& layer : c.layers) s->Batch(layer, 0, s == &single);
        s->DepthProbes();
        s->End();
      }
      EXPECT_EQ(batched.presenter.frame, single.presenter.frame)
          << c.what << (avx2 ? " (avx2)" : " (sse2)");
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// The same batches over frames, their stamps kept, a marker moving over
// them: the device redraws only the blocks around it, cutting the bands
// with its clip, and every frame must be the one drawn quad by quad.
TEST(ShearedBandTest, PartialRedrawsCutTheBandsAsTheQuadsDrawnOneByOne) {
  const Wave w{2.5f, 20.0f, 150.0f};
  const std::vector<BatchQuad> layers[2] = {Waved(Background(0, 0, w)),
                                            Waved({-30, -20, 16, 10, w, 2})};
  const uint64_t stamps[2] = {NewBatchStamp(), NewBatchStamp()};
  struct Place {
    float x, y;
  };
  // Each corner, across a band's edge, at the screen's bottom band.
  const Place places[] = {{1, 1}, {186, 2}, {70, 40}, {3, 122}, {150, 125}, {99, 60}};
  Scene batched, single;
  ASSERT_NE(batched.device, nullptr);
  for (const Place& p : places) {
    // Long enough still for the device to compare frames again.
    for (int k = 0; k < 12; ++k) {
      for (Scene* s : {&batched, &single}) {
        s->Begin();
        for (int l = 0; l < 2; ++l) s->Batch(layers[l], stamps[l], s == &single);
        s->Marker(p.x, p.y);
        s->End();
      }
      ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << p.x << "," << p.y << " " << k;
    }
  }
  EXPECT_GE(batched.presenter.changed, 5);
}

}  // namespace
