// A quad batch must draw exactly what its quads drawn one by one draw, and
// leave the device as they would; over frames, a batch whose picture
// changed (its textures' contents, its place, its alpha) is drawn again and
// one that did not is taken from the frame before, both byte for byte as
// the one-by-one draws give.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "support/KeepingPresenter.h"

namespace {

using namespace gfx;

constexpr int kW = 160, kH = 120;

std::unique_ptr<Texture> MakeTexture(Device& device, int w, int h, uint32_t seed) {
  std::unique_ptr<Texture> tex;
  EXPECT_EQ(device.CreateTexture(w, h, Format::A8R8G8B8, Pool::Managed, false, &tex), Ok);
  if (!tex) return tex;
  LockedRect r;
  EXPECT_EQ(tex->Lock(&r), Ok);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t a = (x + y) % 5 == 0 ? 0x60u : 0xFFu;
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] =
          a << 24 | (uint32_t(x * 9) + seed) % 256 << 16 | uint32_t(y * 7) % 256 << 8 | seed % 256;
    }
  EXPECT_EQ(tex->Unlock(), Ok);
  return tex;
}

// A device with two textures; the same scene drawn as a batch or quad by quad.
struct Scene {
  Scene() {
    DeviceConfig config;
    config.params.backBufferWidth = kW;
    config.params.backBufferHeight = kH;
    config.presenter = &presenter;
    device = CreateSoftwareDevice(config);
    textures[0] = MakeTexture(*device, 64, 64, 11);
    textures[1] = MakeTexture(*device, 32, 32, 200);
  }

  void Begin() {
    device->BeginScene();
    device->Clear(true, 0xFF203040u, true, 1.0f);
    device->SetAlphaBlendEnable(true);
    device->SetFilter(Filter::Point, Filter::Point);
  }
  void End() {
    device->EndScene();
    ASSERT_EQ(device->Present(), Ok);
  }

  void Batch(const std::vector<BatchQuad>& quads, uint64_t stamp, bool oneByOne) {
    Texture* list[3] = {textures[0].get(), textures[1].get(), nullptr};
    if (oneByOne) {
      for (const BatchQuad& q : quads) {
        if (q.texture >= 3) continue;
        device->SetTexture(list[q.texture]);
        device->SetBlend(q.src, q.dst);
        ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q.v), Ok);
      }
      return;
    }
    QuadBatch b;
    b.textures = list;
    b.textureCount = 3;
    b.quads = quads.data();
    b.quadCount = static_cast<int>(quads.size());
    b.stamp = stamp;
    ASSERT_EQ(device->DrawQuadBatch(b), Ok);
  }

  // A quad drawn after the batch with the texture and blend it left.
  void Follower(float x, float y) {
    const VertexTL q[4] = {{x, y, 0, 1, 0xC0FFFFFFu, 0, 0, 0},
                           {x + 12, y, 0, 1, 0xC0FFFFFFu, 0, 1, 0},
                           {x, y + 12, 0, 1, 0xC0FFFFFFu, 0, 0, 1},
                           {x + 12, y + 12, 0, 1, 0xC0FFFFFFu, 0, 1, 1}};
    ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
  }

  testsupport::KeepingPresenter presenter;
  std::unique_ptr<Device> device;
  std::unique_ptr<Texture> textures[2];
};

BatchQuad Tile(float x, float y, float size, uint32_t texture, uint32_t alpha, float u0 = 0,
               float v0 = 0, float du = 0.25f, Blend src = Blend::SrcAlpha,
               Blend dst = Blend::InvSrcAlpha) {
  const uint32_t d = alpha << 24 | 0xFFFFFFu;
  BatchQuad q;
  q.v[0] = {x - 0.5f, y - 0.5f, 0.5f, 1, d, 0, u0, v0};
  q.v[1] = {x + size - 0.5f, y - 0.5f, 0.5f, 1, d, 0, u0 + du, v0};
  q.v[2] = {x - 0.5f, y + size - 0.5f, 0.5f, 1, d, 0, u0, v0 + du};
  q.v[3] = {x + size - 0.5f, y + size - 0.5f, 0.5f, 1, d, 0, u0 + du, v0 + du};
  q.texture = texture;
  q.src = src;
  q.dst = dst;
  return q;
}

// A picture of 16 x 16 tiles over two textures at (x, y).
std::vector<BatchQuad> Picture(float x, float y, uint32_t alpha) {
  std::vector<BatchQuad> quads;
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 8; ++col)
      quads.push_back(Tile(x + col * 16.0f, y + row * 16.0f, 16, row < 4 ? 0 : 1, alpha,
                           float(col % 4) * 0.25f, float(row % 4) * 0.25f));
  return quads;
}

TEST(QuadBatchTest, DrawsWhatItsQuadsDrawnOneByOneDraw) {
  struct Case {
    const char* what;
    std::vector<BatchQuad> quads;
  };
  BatchQuad turned = Tile(40, 30, 30, 0, 255);
  turned.v[1].x += 9;  // not a rectangle: drawn as triangles
  turned.v[3].y += 5;
  BatchQuad huge = Tile(-30000, -30000, 60000, 1, 200);  // clipped against the guard band
  BatchQuad stretched = Tile(10, 70, 40, 0, 255, 0, 0, 1.0f);
  const std::vector<Case> cases = {
      {"a tiled picture", Picture(3, 5, 255)},
      {"half transparent, off the pixel grid", Picture(-7.25f, 20.5f, 128)},
      {"blends and no texture",
       {Tile(5, 5, 40, 2, 255), Tile(20, 20, 40, 0, 180, 0, 0, 0.5f, Blend::SrcAlpha, Blend::One),
        Tile(30, 10, 40, 1, 255, 0, 0, 1, Blend::Zero, Blend::InvSrcAlpha),
        Tile(50, 50, 40, 0, 90, 0, 0, 1, Blend::One, Blend::One)}},
      {"turned, huge and stretched quads", {huge, turned, stretched}},
      {"a quad naming no texture is not drawn", {Tile(0, 0, 50, 0, 255), Tile(20, 20, 50, 7, 255)}},
      {"partly and wholly off the target",
       {Tile(150, 110, 40, 1, 255), Tile(-60, 200, 40, 0, 255)}},
  };
  for (const Case& c : cases) {
    Scene batched, single;
    ASSERT_NE(batched.device, nullptr);
    for (Scene* s : {&batched, &single}) {
      s->Begin();
      s->Batch(c.quads, 0, s == &single);
      s->Follower(100, 80);
      s->End();
    }
    EXPECT_EQ(batched.presenter.frame, single.presenter.frame) << c.what;
  }
}

TEST(QuadBatchTest, BadBatchesAreRefused) {
  Scene s;
  ASSERT_NE(s.device, nullptr);
  const std::vector<BatchQuad> quads = Picture(0, 0, 255);
  QuadBatch b;
  b.quads = quads.data();
  b.quadCount = static_cast<int>(quads.size());
  b.textureCount = 1;
  EXPECT_EQ(s.device->DrawQuadBatch(b), E_Pointer);  // no texture list
  // A texture of another device.
  Scene other;
  Texture* foreign = other.textures[0].get();
  b.textures = &foreign;
  EXPECT_EQ(s.device->DrawQuadBatch(b), Err_InvalidCall);
  b.quadCount = -1;
  EXPECT_EQ(s.device->DrawQuadBatch(b), Err_InvalidCall);
  b.quadCount = 0;
  b.textureCount = 0;
  EXPECT_EQ(s.device->DrawQuadBatch(b), Ok);
}

// Frames of a still picture, then with a texture made anew, moved, faded,
// with a small marker blinking over it: the batched device must present
// every frame as the one drawing quad by quad does; a frame that changed is
// drawn, and once the picture has stood still for a while (the device
// stops comparing for some frames after a change) it is shown without
// drawing.
TEST(QuadBatchTest, ChangedBatchesAreDrawnAgainAndStillOnesAreNot) {
  Scene batched, single;
  ASSERT_NE(batched.device, nullptr);
  enum class Expect { Drawn, Same, Any };
  struct Step {
    const char* what;
    float x, y;
    uint32_t alpha;
    bool refill, marker;
  };
  const Step changes[] = {
      {"first", 4, 6, 255, false, false},
      {"new texture", 4, 6, 255, true, false},
      {"moved", 9, 6, 255, false, false},
      {"moved off the grid", 9.5f, 2.25f, 255, false, false},
      {"new alpha", 9.5f, 2.25f, 140, false, false},
      {"marker over it", 9.5f, 2.25f, 140, false, true},
      {"marker gone", 9.5f, 2.25f, 140, false, false},
  };
  uint64_t stamp = 0;
  float x = -1, y = -1;
  uint32_t alpha = 0, seed = 40;
  for (const Step& change : changes) {
    // The change, then the same frame again, for longer than the device's
    // longest pause in comparing.
    for (int k = 0; k < 12; ++k) {
      const Expect expect = k == 0 ? Expect::Drawn : k == 11 ? Expect::Same : Expect::Any;
      // New quads take a new stamp; a new texture or the marker leave them.
      if (k == 0 && (change.x != x || change.y != y || change.alpha != alpha)) {
        stamp = NewBatchStamp();
        x = change.x;
        y = change.y;
        alpha = change.alpha;
      }
      if (k == 0 && change.refill) {
        seed += 77;
        for (Scene* s : {&batched, &single}) {
          s->textures[0] = nullptr;
          s->textures[0] = MakeTexture(*s->device, 64, 64, seed);
        }
      }
      const int sameBefore = batched.presenter.same;
      const std::vector<BatchQuad> quads = Picture(change.x, change.y, change.alpha);
      for (Scene* s : {&batched, &single}) {
        s->Begin();
        s->Batch(quads, stamp, s == &single);
        if (change.marker) s->Follower(120, 90);
        s->End();
      }
      ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << change.what << " " << k;
      const int same = batched.presenter.same - sameBefore;
      if (expect == Expect::Drawn) {
        EXPECT_EQ(same, 0) << change.what;
      } else if (expect == Expect::Same) {
        EXPECT_EQ(same, 1) << change.what << " still";
      }
    }
  }
  // The marker's frames went the short way: only its blocks drawn again.
  EXPECT_GE(batched.presenter.changed, 2);
}

// A partial redraw visits only the quads of the rows it redraws: quads out
// of row order, overlapping, reaching over many rows, above and far below
// the target must still all be drawn where the changed blocks meet them,
// in their order.
TEST(QuadBatchTest, PartialRedrawsMeetEveryQuadOfTheirRows) {
  Scene batched, single;
  ASSERT_NE(batched.device, nullptr);
  std::vector<BatchQuad> quads = Picture(2, 3, 230);
  quads.insert(quads.begin() + 5, Tile(60, 70, 30, 1, 200, 0, 0, 1));  // lower, earlier
  quads.push_back(Tile(10, 2, 70, 0, 120, 0, 0, 1));                   // upper, later, over many
  quads.push_back(Tile(-30000, -30000, 60000, 1, 60));                 // every row
  quads.push_back(Tile(20, -50, 30, 0, 255, 0, 0, 1));                 // above the target
  quads.push_back(Tile(20, 9000, 30, 0, 255, 0, 0, 1));                // far below it
  quads.push_back(Tile(100, 40, 40, 2, 150, 0, 0, 1, Blend::One, Blend::One));  // untextured
  const uint64_t stamp = NewBatchStamp();
  struct Place {
    float x, y;
  };
  // The marker in each corner, between bands and across a band's edge.
  const Place places[] = {{3, 2}, {140, 100}, {70, 40}, {140, 4}, {2, 105}, {50, 57}};
  for (const Place& p : places) {
    // Long enough still for the device to compare frames again.
    for (int k = 0; k < 12; ++k) {
      for (Scene* s : {&batched, &single}) {
        s->Begin();
        s->Batch(quads, stamp, s == &single);
        s->Follower(p.x, p.y);
        s->End();
      }
      ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << p.x << "," << p.y << " " << k;
    }
  }
  EXPECT_GE(batched.presenter.changed, 5);
}

// A small batch moved over a still one is drawn again only in the blocks
// its old and new places meet, and those blocks must reach the pixels at
// either place's very edge: places one pixel inside a block's edge, apart
// and overlapping.
TEST(QuadBatchTest, AMovedBatchIsDrawnAgainToItsEdges) {
  Scene batched, single;
  ASSERT_NE(batched.device, nullptr);
  const std::vector<BatchQuad> still = Picture(2, 3, 230);
  const uint64_t stillStamp = NewBatchStamp();
  struct Place {
    float x, y;
  };
  const Place places[] = {{47, 47}, {2, 5}, {47, 15}, {80, 31}, {63, 63}, {65, 62}, {1, 1}};
  for (const Place& p : places) {
    const std::vector<BatchQuad> moving = {Tile(p.x, p.y, 16, 1, 255, 0, 0, 0.5f)};
    const uint64_t stamp = NewBatchStamp();
    // Long enough still for the device to compare frames again.
    for (int k = 0; k < 12; ++k) {
      for (Scene* s : {&batched, &single}) {
        s->Begin();
        s->Batch(still, stillStamp, s == &single);
        s->Batch(moving, stamp, s == &single);
        s->End();
      }
      ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << p.x << "," << p.y << " " << k;
    }
  }
  EXPECT_GE(batched.presenter.changed, 5);
}

// The textures' contents changed in place, the stamp kept: the device sees
// it by itself.
TEST(QuadBatchTest, TexturesFilledAgainInPlaceAreSeen) {
  Scene batched, single;
  ASSERT_NE(batched.device, nullptr);
  const uint64_t stamp = NewBatchStamp();
  const std::vector<BatchQuad> quads = Picture(0, 0, 255);
  // Long enough still for the device to compare frames again.
  for (int f = 0; f < 16; ++f) {
    if (f == 12) {
      for (Scene* s : {&batched, &single}) {
        LockedRect r;
        ASSERT_EQ(s->textures[1]->Lock(&r), Ok);
        std::memset(r.bits, 0x7F, static_cast<size_t>(r.pitch) * 32);
        ASSERT_EQ(s->textures[1]->Unlock(), Ok);
      }
    }
    for (Scene* s : {&batched, &single}) {
      s->Begin();
      s->Batch(quads, stamp, s == &single);
      s->End();
    }
    ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << "frame " << f;
  }
}

}  // namespace
