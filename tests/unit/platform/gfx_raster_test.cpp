// Rasterization rules, sampling, blending and depth of the software device,
// checked on small back buffers through the device interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/SpanKernels.h"
#include "support/TurnedQuad.h"

namespace {

using namespace gfx;
using testsupport::TurnedQuad;

constexpr int kSize = 64;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

VertexTL V(float x, float y, float u, float v, uint32_t diffuse, float z = 0.0f) {
  return VertexTL{x, y, z, 1.0f, diffuse, 0, u, v};
}

class GfxRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceConfig config;
    config.params.backBufferWidth = kSize;
    config.params.backBufferHeight = kSize;
    device = CreateSoftwareDevice(config);
    ASSERT_NE(device, nullptr);
    device->SetAlphaBlendEnable(true);
    device->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
    device->SetFilter(Filter::Linear, Filter::Linear);
    ASSERT_EQ(device->Clear(true, 0xFF000000u, true, 1.0f), Ok);
  }

  // A sprite-style quad: the rectangle shifted by half a pixel, a strip of
  // top-left, top-right, bottom-left, bottom-right.
  void Quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
            uint32_t diffuse, float z = 0.0f, Primitive prim = Primitive::TriangleStrip) {
    VertexTL tl = V(x - 0.5f, y - 0.5f, u0, v0, diffuse, z);
    VertexTL tr = V(x + w - 0.5f, y - 0.5f, u1, v0, diffuse, z);
    VertexTL bl = V(x - 0.5f, y + h - 0.5f, u0, v1, diffuse, z);
    VertexTL br = V(x + w - 0.5f, y + h - 0.5f, u1, v1, diffuse, z);
    if (prim == Primitive::TriangleStrip) {
      VertexTL strip[4] = {tl, tr, bl, br};
      ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, strip), Ok);
    } else {
      // The strip's own two triangles, as a list: never the rectangle path.
      VertexTL list[6] = {tl, tr, bl, bl, tr, br};
      ASSERT_EQ(device->DrawTL(Primitive::TriangleList, 2, list), Ok);
    }
  }

  void Plain(float x, float y, float w, float h, uint32_t diffuse, float z = 0.0f) {
    device->SetTexture(nullptr);
    Quad(x, y, w, h, 0, 0, 1, 1, diffuse, z);
  }

  std::vector<uint32_t> Pixels() {
    LockedRect r;
    EXPECT_EQ(device->GetBackBuffer()->Lock(&r), Ok);
    std::vector<uint32_t> out(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      std::memcpy(&out[y * kSize], static_cast<uint8_t*>(r.bits) + y * r.pitch, kSize * 4);
    device->GetBackBuffer()->Unlock();
    return out;
  }

  uint32_t Pixel(int x, int y) { return Pixels()[y * kSize + x]; }

  void SetBackBuffer(const std::vector<uint32_t>& pixels) {
    LockedRect r;
    ASSERT_EQ(device->GetBackBuffer()->Lock(&r), Ok);
    for (int y = 0; y < kSize; ++y)
      std::memcpy(static_cast<uint8_t*>(r.bits) + y * r.pitch, &pixels[y * kSize], kSize * 4);
    device->GetBackBuffer()->Unlock();
  }

  std::unique_ptr<Texture> Texture32(int w, int h, Format f, const std::vector<uint32_t>& texels) {
    std::unique_ptr<Texture> tex;
    EXPECT_EQ(device->CreateTexture(w, h, f, Pool::Managed, false, &tex), Ok);
    LockedRect r;
    EXPECT_EQ(tex->Lock(&r), Ok);
    EXPECT_EQ(r.pitch, w * 4);
    std::memcpy(r.bits, texels.data(), texels.size() * 4);
    EXPECT_EQ(tex->Unlock(), Ok);
    return tex;
  }

  std::unique_ptr<Device> device;
};

TEST_F(GfxRasterTest, QuadCoversExactlyItsPixels) {
  Plain(10, 20, 7, 5, 0xFFFFFFFFu);
  std::vector<uint32_t> px = Pixels();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool inside = x >= 10 && x < 17 && y >= 20 && y < 25;
      EXPECT_EQ(px[y * kSize + x], inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
}

TEST_F(GfxRasterTest, SharedEdgesAreCoveredOnce) {
  // Half-transparent white: a pixel drawn twice would come out brighter.
  const uint32_t c = 0x80FFFFFFu;
  const uint32_t once = 0x808080u;
  for (Primitive prim : {Primitive::TriangleStrip, Primitive::TriangleList}) {
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetTexture(nullptr);
    Quad(8, 8, 10, 10, 0, 0, 1, 1, c, 0, prim);   // left
    Quad(18, 8, 10, 10, 0, 0, 1, 1, c, 0, prim);  // its right neighbour
    Quad(8, 18, 20, 6, 0, 0, 1, 1, c, 0, prim);   // below both
    // A quad split off-grid: the inner edge lies exactly on pixel centres.
    Quad(40, 40, 5.5f, 8, 0, 0, 1, 1, c, 0, prim);
    Quad(45.5f, 40, 4.5f, 8, 0, 0, 1, 1, c, 0, prim);
    std::vector<uint32_t> px = Pixels();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        bool a = x >= 8 && x < 28 && y >= 8 && y < 24;
        bool b = x >= 40 && x < 50 && y >= 40 && y < 48;
        ASSERT_EQ(px[y * kSize + x] & 0xFFFFFFu, (a || b) ? once : 0u)
            << x << "," << y << " prim " << static_cast<int>(prim);
      }
  }
}

TEST_F(GfxRasterTest, TexturedQuadReproducesTexelsOneToOne) {
  const int tw = 32, th = 16;
  std::vector<uint32_t> texels(tw * th);
  std::mt19937 rng(7);
  for (uint32_t& t : texels) t = rng() | 0xFF000000u;
  auto tex = Texture32(tw, th, Format::A8R8G8B8, texels);
  device->SetTexture(tex.get());
  struct Case {
    int x, y, w, h, tx, ty;
  };
  for (const Case& k :
       {Case{0, 0, 32, 16, 0, 0}, Case{5, 30, 9, 7, 11, 3}, Case{50, 2, 14, 13, 18, 3}}) {
    device->Clear(true, 0xFF000000u, true, 1.0f);
    Quad(float(k.x), float(k.y), float(k.w), float(k.h), float(k.tx) / tw, float(k.ty) / th,
         float(k.tx + k.w) / tw, float(k.ty + k.h) / th, 0xFFFFFFFFu);
    std::vector<uint32_t> px = Pixels();
    for (int y = 0; y < k.h; ++y)
      for (int x = 0; x < k.w; ++x)
        ASSERT_EQ(px[(k.y + y) * kSize + k.x + x], texels[(k.ty + y) * tw + k.tx + x])
            << "at " << x << "," << y;
    if (k.y + k.h < kSize) {
      EXPECT_EQ(px[(k.y + k.h) * kSize + k.x], 0xFF000000u);
    }
    if (k.x > 0) {
      EXPECT_EQ(px[k.y * kSize + k.x - 1], 0xFF000000u);
    }
  }
}

TEST_F(GfxRasterTest, BlendFactorPairs) {
  const uint32_t dst = 0xFF204060u, src = 0x80C08040u;
  struct Case {
    bool enable;
    Blend s, d;
    uint32_t expected;
  };
  const Case cases[] = {
      {true, Blend::SrcAlpha, Blend::InvSrcAlpha, 0xBF706050u},
      {true, Blend::Zero, Blend::InvSrcAlpha, 0x7F102030u},
      {true, Blend::SrcAlpha, Blend::One, 0xFF808080u},
      {true, Blend::One, Blend::One, 0xFFE0C0A0u},
      {true, Blend::One, Blend::Zero, src},
      {true, Blend::Zero, Blend::One, dst},
      {false, Blend::Zero, Blend::One, src},
  };
  for (const Case& c : cases) {
    for (Primitive prim : {Primitive::TriangleStrip, Primitive::TriangleList}) {
      device->Clear(true, dst, true, 1.0f);
      device->SetAlphaBlendEnable(c.enable);
      device->SetBlend(c.s, c.d);
      device->SetTexture(nullptr);
      Quad(4, 4, 12, 3, 0, 0, 1, 1, src, 0, prim);
      EXPECT_EQ(Pixel(4, 4), c.expected) << int(c.s) << "/" << int(c.d) << " prim " << int(prim);
      EXPECT_EQ(Pixel(15, 6), c.expected);
    }
  }
}

TEST_F(GfxRasterTest, TextureModulatedByDiffuse) {
  auto tex = Texture32(2, 2, Format::A8R8G8B8, std::vector<uint32_t>(4, 0xFF808080u));
  device->SetTexture(tex.get());
  device->SetAlphaBlendEnable(false);
  Quad(0, 0, 2, 2, 0, 0, 1, 1, 0x80FF4000u);
  EXPECT_EQ(Pixel(0, 0), 0x80802000u);
  EXPECT_EQ(Pixel(1, 1), 0x80802000u);
}

TEST_F(GfxRasterTest, DiffuseIsInterpolatedAtPixelCentres) {
  device->SetAlphaBlendEnable(false);
  device->SetTexture(nullptr);
  // 0 at the left edge (-0.5), 255 at the right edge (63.5).
  VertexTL strip[4] = {V(-0.5f, -0.5f, 0, 0, 0xFF000000u), V(63.5f, -0.5f, 0, 0, 0xFFFFFFFFu),
                       V(-0.5f, 3.5f, 0, 0, 0xFF000000u), V(63.5f, 3.5f, 0, 0, 0xFFFFFFFFu)};
  ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, strip), Ok);
  std::vector<uint32_t> px = Pixels();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < kSize; ++x) {
      uint32_t expected = static_cast<uint32_t>(255.0 * (x + 0.5) / 64.0 + 0.5);
      ASSERT_EQ(px[y * kSize + x] & 0xFF, expected) << x << "," << y;
    }
}

TEST_F(GfxRasterTest, DepthLessOrEqual) {
  device->SetAlphaBlendEnable(false);
  Plain(0, 0, 8, 8, 0xFFFF0000u, 0.5f);
  Plain(0, 0, 8, 4, 0xFF0000FFu, 0.8f);  // behind: hidden
  Plain(0, 4, 8, 4, 0xFF00FF00u, 0.5f);  // equal depth: drawn
  EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(Pixel(2, 6), 0xFF00FF00u);

  device->SetDepthWrite(false);
  Plain(0, 0, 8, 8, 0xFFFFFF00u, 0.2f);  // drawn, depth kept at 0.5
  device->SetDepthWrite(true);
  Plain(0, 0, 8, 4, 0xFF00FFFFu, 0.3f);
  EXPECT_EQ(Pixel(2, 2), 0xFF00FFFFu);

  device->SetDepthTest(false);
  Plain(0, 0, 8, 8, 0xFF123456u, 1.0f);  // test off: drawn regardless
  EXPECT_EQ(Pixel(2, 6), 0xFF123456u);
}

// Depth is kept per 16 x 16 block as well (a block covered whole takes its
// value without storing it), so draws that cover blocks whole, cut them in
// part, or fall back to per-pixel tests are checked against a plain model
// of the depth test, on a buffer whose edges cut blocks (72 x 40).
struct DepthOp {
  enum Kind { Sprite, Triangles, ClearDepth } kind;
  int x, y, w, h;
  float z;
  bool write = true;
};

class DepthModel {
 public:
  static constexpr int kW = 72, kH = 40;
  void Apply(const DepthOp& op, uint32_t color) {
    for (int y = std::max(op.y, 0); y < std::min(op.y + op.h, kH); ++y)
      for (int x = std::max(op.x, 0); x < std::min(op.x + op.w, kW); ++x) {
        float& d = depth[y * kW + x];
        if (op.kind == DepthOp::ClearDepth) {
          d = op.z;
        } else if (op.z <= d) {
          pixels[y * kW + x] = color;
          if (op.write) d = op.z;
        }
      }
  }
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0xFF000000u);
  std::vector<float> depth = std::vector<float>(kW * kH, 1.0f);
};

void RunDepthOps(const std::vector<DepthOp>& ops, const char* name) {
  DeviceConfig config;
  config.params.backBufferWidth = DepthModel::kW;
  config.params.backBufferHeight = DepthModel::kH;
  auto device = CreateSoftwareDevice(config);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->Clear(true, 0xFF000000u, true, 1.0f), Ok);
  DepthModel model;
  uint32_t color = 0xFF000001u;
  for (const DepthOp& op : ops) {
    color += 0x010305u;
    model.Apply(op, color);
    if (op.kind == DepthOp::ClearDepth) {
      ASSERT_EQ(device->SetViewport(Viewport{op.x, op.y, op.w, op.h, 0.0f, 1.0f}), Ok);
      ASSERT_EQ(device->Clear(false, 0, true, op.z), Ok);
      ASSERT_EQ(device->SetViewport(Viewport{0, 0, DepthModel::kW, DepthModel::kH, 0.0f, 1.0f}),
                Ok);
      continue;
    }
    device->SetDepthWrite(op.write);
    float x0 = float(op.x) - 0.5f, y0 = float(op.y) - 0.5f;
    float x1 = x0 + float(op.w), y1 = y0 + float(op.h);
    VertexTL tl = V(x0, y0, 0, 0, color, op.z), tr = V(x1, y0, 0, 0, color, op.z);
    VertexTL bl = V(x0, y1, 0, 0, color, op.z), br = V(x1, y1, 0, 0, color, op.z);
    if (op.kind == DepthOp::Sprite) {
      VertexTL strip[4] = {tl, tr, bl, br};
      ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, strip), Ok);
    } else {
      VertexTL list[6] = {tl, tr, bl, bl, tr, br};
      ASSERT_EQ(device->DrawTL(Primitive::TriangleList, 2, list), Ok);
    }
  }
  LockedRect r;
  ASSERT_EQ(device->GetBackBuffer()->Lock(&r), Ok);
  for (int y = 0; y < DepthModel::kH; ++y)
    for (int x = 0; x < DepthModel::kW; ++x) {
      uint32_t got =
          reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x];
      ASSERT_EQ(got, model.pixels[y * DepthModel::kW + x]) << name << " at " << x << "," << y;
    }
  device->GetBackBuffer()->Unlock();
}

TEST(GfxRasterDepthBlocks, MatchThePlainDepthTest) {
  using K = DepthOp;
  const struct {
    const char* name;
    std::vector<DepthOp> ops;
  } cases[] = {
      {"whole blocks at 0, then behind them",
       {{K::Sprite, 16, 16, 32, 16, 0.0f}, {K::Sprite, 8, 8, 48, 32, 0.5f}}},
      {"whole block at 0, a part at 0.25, then 0.5 and 0.25 over all of it",
       {{K::Sprite, 16, 0, 16, 16, 0.0f},
        {K::Sprite, 20, 4, 5, 5, 0.25f},
        {K::Sprite, 0, 0, 48, 16, 0.5f},
        {K::Sprite, 0, 0, 48, 16, 0.25f}}},
      {"a block taken whole twice, then cut",
       {{K::Sprite, 32, 16, 16, 16, 0.5f},
        {K::Sprite, 32, 16, 16, 16, 0.25f},
        {K::Sprite, 30, 20, 4, 4, 0.75f},
        {K::Triangles, 24, 12, 24, 24, 0.25f}}},
      {"triangles read blocks taken whole",
       {{K::Sprite, 0, 0, 72, 40, 0.5f},
        {K::Triangles, 3, 3, 40, 30, 0.75f},
        {K::Triangles, 5, 5, 10, 10, 0.5f}}},
      {"no depth write leaves the blocks",
       {{K::Sprite, 0, 0, 32, 32, 0.5f},
        {K::Sprite, 0, 0, 32, 32, 0.25f, false},
        {K::Sprite, 0, 0, 32, 32, 0.5f}}},
      {"edge blocks cut by the buffer",
       {{K::Sprite, 64, 32, 8, 8, 0.25f},
        {K::Sprite, 60, 30, 20, 20, 0.5f},
        {K::Sprite, 64, 32, 8, 8, 0.25f}}},
      {"depth cleared in a viewport",
       {{K::Sprite, 0, 0, 72, 40, 0.0f},
        {K::ClearDepth, 16, 8, 24, 20, 1.0f},
        {K::Sprite, 0, 0, 72, 40, 0.5f},
        {K::ClearDepth, 0, 0, 72, 40, 0.25f},
        {K::Triangles, 10, 10, 30, 20, 0.5f},
        {K::Sprite, 10, 10, 30, 20, 0.25f}}},
  };
  for (const auto& c : cases) RunDepthOps(c.ops, c.name);

  // And long random mixes, with block-aligned rectangles made likely.
  std::mt19937 rng(777);
  const float depths[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int run = 0; run < 20; ++run) {
    std::vector<DepthOp> ops;
    for (int i = 0; i < 40; ++i) {
      DepthOp op{};
      int pick = int(rng() % 10);
      op.kind = pick < 6 ? K::Sprite : pick < 9 ? K::Triangles : K::ClearDepth;
      bool aligned = rng() % 2 == 0;
      op.x = aligned ? int(rng() % 5) * 16 : int(rng() % 80) - 4;
      op.y = aligned ? int(rng() % 3) * 16 : int(rng() % 48) - 4;
      op.w = aligned ? int(1 + rng() % 3) * 16 : int(1 + rng() % 30);
      op.h = aligned ? int(1 + rng() % 2) * 16 : int(1 + rng() % 30);
      op.z = depths[rng() % 5];
      op.write = rng() % 4 != 0;
      if (op.kind == K::ClearDepth) {  // a viewport inside the buffer
        op.x = std::clamp(op.x, 0, DepthModel::kW - 1);
        op.y = std::clamp(op.y, 0, DepthModel::kH - 1);
        op.w = std::min(op.w, DepthModel::kW - op.x);
        op.h = std::min(op.h, DepthModel::kH - op.y);
      }
      ops.push_back(op);
    }
    RunDepthOps(ops, ("random run " + std::to_string(run)).c_str());
  }
}

TEST_F(GfxRasterTest, TextureFormatsSample) {
  uint32_t palette[256] = {};
  palette[5] = 0x12345678u;
  device->SetPalette(palette);
  device->SetAlphaBlendEnable(false);
  device->SetFilter(Filter::Point, Filter::Point);
  struct Case {
    Format format;
    uint32_t stored;  // one texel in the format's own layout
    uint32_t sampled;
  };
  const Case cases[] = {
      {Format::A8R8G8B8, 0x80112233u, 0x80112233u},
      {Format::X8R8G8B8, 0x00112233u, 0xFF112233u},
      {Format::R5G6B5, 0xF800u, 0xFFFF0000u},
      {Format::R5G6B5, 0x1234u, 0xFF1045A5u},
      {Format::A1R5G5B5, 0xFC00u, 0xFFFF0000u},
      {Format::A1R5G5B5, 0x7FFFu, 0x00FFFFFFu},
      {Format::A4R4G4B4, 0xF84Cu, 0xFF8844CCu},
      {Format::A8P8, 0x7F05u, 0x7F345678u},
      {Format::P8, 0x05u, 0x12345678u},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Texture> tex;
    ASSERT_EQ(device->CreateTexture(4, 4, c.format, Pool::Managed, false, &tex), Ok);
    LockedRect r;
    ASSERT_EQ(tex->Lock(&r), Ok);
    int bpp = BytesPerPixel(c.format);
    ASSERT_EQ(r.pitch, 4 * bpp);
    for (int i = 0; i < 16; ++i)
      std::memcpy(static_cast<uint8_t*>(r.bits) + i * bpp, &c.stored, bpp);
    ASSERT_EQ(tex->Unlock(), Ok);
    device->SetTexture(tex.get());
    Quad(0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(1, 2), c.sampled) << "format " << int(c.format) << " value " << c.stored;
  }
}

TEST_F(GfxRasterTest, PaletteChangeReachesPalettedTextures) {
  uint32_t palette[256] = {};
  palette[1] = 0xFF0000FFu;
  device->SetPalette(palette);
  device->SetAlphaBlendEnable(false);
  std::unique_ptr<Texture> tex;
  ASSERT_EQ(device->CreateTexture(2, 2, Format::P8, Pool::Managed, false, &tex), Ok);
  LockedRect r;
  ASSERT_EQ(tex->Lock(&r), Ok);
  std::memset(r.bits, 1, 4);
  tex->Unlock();
  device->SetTexture(tex.get());
  Quad(0, 0, 2, 2, 0, 0, 1, 1, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
  palette[1] = 0xFF00FF00u;
  device->SetPalette(palette);
  Quad(0, 0, 2, 2, 0, 0, 1, 1, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
}

TEST_F(GfxRasterTest, LinearFilterWeighsNeighbours) {
  // Two texels side by side magnified four times: pixel centres fall at
  // texel coordinates -0.375, -0.125, 0.125, ... between the two.
  auto tex = Texture32(2, 1, Format::A8R8G8B8, {0xFF000000u, 0xFF0000FFu});
  device->SetTexture(tex.get());
  device->SetAlphaBlendEnable(false);
  device->SetAddress(Address::Clamp, Address::Clamp);
  Quad(0, 0, 8, 1, 0, 0, 1, 1, 0xFFFFFFFFu);
  const uint32_t expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(x, 0) & 0xFF, expected[x]) << x;
  device->SetAddress(Address::Wrap, Address::Wrap);
  Quad(0, 1, 8, 1, 0, 0, 1, 1, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(0, 1) & 0xFF, 96u);  // its left neighbour wraps to the blue texel
}

TEST_F(GfxRasterTest, PerspectiveCorrectTexturing) {
  // Texel value = its column; rhw 1 on the left edge, 0.25 on the right.
  std::vector<uint32_t> texels(64);
  for (int i = 0; i < 64; ++i) texels[i] = 0xFF000000u | uint32_t(i);
  auto tex = Texture32(64, 1, Format::A8R8G8B8, texels);
  device->SetTexture(tex.get());
  device->SetAlphaBlendEnable(false);
  device->SetFilter(Filter::Point, Filter::Point);
  VertexTL strip[4] = {{-0.5f, -0.5f, 0, 1.0f, 0xFFFFFFFFu, 0, 0, 0},
                       {63.5f, -0.5f, 0, 0.25f, 0xFFFFFFFFu, 0, 1, 0},
                       {-0.5f, 1.5f, 0, 1.0f, 0xFFFFFFFFu, 0, 0, 1},
                       {63.5f, 1.5f, 0, 0.25f, 0xFFFFFFFFu, 0, 1, 1}};
  ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, strip), Ok);
  // At screen fraction f the texture coordinate is f*q1 / ((1-f)*q0 + f*q1).
  for (int x : {0, 16, 32, 48, 63}) {
    double f = (x + 0.5) / 64.0;
    double u = f * 0.25 / ((1 - f) * 1.0 + f * 0.25);
    EXPECT_EQ(Pixel(x, 0) & 0xFF, uint32_t(u * 64)) << x;
  }
}

TEST_F(GfxRasterTest, UntransformedTrianglesUnderOrthoLandOnPixels) {
  // The action game's fragment set-up: x and y come out as pixels.
  DeviceConfig config;
  auto dev = CreateSoftwareDevice(config);
  ASSERT_NE(dev, nullptr);
  dev->Clear(true, 0xFF000000u, true, 1.0f);
  dev->SetTransform(TransformKind::View, MatrixLookAtLH(400, 300, 1, 400, 300, 0, 0, -1, 0));
  dev->SetTransform(TransformKind::Projection, MatrixOrthoLH(800, 600, -3000, 3000));
  dev->SetTransform(TransformKind::World, MatrixTranslation(100, 200, 0.1f));
  // Corners relative to the centre; edges on half pixels: pixels -5..4 around it.
  const uint32_t c = 0xFFFFFFFFu;
  VertexXYZ tri[6] = {{-5.5f, -5.5f, 0, c, 0, 0, 0}, {4.5f, -5.5f, 0, c, 0, 1, 0},
                      {-5.5f, 4.5f, 0, c, 0, 0, 1},  {-5.5f, 4.5f, 0, c, 0, 0, 1},
                      {4.5f, -5.5f, 0, c, 0, 1, 0},  {4.5f, 4.5f, 0, c, 0, 1, 1}};
  ASSERT_EQ(dev->DrawXYZ(Primitive::TriangleList, 2, tri), Ok);
  LockedRect r;
  ASSERT_EQ(dev->GetBackBuffer()->Lock(&r), Ok);
  auto at = [&](int x, int y) {
    return static_cast<uint32_t*>(r.bits)[y * r.pitch / 4 + x] | 0xFF000000u;
  };
  for (int y = 190; y < 210; ++y)
    for (int x = 90; x < 110; ++x) {
      bool inside = x >= 95 && x < 105 && y >= 195 && y < 205;
      ASSERT_EQ(at(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  dev->GetBackBuffer()->Unlock();
}

TEST_F(GfxRasterTest, NearPlaneClipsUnderPerspective) {
  DeviceConfig config;
  auto dev = CreateSoftwareDevice(config);
  ASSERT_NE(dev, nullptr);
  dev->Clear(true, 0xFF000000u, true, 1.0f);
  dev->SetTransform(TransformKind::View, MatrixLookAtLH(0, 0, -5, 0, 0, 0, 0, 1, 0));
  dev->SetTransform(TransformKind::Projection,
                    MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 0.1f, 4000));
  // A triangle reaching behind the eye: only its part in front is drawn.
  const uint32_t c = 0xFFFFFFFFu;
  VertexXYZ tri[3] = {{-1, -1, 0, c, 0, 0, 0}, {1, -1, 0, c, 0, 0, 0}, {0, 0, -20, c, 0, 0, 0}};
  ASSERT_EQ(dev->DrawXYZ(Primitive::TriangleList, 1, tri), Ok);
  LockedRect r;
  ASSERT_EQ(dev->GetBackBuffer()->Lock(&r), Ok);
  const uint32_t* px = static_cast<uint32_t*>(r.bits);
  // The edge at z = 0 lies 5 units away: y = -1 projects to row 300 + 60,
  // and the part in front of the eye runs from there down off the screen.
  // Unclipped, the far vertex would land on the centre and pull it upwards.
  EXPECT_EQ(px[365 * 800 + 400], 0xFFFFFFFFu);
  EXPECT_EQ(px[599 * 800 + 400], 0xFFFFFFFFu);
  EXPECT_EQ(px[330 * 800 + 400], 0xFF000000u);
  EXPECT_EQ(px[0], 0xFF000000u);
  dev->GetBackBuffer()->Unlock();
}

// The rectangle fast path and the general triangle path must agree byte for
// byte; quads drawn as a strip may take the fast path, the same triangles
// drawn as a list never do.
TEST_F(GfxRasterTest, FastPathMatchesGeneralPath) {
  const int tw = 64, th = 32;
  std::mt19937 rng(12345);
  std::vector<uint32_t> texels(tw * th);
  for (uint32_t& t : texels) {
    uint32_t a = rng() % 4 == 0 ? 0 : (rng() % 3 == 0 ? 255 : rng() & 255);
    t = (a << 24) | (rng() & 0xFFFFFF);
  }
  auto texA = Texture32(tw, th, Format::A8R8G8B8, texels);
  auto texX = Texture32(tw, th, Format::X8R8G8B8, texels);
  std::vector<uint32_t> background(kSize * kSize);
  for (uint32_t& b : background) b = rng();
  const Blend factors[] = {Blend::Zero, Blend::One, Blend::SrcAlpha, Blend::InvSrcAlpha};
  const uint32_t diffuses[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF8040C0u, 0x00FFFFFFu};

  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 400; ++iter) {
      int w = 1 + rng() % 40, h = 1 + rng() % 20;
      float x = float(int(rng() % 80) - 10), y = float(int(rng() % 80) - 10);
      int tx = int(rng() % 90) - 20, ty = int(rng() % 50) - 10;
      bool textured = rng() % 5 != 0;
      // Sub-pixel positions, or the texture stretched or shrunk.
      bool offGrid = rng() % 6 == 0;
      int shrink = rng() % 4 == 0 ? int(rng() % 7) - 3 : 0;
      if (offGrid) x += float(rng() % 256) / 256.0f;
      float u0 = float(tx) / tw, v0 = float(ty) / th;
      float u1 = float(tx + w + shrink) / tw, v1 = float(ty + h + shrink / 2) / th;
      uint32_t diffuse = diffuses[rng() % 4];
      Blend s = factors[rng() % 4], d = factors[rng() % 4];
      bool blend = rng() % 4 != 0;
      bool depthTest = rng() % 2 == 0, depthWrite = rng() % 2 == 0;
      float z = float(rng() % 3) * 0.5f;
      Address address = rng() % 2 ? Address::Wrap : Address::Clamp;
      Filter filter = rng() % 3 == 0 ? Filter::Point : Filter::Linear;
      Texture* tex = textured ? (rng() % 2 ? texA.get() : texX.get()) : nullptr;

      std::vector<uint32_t> results[2];
      for (int pass = 0; pass < 2; ++pass) {
        SetBackBuffer(background);
        device->SetDepthTest(true);
        device->SetDepthWrite(true);
        device->SetTexture(nullptr);
        device->SetAlphaBlendEnable(false);
        device->Clear(false, 0, true, 1.0f);
        Quad(20, 20, 20, 20, 0, 0, 1, 1, 0x00000000u, 0.5f);  // a depth step to test against
        device->SetDepthTest(depthTest);
        device->SetDepthWrite(depthWrite);
        device->SetAlphaBlendEnable(blend);
        device->SetBlend(s, d);
        device->SetAddress(address, address);
        device->SetFilter(filter, filter);
        device->SetTexture(tex);
        Primitive prim = pass == 0 ? Primitive::TriangleStrip : Primitive::TriangleList;
        Quad(x, y, float(w), float(h), u0, v0, u1, v1, diffuse, z, prim);
        results[pass] = Pixels();
        device->SetTexture(nullptr);
        device->SetDepthTest(true);
        device->SetAlphaBlendEnable(false);
        Quad(0, 0, kSize, kSize, 0, 0, 1, 1, 0xFFFFFFFFu, 0.5f);  // shows the depth buffer
        std::vector<uint32_t> depthPicture = Pixels();
        results[pass].insert(results[pass].end(), depthPicture.begin(), depthPicture.end());
      }
      ASSERT_EQ(results[0], results[1]) << "iteration " << iter << " avx2 " << avx2;
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Sprite quads at the edges of what the sprite path takes on the vertices
// as they arrive: drawn as a strip, each must come out as its two triangles
// drawn as a list do.
TEST_F(GfxRasterTest, UnusualSpriteQuadsMatchTheirTriangles) {
  const int tw = 64, th = 32;
  std::mt19937 rng(7);
  std::vector<uint32_t> texels(tw * th);
  for (uint32_t& t : texels) t = rng();
  auto tex = Texture32(tw, th, Format::A8R8G8B8, texels);
  std::vector<uint32_t> background(kSize * kSize);
  for (uint32_t& b : background) b = rng();
  struct Case {
    const char* name;
    void (*change)(VertexTL q[4]);
  };
  const Case cases[] = {
      {"plain", [](VertexTL*) {}},
      {"rhw NaN",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].rhw = kNaN;
       }},
      {"rhw infinite",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].rhw = kInf;
       }},
      {"rhw 0.5",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].rhw = 0.5f;
       }},
      {"one rhw differs", [](VertexTL* q) { q[3].rhw = 0.5f; }},
      {"z NaN",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].z = kNaN;
       }},
      {"z infinite",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].z = kInf;
       }},
      {"one z differs", [](VertexTL* q) { q[1].z = 0.75f; }},
      {"one colour differs", [](VertexTL* q) { q[2].diffuse = 0xFF00FF00u; }},
      {"negative zero",
       [](VertexTL* q) {
         q[0].x = q[2].x = -0.0f;
         q[1].x = q[3].x = 15.0f;
       }},
      {"beyond the guard band", [](VertexTL* q) { q[0].x = q[2].x = -20000.0f; }},
      {"at the guard band", [](VertexTL* q) { q[0].x = q[2].x = -16384.0f; }},
      {"quarter pixel",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].x += 0.25f;
       }},
      {"mirrored",
       [](VertexTL* q) {
         std::swap(q[0].x, q[1].x);
         std::swap(q[2].x, q[3].x);
       }},
      {"no height", [](VertexTL* q) { q[2].y = q[3].y = q[0].y; }},
      {"one y differs", [](VertexTL* q) { q[3].y += 1.0f; }},
      {"stretched",
       [](VertexTL* q) {
         q[1].u = q[3].u = 0.75f;
         q[2].v = q[3].v = 0.75f;
       }},
      {"texels far to the right",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].u += 600;
       }},
      {"texels to the left",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].u -= 1.0f;
       }},
      {"texels wrap inside",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].u += 0.5f;
       }},
      {"texel v NaN", [](VertexTL* q) { q[0].v = q[1].v = kNaN; }},
      {"one u differs", [](VertexTL* q) { q[2].u += 1.0f / 64; }},
      {"half a texel off",
       [](VertexTL* q) {
         for (int i = 0; i < 4; ++i) q[i].u += 0.5f / 64;
       }},
  };
  for (bool textured : {true, false})
    for (const Case& c : cases) {
      VertexTL q[4] = {V(9.5f, 5.5f, 0.25f, 0.125f, 0xC0FFFFFFu, 0.5f),
                       V(25.5f, 5.5f, 0.5f, 0.125f, 0xC0FFFFFFu, 0.5f),
                       V(9.5f, 21.5f, 0.25f, 0.625f, 0xC0FFFFFFu, 0.5f),
                       V(25.5f, 21.5f, 0.5f, 0.625f, 0xC0FFFFFFu, 0.5f)};
      c.change(q);
      std::vector<uint32_t> results[2];
      for (int pass = 0; pass < 2; ++pass) {
        SetBackBuffer(background);
        device->Clear(false, 0, true, 1.0f);
        device->SetTexture(textured ? tex.get() : nullptr);
        if (pass == 0) {
          ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
        } else {
          VertexTL list[6] = {q[0], q[1], q[2], q[2], q[1], q[3]};
          ASSERT_EQ(device->DrawTL(Primitive::TriangleList, 2, list), Ok);
        }
        results[pass] = Pixels();
        device->SetTexture(nullptr);
        Quad(0, 0, kSize, kSize, 0, 0, 1, 1, 0xFFFFFFFFu, 0.6f);  // shows the depth buffer
        std::vector<uint32_t> depthPicture = Pixels();
        results[pass].insert(results[pass].end(), depthPicture.begin(), depthPicture.end());
      }
      EXPECT_EQ(results[0], results[1]) << c.name << (textured ? ", textured" : "");
    }
}

// Sprites of one texture cell whose texels are all clear or all opaque take
// shortcuts; they must show what the general path shows, also after the
// texture is filled again or drawn into.
TEST_F(GfxRasterTest, UniformCellsDrawAsTheirTexels) {
  // Cells left to right: clear with colour, opaque, mixed, opaque but one
  // texel at 254, clear but one texel at 1.
  const int tw = 128, th = 16;  // a power of two: texel coordinates exact in float
  std::mt19937 rng(99);
  std::vector<uint32_t> texels(tw * th);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      const int cell = x / 16;
      uint32_t a = cell == 0 || cell == 4 ? 0 : cell == 2 ? rng() & 255 : 255;
      if ((cell == 3 || cell == 4) && x % 16 == 5 && y == 9) a = cell == 3 ? 254 : 1;
      texels[y * tw + x] = (a << 24) | (rng() & 0xFFFFFF);
    }
  std::vector<uint32_t> background(kSize * kSize);
  for (uint32_t& b : background) b = rng();
  auto tex = Texture32(tw, th, Format::A8R8G8B8, texels);

  auto drawBoth = [&](Texture* t, const char* what) {
    for (uint32_t diffuse : {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF806040u}) {
      std::vector<uint32_t> results[2];
      for (int pass = 0; pass < 2; ++pass) {
        SetBackBuffer(background);
        device->SetAlphaBlendEnable(true);
        device->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
        device->SetTexture(t);
        const Primitive prim = pass == 0 ? Primitive::TriangleStrip : Primitive::TriangleList;
        for (int cell = 0; cell < 5; ++cell)  // each cell as a sprite, and one cut across two
          Quad(float(cell % 3) * 20, float(cell / 3) * 20, 16, 16, cell * 16.0f / tw, 0,
               (cell + 1) * 16.0f / tw, 1, diffuse, 0, prim);
        Quad(0, 44, 16, 16, 8.0f / tw, 0, 24.0f / tw, 1, diffuse, 0, prim);
        results[pass] = Pixels();
      }
      ASSERT_EQ(results[0], results[1]) << what << " diffuse " << std::hex << diffuse;
    }
  };
  drawBoth(tex.get(), "uploaded");

  // Filled again: the clear cell becomes opaque, the opaque one clear.
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < 32; ++x) texels[y * tw + x] ^= 0xFF000000u;
  LockedRect r;
  ASSERT_EQ(tex->Lock(&r), Ok);
  std::memcpy(r.bits, texels.data(), texels.size() * 4);
  ASSERT_EQ(tex->Unlock(), Ok);
  drawBoth(tex.get(), "filled again");

  // A render target filled clear, then drawn into.
  std::unique_ptr<Texture> target;
  ASSERT_EQ(device->CreateTexture(tw, th, Format::A8R8G8B8, Pool::Default, true, &target), Ok);
  ASSERT_EQ(target->Lock(&r), Ok);
  std::memset(r.bits, 0, size_t(r.pitch) * th);
  ASSERT_EQ(target->Unlock(), Ok);
  device->SetRenderTarget(target->GetSurface());
  device->SetDepthTest(false);
  device->SetTexture(nullptr);
  device->SetAlphaBlendEnable(false);
  Quad(0, 0, float(tw), float(th), 0, 0, 1, 1, 0xFF20C040u);
  device->SetRenderTarget(device->GetBackBuffer());
  device->SetDepthTest(true);
  drawBoth(target.get(), "drawn into");
  device->SetTexture(target.get());
  Quad(0, 0, 16, 16, 0, 0, 16.0f / tw, 1, 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(8, 8), 0xFF20C040u);
}

// The row-span paths (sheared sprite quads, triangles of constant colour)
// against the per-pixel path, straight on the rasterizer: colour, depth
// values, depth blocks and the depth bound must all come out the same.
class GfxRasterSpans : public ::testing::Test {
 protected:
  static constexpr int kW = 72, kH = 56;
  static constexpr int kBlocksX = (kW + 15) / 16, kBlocksY = (kH + 15) / 16;

  struct Buffers {
    std::vector<uint32_t> color = std::vector<uint32_t>(kW * kH);
    std::vector<uint16_t> depth = std::vector<uint16_t>(kW * kH);
    std::vector<int32_t> blocks = std::vector<int32_t>(kBlocksX * kBlocksY);
    uint16_t minBound = 0;

    RasterTargets Targets(DepthTarget* dt) {
      *dt = DepthTarget{depth.data(), kW, kH, kW, &minBound, blocks.data(), kBlocksX};
      return RasterTargets{ColorTarget{color.data(), kW, kH, kW}, dt};
    }
    // Depths as tests see them: a pending block's value, else the stored one.
    std::vector<uint16_t> Depths() const {
      std::vector<uint16_t> out = depth;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int32_t block = blocks[(y / 16) * kBlocksX + x / 16];
          if (block >= 0 && (block & kDepthBlockPending) != 0) out[y * kW + x] = uint16_t(block);
        }
      return out;
    }
    // Every block that names one stored value holds it at each of its pixels.
    bool BlocksTruthful() const {
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int32_t block = blocks[(y / 16) * kBlocksX + x / 16];
          if (block >= 0 && (block & kDepthBlockPending) == 0 && depth[y * kW + x] != block)
            return false;
        }
      return true;
    }
    bool BoundHolds() const {
      const std::vector<uint16_t> d = Depths();
      return minBound <= *std::min_element(d.begin(), d.end());
    }
  };

  // The same picture and depths, the blocks true to them; with `exact`, the
  // same depth bookkeeping too.
  static void ExpectSame(const Buffers& fast, const Buffers& slow, bool exact,
                         const std::string& where) {
    ASSERT_EQ(fast.color, slow.color) << where;
    ASSERT_EQ(fast.Depths(), slow.Depths()) << where;
    ASSERT_TRUE(fast.BoundHolds()) << where;
    ASSERT_TRUE(fast.BlocksTruthful()) << where;
    if (!exact) return;
    ASSERT_EQ(fast.depth, slow.depth) << where;
    ASSERT_EQ(fast.blocks, slow.blocks) << where;
    ASSERT_EQ(fast.minBound, slow.minBound) << where;
  }

  struct Tex {
    std::vector<uint32_t> texels;
    SampleSource source;
  };

  void SetUp() override {
    // Power-of-two columns (the sampler's own row loop) and not; with
    // alpha, and opaque.
    const int sizes[][2] = {{64, 32}, {256, 16}, {48, 20}, {16, 16}};
    for (int i = 0; i < 4; ++i) {
      Tex t;
      const int w = sizes[i][0], h = sizes[i][1];
      t.texels.resize(size_t(w) * h);
      for (uint32_t& x : t.texels) {
        uint32_t a = rng() % 4 == 0 ? 0 : (rng() % 3 == 0 ? 255 : rng() & 255);
        x = (a << 24) | (rng() & 0xFFFFFF);
      }
      t.source = SampleSource{t.texels.data(), w, h, 0, false};
      textures.push_back(t);
      if (i < 2) {  // the same texels without alpha
        t.source.orMask = 0xFF000000u;
        t.source.opaque = true;
        textures.push_back(t);
      }
    }
    for (Tex& t : textures) t.source.texels = t.texels.data();
  }

  // A random picture and a depth buffer of uniform, pending and mixed blocks.
  Buffers RandomBuffers() {
    Buffers b;
    for (uint32_t& c : b.color) c = rng();
    const uint16_t levels[] = {0, 16384, 32768, 49151, 65535};
    uint16_t lowest = 65535;
    for (int by = 0; by < kBlocksY; ++by)
      for (int bx = 0; bx < kBlocksX; ++bx) {
        const int kind = int(rng() % 3);
        const uint16_t v = levels[rng() % 5];
        int32_t& block = b.blocks[by * kBlocksX + bx];
        block = kind == 0 ? int32_t{v} : kind == 1 ? (kDepthBlockPending | v) : -1;
        for (int y = by * 16; y < std::min(kH, by * 16 + 16); ++y)
          for (int x = bx * 16; x < std::min(kW, bx * 16 + 16); ++x) {
            uint16_t d = kind == 2 ? levels[rng() % 5] : v;
            // Pending blocks hold stale values until they are stored.
            b.depth[y * kW + x] = kind == 1 ? uint16_t(rng()) : d;
            lowest = std::min(lowest, d);
          }
      }
    b.minBound = rng() % 2 ? lowest : 0;
    return b;
  }

  RasterState RandomState() {
    const Blend factors[] = {Blend::Zero, Blend::One, Blend::SrcAlpha, Blend::InvSrcAlpha};
    RasterState rs;
    const bool normal = rng() % 2 == 0;
    rs.srcBlend = normal ? Blend::SrcAlpha : factors[rng() % 4];
    rs.dstBlend = normal ? Blend::InvSrcAlpha : factors[rng() % 4];
    rs.blendEnable = rng() % 5 != 0;
    rs.magFilter = rng() % 3 == 0 ? Filter::Point : Filter::Linear;
    rs.minFilter = rng() % 3 == 0 ? Filter::Point : Filter::Linear;
    rs.addressU = rng() % 4 == 0 ? Address::Clamp : Address::Wrap;
    rs.addressV = rng() % 4 == 0 ? Address::Clamp : Address::Wrap;
    rs.depthTest = rng() % 4 != 0;
    rs.depthWrite = rng() % 4 != 0;
    if (rng() % 3 == 0) {  // a viewport inside the target
      rs.clipX0 = int(rng() % 20);
      rs.clipY0 = int(rng() % 20);
      rs.clipX1 = kW - int(rng() % 20);
      rs.clipY1 = kH - int(rng() % 20);
    } else {
      rs.clipX1 = kW;
      rs.clipY1 = kH;
    }
    return rs;
  }

  const SampleSource* RandomTexture() {
    return rng() % 6 == 0 ? nullptr : &textures[rng() % textures.size()].source;
  }

  double Fraction() { return double(rng() % 1024) / 1024.0; }

  uint32_t RandomDiffuse() {
    const uint32_t diffuses[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF8040C0u, 0x00FFFFFFu, 0x40102030u};
    return diffuses[rng() % 5];
  }

  double RandomZ() {
    const double depths[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    return depths[rng() % 5];
  }

  std::mt19937 rng{4242};
  std::vector<Tex> textures;
};

// Tiles of a picture under the wave effect: top and bottom edges shifted
// sideways by their own fractions of a pixel, texels one per pixel or
// stretched, often cut by the target's or the viewport's edges.
TEST_F(GfxRasterSpans, ShearedQuadsMatchThePerPixelPath) {
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 1500; ++iter) {
      const RasterState rs = RandomState();
      const SampleSource* tex = RandomTexture();
      const double h = rng() % 3 ? 16 : 1 + rng() % 30;
      // Now and then a width of no whole number of pixels, its texels still
      // one per pixel: the right edge's columns are not the left one's moved.
      const double w = (rng() % 3 ? 16 : 1 + rng() % 30) +
                       (rng() % 4 == 0 ? double(1 + rng() % 255) / 256.0 : 0.0);
      const double x = double(int(rng() % 100) - 20) - 0.5, y = double(int(rng() % 80) - 20) - 0.5;
      // Shifts as the engine computes them in single precision, or none.
      const double top = rng() % 5 ? float(3.0 * std::sin(double(rng() % 360))) : 0.0;
      const double bottom = rng() % 5 ? float(3.0 * std::sin(double(rng() % 360))) : top;
      const double s0 = double(int(rng() % 80) - 8) + (rng() % 4 == 0 ? Fraction() : 0.0);
      const double t0 = double(int(rng() % 40) - 8) + (rng() % 4 == 0 ? Fraction() : 0.0);
      const double stretch = rng() % 3 == 0 ? 0.5 + Fraction() : 1.0;
      const double s1 = s0 + w * stretch, t1 = t0 + h * (rng() % 3 == 0 ? 0.5 + Fraction() : 1.0);
      const uint32_t diffuse = RandomDiffuse();
      const double z = RandomZ();
      const ScreenVertex v[4] = {{x + top, y, z, 1, s0, t0, diffuse},
                                 {x + top + w, y, z, 1, s1, t0, diffuse},
                                 {x + bottom, y + h, z, 1, s0, t1, diffuse},
                                 {x + bottom + w, y + h, z, 1, s1, t1, diffuse}};
      Buffers fast = RandomBuffers();
      Buffers slow = fast;
      DepthTarget fd, sd;
      const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
      DrawStripQuad(rs, ft, tex, v);
      DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
      DrawTrianglePerPixel(rs, st, tex, v[2], v[1], v[3]);
      // Rectangles and sheared quads keep depth in blocks their own way.
      ExpectSame(fast, slow, false,
                 "iteration " + std::to_string(iter) + " avx2 " + std::to_string(avx2));
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Whole frames of wave-effect tiles as the story draws them: a cleared depth
// buffer, layers of 16 x 16 tiles at one depth (so the test passes
// everywhere), each row of tiles shifted by its own fraction of a pixel, the
// texels sometimes wrapping at the texture's right edge, translucent or
// opaque, clipped by the target or a viewport.
TEST_F(GfxRasterSpans, WaveTileFramesMatchThePerPixelPath) {
  // Besides the fixture's textures, a figure whose cells are known: clear
  // all round, with a few clear texels inside and clear cells beside ones
  // that are not, so that taps reaching one texel into a neighbour count.
  Tex figure;
  constexpr int kFw = 64, kFh = 32;
  figure.texels.resize(size_t(kFw) * kFh);
  for (int y = 0; y < kFh; ++y)
    for (int x = 0; x < kFw; ++x) {
      const bool inside = x >= 16 && x < 32 && y >= 8 && y < 24 && rng() % 8 != 0;
      figure.texels[size_t(y) * kFw + x] = (inside ? 0xFF000000u : 0u) | (rng() & 0xFFFFFF);
    }
  std::vector<uint8_t> cells(size_t(kFw / 16) * (kFh / 16));
  for (int cy = 0; cy < kFh / 16; ++cy)
    for (int cx = 0; cx < kFw / 16; ++cx) {
      uint32_t any = 0;
      for (int y = cy * 16; y < cy * 16 + 16; ++y)
        for (int x = cx * 16; x < cx * 16 + 16; ++x) any |= figure.texels[size_t(y) * kFw + x];
      cells[size_t(cy) * (kFw / 16) + cx] = (any >> 24) == 0 ? kCellClear : kCellMixed;
    }
  figure.source = SampleSource{figure.texels.data(), kFw, kFh, 0, false};
  figure.source.cells = cells.data();
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int frame = 0; frame < 40; ++frame) {
      RasterState rs;
      rs.clipX1 = kW;
      rs.clipY1 = kH;
      if (frame % 4 == 3) {
        rs.clipX0 = int(rng() % 20);
        rs.clipY0 = int(rng() % 20);
        rs.clipX1 = kW - int(rng() % 20);
        rs.clipY1 = kH - int(rng() % 20);
      }
      rs.depthWrite = frame % 5 != 4;
      rs.addressV = frame % 3 == 2 ? Address::Clamp : Address::Wrap;
      Buffers fast;
      for (uint32_t& c : fast.color) c = rng();
      DepthTarget clear{fast.depth.data(),  kW,      kH, kW, &fast.minBound,
                        fast.blocks.data(), kBlocksX};
      ClearDepth(&clear, 0, 0, kW, kH, 65535);
      Buffers slow = fast;
      DepthTarget fd, sd;
      const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
      const float phase = float(rng() % 360);
      for (int layer = 0; layer < 3; ++layer) {
        // Power-of-two columns.
        const SampleSource* tex =
            layer == 1 && frame % 2 == 0 ? &figure.source : &textures[rng() % 3].source;
        const uint32_t diffuse = layer == 2 ? 0xC0FFFFFFu : 0xFFFFFFFFu;
        // The figure's tiles on its cells, as a picture's are.
        const bool onCells = tex == &figure.source;
        const int sx = onCells ? 16 * int(rng() % 4) : int(rng() % 64);
        const int sy = onCells ? 16 * int(rng() % 2) : int(rng() % 32);
        for (int ty = -1; ty < kH / 16 + 1; ++ty)
          for (int tx = -1; tx < kW / 16 + 1; ++tx) {
            const float top = 2.5f * std::sin(float(ty) * 0.35f + phase);
            const float bottom = 2.5f * std::sin(float(ty + 1) * 0.35f + phase);
            const double x = tx * 16 - 0.5, y = ty * 16 - 0.5;
            const double s0 = sx + tx * 16, t0 = sy + ty * 16;
            const ScreenVertex v[4] = {{x + top, y, 0, 1, s0, t0, diffuse},
                                       {x + top + 16, y, 0, 1, s0 + 16, t0, diffuse},
                                       {x + bottom, y + 16, 0, 1, s0, t0 + 16, diffuse},
                                       {x + bottom + 16, y + 16, 0, 1, s0 + 16, t0 + 16, diffuse}};
            DrawStripQuad(rs, ft, tex, v);
            DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
            DrawTrianglePerPixel(rs, st, tex, v[2], v[1], v[3]);
          }
      }
      // Rectangles and sheared tiles keep depth in blocks their own way.
      ExpectSame(fast, slow, false,
                 "frame " + std::to_string(frame) + " avx2 " + std::to_string(avx2));
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Tile rows read one texel per pixel from a power-of-two texture, shifted by
// a fraction of a pixel: as sheared tiles and as rectangles, their texel
// runs ending just inside the texture's right edge, on it, just past it
// (the last right neighbour wrapping to column 0), starting past it, and on
// a texture narrower than a run. Texel rows whole or not, the target's
// depth mixed, clipped or not.
TEST_F(GfxRasterSpans, RowsAtTheTexturesRightEdgeMatchThePerPixelPath) {
  const int picks[] = {0, 1, 3, 5};  // 64 x 32 with and without alpha, 256 x 16 opaque, 16 x 16
  int iteration = 0;
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int pick : picks) {
      const SampleSource* tex = &textures[size_t(pick)].source;
      for (int end : {-2, -1, 0, 1, 2, 17}) {  // the run's last column from the right edge
        for (bool sheared : {true, false}) {
          for (int repeat = 0; repeat < 12; ++repeat, ++iteration) {
            RasterState rs = RandomState();
            rs.addressU = Address::Wrap;
            rs.magFilter = rs.minFilter = Filter::Linear;
            const double top = Fraction() * 4 - 2;
            const double bottom = sheared ? top + Fraction() * 2 - 1 : top;
            const double x = double(int(rng() % 40)) - 0.5, y = double(int(rng() % 40)) - 4.5;
            const double s0 = double(tex->width - 16 + end);
            const double t0 = double(rng() % 8) + (rng() % 3 == 0 ? Fraction() : 0.0);
            const uint32_t diffuse = RandomDiffuse();
            const double z = RandomZ();
            const ScreenVertex v[4] = {{x + top, y, z, 1, s0, t0, diffuse},
                                       {x + top + 16, y, z, 1, s0 + 16, t0, diffuse},
                                       {x + bottom, y + 16, z, 1, s0, t0 + 16, diffuse},
                                       {x + bottom + 16, y + 16, z, 1, s0 + 16, t0 + 16, diffuse}};
            Buffers fast = RandomBuffers();
            Buffers slow = fast;
            DepthTarget fd, sd;
            const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
            DrawStripQuad(rs, ft, tex, v);
            DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
            DrawTrianglePerPixel(rs, st, tex, v[2], v[1], v[3]);
            // Rectangles and sheared quads keep depth in blocks their own way.
            ExpectSame(fast, slow, false,
                       "iteration " + std::to_string(iteration) + " texture " +
                           std::to_string(pick) + " end " + std::to_string(end) + " avx2 " +
                           std::to_string(avx2));
          }
        }
      }
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Sprites turned by any angle or not turned, as the action game draws its
// stars, bullets, fragments and halos: a cell of a texture, mostly well
// inside it (every texel read without addressing) but at times across its
// edges, scaled a little, tinted, cut by the target's or the viewport's
// edges; and single turned triangles of the same kinds. Vertex positions as
// single precision gives them.
TEST_F(GfxRasterSpans, TurnedSpritesMatchThePerPixelPath) {
  // Besides the fixture's textures, pictures as effects are: a glow whose
  // alpha falls to 0 well inside the picture, clear all round it.
  std::vector<Tex> glows;
  for (const int size : {64, 32}) {
    Tex t;
    t.texels.resize(size_t(size) * size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const double d = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 3.0) / (size / 3.0);
        const uint32_t a = d >= 1 ? 0 : uint32_t(255 * (1 - d * d));
        t.texels[size_t(y) * size + x] = (a << 24) | (rng() & 0xFFFFFF);
      }
    t.source = SampleSource{t.texels.data(), size, size, 0, false};
    glows.push_back(std::move(t));
  }
  // Named as a device names its surfaces, so that what is worked out from
  // their texels may be kept from sprite to sprite, until they change.
  uint64_t surface = 1000;
  for (Tex& t : glows) {
    t.source.texels = t.texels.data();
    t.source.surface = ++surface;
    t.source.version = 1;
  }
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 3000; ++iter) {
      // The game draws these without the depth test, filtered.
      RasterState rs = RandomState();
      if (rng() % 3 != 0) {
        rs.depthTest = false;
        rs.magFilter = rs.minFilter = Filter::Linear;
      }
      if (rng() % 40 == 0) {  // a glow's texels change, and with them its version
        Tex& g = glows[rng() % glows.size()];
        for (int k = 0; k < 8; ++k) g.texels[rng() % g.texels.size()] = rng();
        ++g.source.version;
      }
      const SampleSource* tex = rng() % 3 == 0 ? &glows[rng() % glows.size()].source
                                               : &textures[rng() % textures.size()].source;
      const double w = 1 + rng() % 40, h = 1 + rng() % 40;
      const double cx = double(int(rng() % (kW + 40)) - 20) + Fraction();
      const double cy = double(int(rng() % (kH + 40)) - 20) + Fraction();
      // Turned by any angle, or not at all (a rectangle, stretched or not).
      const double angle =
          rng() % 4 == 0 ? 0.0 : double(rng() % 3600) / 10.0 * 3.14159265358979 / 180.0;
      // The cell: inside the texture with room for the filter's neighbours,
      // or anywhere, its edges wrapping or clamped.
      const bool inside = rng() % 4 != 0;
      const double scale = rng() % 3 == 0 ? 0.5 + Fraction() : 1.0;
      const double cw = std::min(w * scale, tex->width - 2.0),
                   ch = std::min(h * scale, tex->height - 2.0);
      const double s0 =
          inside ? 1 + Fraction() * (tex->width - 2 - cw) : double(int(rng() % 80) - 20);
      const double t0 =
          inside ? 1 + Fraction() * (tex->height - 2 - ch) : double(int(rng() % 40) - 10);
      const uint32_t diffuse = RandomDiffuse();
      const double z = RandomZ();
      ScreenVertex v[4];
      TurnedQuad(cx, cy, w, h, angle, s0, t0, cw, ch, z, diffuse, v);
      Buffers fast = RandomBuffers();
      if (rng() % 6 == 0) {  // where additive effects have piled up: white, but for a few
        for (uint32_t& p : fast.color) p = rng() % 16 ? 0xFFFFFFFFu : uint32_t(rng());
      }
      Buffers slow = fast;
      DepthTarget fd, sd;
      const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
      const std::string where =
          "iteration " + std::to_string(iter) + " avx2 " + std::to_string(avx2);
      if (rng() % 4 == 0) {  // one triangle of the quad
        DrawTriangle(rs, ft, tex, v[0], v[1], v[2]);
        DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
        ExpectSame(fast, slow, true, where);
        continue;
      }
      DrawStripQuad(rs, ft, tex, v);
      DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
      DrawTrianglePerPixel(rs, st, tex, v[2], v[1], v[3]);
      // Turned by a right angle, the quad is a rectangle, which keeps depth
      // in blocks its own way.
      const bool rectangle = v[0].x == v[2].x || v[0].y == v[2].y;
      ExpectSame(fast, slow, !rectangle, where);
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// A sprite reading across its texture's edge samples the texels worked out
// for the sprites before it only while they are still the texture's: not
// once the texture has changed (its version), nor from another texture
// alike in all else.
TEST_F(GfxRasterSpans, TurnedSpritesFollowTheirTexturesChanges) {
  RasterState rs;
  rs.clipX1 = kW;
  rs.clipY1 = kH;
  rs.depthTest = false;
  rs.srcBlend = Blend::SrcAlpha;
  rs.dstBlend = Blend::One;
  std::vector<uint32_t> texels[2];
  SampleSource source[2];
  for (int i = 0; i < 2; ++i) {
    texels[i].resize(32 * 32);
    for (uint32_t& t : texels[i]) t = rng();
    source[i] = SampleSource{texels[i].data(), 32, 32, 0, false};
    source[i].surface = 7 + i;
    source[i].version = 1;
  }
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int round = 0; round < 12; ++round) {
      // Now and then the texels change, as the version says; or the other
      // texture is drawn, the same size at the same place.
      const int which = round % 4 == 3 ? 1 : 0;
      if (round % 3 == 2) {
        for (uint32_t& t : texels[which]) t = rng();
        ++source[which].version;
      }
      // The other texture at the same version: only its name tells them apart.
      source[1 - which].version = source[which].version;
      const double angle = 0.3 + 0.1 * round, c = std::cos(angle), n = std::sin(angle);
      ScreenVertex v[4];
      for (int i = 0; i < 4; ++i) {
        const double dx = (i & 1 ? 12 : -12), dy = (i & 2 ? 12 : -12);
        v[i] = {36 + dx * c - dy * n + 0.1 * round,
                28 + dx * n + dy * c,
                0,
                1,
                double(i & 1 ? 24 : 0),
                double(i & 2 ? 24 : 0),
                0xFFFFFFFFu};
      }
      Buffers fast = RandomBuffers();
      Buffers slow = fast;
      DepthTarget fd, sd;
      const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
      DrawStripQuad(rs, ft, &source[which], v);
      DrawTrianglePerPixel(rs, st, &source[which], v[0], v[1], v[2]);
      DrawTrianglePerPixel(rs, st, &source[which], v[2], v[1], v[3]);
      ExpectSame(fast, slow, true,
                 "round " + std::to_string(round) + " avx2 " + std::to_string(avx2));
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Long turned rows across a wide texture, from well under a texel per pixel
// to several: rows whose texel coordinates stay within a few texels step
// them one way, rows that cross more than a hundred texels another, and
// both must filter as the per-pixel path does, also at the rows' ends.
TEST_F(GfxRasterSpans, LongTurnedRowsMatchThePerPixelPath) {
  const Blend sources[] = {Blend::SrcAlpha, Blend::SrcAlpha, Blend::One};
  const Blend targets[] = {Blend::InvSrcAlpha, Blend::One, Blend::InvSrcAlpha};
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 400; ++iter) {
      RasterState rs;
      rs.clipX1 = kW;
      rs.clipY1 = kH;
      rs.depthTest = false;
      rs.magFilter = rs.minFilter = Filter::Linear;
      rs.srcBlend = sources[iter % 3];
      rs.dstBlend = targets[iter % 3];
      // The 256 x 16 texture, with alpha or without.
      const SampleSource* tex = &textures[2 + (iter / 3) % 2].source;
      const double perPixel = 0.3 + 3.2 * Fraction();
      const double w = 20 + rng() % 52, h = 2 + rng() % 6;
      const double cw = std::min(w * perPixel, 250.0), ch = std::min(h * perPixel, 12.0);
      const double s0 = 1 + Fraction() * (254 - cw), t0 = 1 + Fraction() * (14 - ch);
      const double angle = (Fraction() - 0.5) * 0.2;
      const double cx = kW / 2.0 + Fraction(), cy = kH / 2.0 + Fraction();
      const uint32_t diffuse = RandomDiffuse();
      ScreenVertex v[4];
      TurnedQuad(cx, cy, w, h, angle, s0, t0, cw, ch, 0, diffuse, v);
      Buffers fast = RandomBuffers();
      Buffers slow = fast;
      DepthTarget fd, sd;
      const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
      DrawStripQuad(rs, ft, tex, v);
      DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
      DrawTrianglePerPixel(rs, st, tex, v[2], v[1], v[3]);
      const bool rectangle = v[0].x == v[2].x || v[0].y == v[2].y;
      ExpectSame(fast, slow, !rectangle,
                 "iteration " + std::to_string(iter) + " avx2 " + std::to_string(avx2));
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Single triangles of every shape: constant colour and depth take the row
// spans, depth sloping down the rows too; colour or depth varying along a
// row keeps the per-pixel path. Some reach far outside the target.
TEST_F(GfxRasterSpans, TrianglesMatchThePerPixelPath) {
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 1500; ++iter) {
      const RasterState rs = RandomState();
      const SampleSource* tex = RandomTexture();
      const double reach = rng() % 8 == 0 ? 16000.0 : 90.0;
      auto coord = [&] { return (double(rng() % 100000) / 100000.0) * reach * 2 - reach / 2; };
      const int colours = int(rng() % 3);  // 0: one diffuse, 1: one alpha varies, 2: all differ
      const int depths = int(rng() % 3);   // 0: constant, 1: down the rows only, 2: anywhere
      ScreenVertex v[3];
      const uint32_t diffuse = RandomDiffuse();
      const double z = RandomZ();
      for (int i = 0; i < 3; ++i) {
        v[i] = {coord(), coord(), z, 1, coord() / 2, coord() / 2, diffuse};
        if (colours == 1) v[i].color = (diffuse & 0xFFFFFFu) | (uint32_t(rng() & 255) << 24);
        if (colours == 2) v[i].color = RandomDiffuse();
        if (depths == 2) v[i].z = RandomZ();
      }
      if (depths == 1) {  // a horizontal edge at one depth, the apex at another
        v[1].y = v[0].y;
        v[2].z = RandomZ();
      }
      Buffers fast = RandomBuffers();
      Buffers slow = fast;
      DepthTarget fd, sd;
      const RasterTargets ft = fast.Targets(&fd), st = slow.Targets(&sd);
      DrawTriangle(rs, ft, tex, v[0], v[1], v[2]);
      DrawTrianglePerPixel(rs, st, tex, v[0], v[1], v[2]);
      ExpectSame(fast, slow, true,
                 "iteration " + std::to_string(iter) + " avx2 " + std::to_string(avx2));
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// The gathering filters blend every pixel's own four texels exactly as the
// scalar filter does, at every weight (0 and 255 included) and for counts
// that leave a tail.
TEST(GfxBilinearGather, MatchesTheScalarFilter) {
  if (!SpanKernelsUseAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(77);
  std::vector<uint32_t> texels(64 * 64);
  for (uint32_t& t : texels) t = rng();
  for (int n : {1, 7, 8, 9, 31, 64}) {
    for (uint32_t m : {0u, 0xFF000000u}) {
      std::vector<int32_t> i00(n), i10(n), i01(n), i11(n), x0(n), x1(n);
      std::vector<uint32_t> fx(n), fy(n), a(n), b(n);
      const uint32_t rowFy = rng() % 3 == 0 ? 0 : uint32_t(rng() & 255);
      for (int k = 0; k < n; ++k) {
        for (int32_t* index : {&i00[k], &i10[k], &i01[k], &i11[k]}) *index = int32_t(rng() % 4096);
        x0[k] = int32_t(rng() % 64);
        x1[k] = int32_t(rng() % 64);
        const uint32_t pick[] = {0, 255, 128, uint32_t(rng() & 255)};
        fx[k] = pick[rng() % 4];
        fy[k] = pick[rng() % 4];
      }
      BilinearGatherAvx2(texels.data(), i00.data(), i10.data(), i01.data(), i11.data(), fx.data(),
                         fy.data(), n, m, a.data());
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(a[k], Bilinear(texels[i00[k]] | m, texels[i10[k]] | m, texels[i01[k]] | m,
                                 texels[i11[k]] | m, fx[k], fy[k]))
            << "gather, pixel " << k << " of " << n;
      }
      // Along a turned row of a 64 x 64 texture, coordinates both signs.
      const SampleSource source{texels.data(), 64, 64, m, false};
      const auto coordinate = [&] { return (int64_t(rng() % 4096) - 2048) << 16; };
      const int64_t s0 = coordinate() << 2, t0 = coordinate() << 2;
      const int64_t ds = coordinate(), dt = coordinate();
      std::vector<uint32_t> c(n);
      BilinearWrappedRunAvx2(texels.data(), 64, 64, s0, ds, t0, dt, n, m, c.data());
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(c[k], SampleTexture(source, s0 + k * ds, t0 + k * dt, Filter::Linear,
                                      Address::Wrap, Address::Wrap))
            << "wrapped run, pixel " << k << " of " << n;
      }
      const uint32_t* r0 = texels.data() + 64 * (rng() % 64);
      const uint32_t* r1 = texels.data() + 64 * (rng() % 64);
      BilinearTapsAvx2(r0, r1, x0.data(), x1.data(), fx.data(), rowFy, n, m, b.data());
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(b[k], Bilinear(r0[x0[k]] | m, r0[x1[k]] | m, r1[x0[k]] | m, r1[x1[k]] | m, fx[k],
                                 rowFy))
            << "taps, pixel " << k << " of " << n;
      }
    }
  }
}

// The stretch of a turned row whose texels need no addressing: exactly the
// pixels whose four texels are inside, for rows inside, partly outside and
// all outside the texture, both ways along each axis.
TEST(GfxBilinearPairs, InsideSpanIsExactlyThePixelsInside) {
  std::mt19937 rng(79);
  const SampleSource source{nullptr, 48, 40, 0, false};
  for (int iter = 0; iter < 20000; ++iter) {
    const int n = 1 + int(rng() % 60);
    // Anywhere from well left of the texture to well right, in fixed point.
    const auto point = [&](int size) {
      return (int64_t(rng() % uint32_t(3 * size * 256)) - size * 256) << 16;
    };
    const int64_t s0 = point(48), t0 = point(40), s1 = point(48), t1 = point(40);
    int64_t ds = n > 1 ? (s1 - s0) / (n - 1) : 0, dt = n > 1 ? (t1 - t0) / (n - 1) : 0;
    if (rng() % 8 == 0) ds = 0;
    if (rng() % 8 == 0) dt = 0;
    int want0 = -1, want1 = -1;
    for (int k = 0; k < n; ++k) {
      const int64_t sf = (s0 + k * ds + 32768) >> 16, tf = (t0 + k * dt + 32768) >> 16;
      if (sf >= 0 && (sf >> 8) <= 46 && tf >= 0 && (tf >> 8) <= 38) {
        if (want0 < 0) want0 = k;
        ASSERT_TRUE(want1 < 0 || want1 == k - 1) << "not one stretch, iteration " << iter;
        want1 = k;
      }
    }
    int first = -1, last = -1;
    const bool any = SteppedTapsInsideSpan(source, s0, ds, t0, dt, n, &first, &last);
    ASSERT_EQ(any, want0 >= 0) << "iteration " << iter;
    if (any) {
      ASSERT_EQ(first, want0) << "iteration " << iter;
      ASSERT_EQ(last, want1) << "iteration " << iter;
    }
    ASSERT_EQ(SteppedTapsInside(source, s0, ds, t0, dt, n), any && first == 0 && last == n - 1)
        << "iteration " << iter;
  }
}

// The filters that load each pixel's texels as pairs, on both instruction
// sets: along turned rows whose texels stay inside the texture (and rows
// SteppedTapsInside must refuse, one texel too far), and along rows of
// shared texel rows, whole or taken apart, for counts that leave a tail.
TEST(GfxBilinearPairs, MatchTheScalarFilter) {
  std::mt19937 rng(78);
  const int tw = 48, th = 40;  // columns not a power of two
  std::vector<uint32_t> texels(tw * th);
  for (uint32_t& t : texels) t = rng();
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 400; ++iter) {
      const int n = 1 + int(rng() % 40);
      const uint32_t m = rng() % 2 ? 0u : 0xFF000000u;
      const SampleSource source{texels.data(), tw, th, m, m != 0};
      // A row from a point inside to another, in fixed point.
      const auto point = [&](int size) {
        return int64_t(rng() % uint32_t((size - 1) * 65536)) << 8;
      };
      const int64_t s0 = point(tw), t0 = point(th), s1 = point(tw), t1 = point(th);
      const int64_t ds = n > 1 ? (s1 - s0) / (n - 1) : 0, dt = n > 1 ? (t1 - t0) / (n - 1) : 0;
      const bool inside = SteppedTapsInside(source, s0, ds, t0, dt, n);
      // The ends decide: the last column or row has no right or lower
      // neighbour inside.
      bool allInside = true;
      for (int k = 0; k < n; ++k) {
        const int64_t sf = (s0 + k * ds + 32768) >> 16, tf = (t0 + k * dt + 32768) >> 16;
        allInside &= sf >= 0 && (sf >> 8) <= tw - 2 && tf >= 0 && (tf >> 8) <= th - 2;
      }
      ASSERT_EQ(inside, allInside) << "iteration " << iter;
      if (inside) {
        std::vector<uint32_t> out(n);
        SampleSteppedRun(source, s0, ds, t0, dt, n, out.data());
        for (int k = 0; k < n; ++k) {
          ASSERT_EQ(out[k], SampleTexture(source, s0 + k * ds, t0 + k * dt, Filter::Linear,
                                          Address::Wrap, Address::Wrap))
              << "stepped run, pixel " << k << " of " << n << " avx2 " << avx2;
        }
      }
      std::vector<int32_t> x0(n);
      std::vector<uint32_t> fx(n), out(n);
      const uint32_t pick[] = {0, 255, 128, uint32_t(rng() & 255)};
      for (int k = 0; k < n; ++k) {
        x0[k] = int32_t(rng() % (tw - 1));
        fx[k] = pick[rng() % 4];
      }
      const uint32_t fy = pick[rng() % 4];
      const uint32_t* r0 = texels.data() + tw * (rng() % th);
      const uint32_t* r1 = texels.data() + tw * (rng() % th);
      SamplePairsRow(r0, r1, x0.data(), fx.data(), fy, n, m, out.data());
      for (int k = 0; k < n; ++k) {
        const int32_t x = x0[k];
        ASSERT_EQ(out[k], Bilinear(r0[x] | m, r0[x + 1] | m, r1[x] | m, r1[x + 1] | m, fx[k], fy))
            << "pairs, pixel " << k << " of " << n << " avx2 " << avx2;
      }
      // Taken apart: down all the row's columns, then along it.
      std::vector<uint16_t> sums(4 * tw);
      std::vector<uint32_t> weights(n), apart(n);
      for (int k = 0; k < n; ++k) weights[k] = (256 - fx[k]) | (fx[k] << 16);
      const int columns = *std::max_element(x0.begin(), x0.end()) + 2;  // those read
      BlendColumns(r0, r1, columns, fy, sums.data());
      BlendAlongRow(sums.data(), x0.data(), weights.data(), n, m, apart.data());
      ASSERT_EQ(apart, out) << "taken apart, " << n << " pixels, avx2 " << avx2;
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

}  // namespace
