// Turned sprites drawn row after row in one pass (TurnedRows), on AVX2 and
// one pixel at a time, against the per-pixel reference, byte for byte:
// angles near 0, 45 and 90 degrees, sub-pixel places, tiny and large
// sprites, sprites cut by the target's edges, texels wrapping and clamped,
// every blend, colour modulation and the depth test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/Sampling.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/TurnedRows.h"
#include "support/TurnedQuad.h"

namespace {

using namespace gfx;
using testsupport::TurnedQuad;

constexpr double kPi = 3.14159265358979;

struct Texture {
  std::vector<uint32_t> texels;
  SampleSource source;
};

// Random texels; with holes, whole 4 x 4 blocks clear, as round an effect.
Texture MakeTexture(std::mt19937& rng, int w, int h, uint32_t orMask, bool holes) {
  Texture t;
  t.texels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = rng();
      if (holes && ((x / 4 + y / 4) % 3 == 0)) v &= 0x00FFFFFFu;
      t.texels[static_cast<size_t>(y) * w + x] = v;
    }
  t.source = SampleSource{t.texels.data(), w, h, orMask, orMask == 0xFF000000u};
  return t;
}

class GfxTurnedSprites : public ::testing::Test {
 protected:
  static constexpr int kW = 90, kH = 70;

  struct Target {
    int pitch;
    std::vector<uint32_t> color;
    std::vector<uint16_t> depth;
    DepthTarget d;
    // Blocks of differing depths: every test reads and writes the values.
    std::vector<int32_t> blocks = std::vector<int32_t>(((kW + 15) / 16) * ((kH + 15) / 16), -1);
    RasterTargets Targets() {
      d = DepthTarget{depth.data(), kW, kH, kW, nullptr, blocks.data(), (kW + 15) / 16};
      RasterTargets t;
      t.color = ColorTarget{color.data(), kW, kH, pitch};
      t.depth = &d;
      return t;
    }
  };

  void SetUp() override {
    textures.push_back(MakeTexture(rng, 64, 64, 0, true));
    textures.push_back(MakeTexture(rng, 32, 32, 0xFF000000u, false));
    textures.push_back(MakeTexture(rng, 256, 16, 0, true));
    textures.push_back(MakeTexture(rng, 48, 40, 0, false));  // sides not powers of two
  }

  // Pitch wider than the rows or not: a row's last pixels then have room
  // after them in memory, or none at the target's end.
  Target RandomTarget(int pitch) {
    Target t{pitch,
             std::vector<uint32_t>(static_cast<size_t>(pitch) * kH),
             std::vector<uint16_t>(static_cast<size_t>(kW) * kH),
             {}};
    const bool white = rng() % 5 == 0;  // where additive effects have piled up
    for (uint32_t& p : t.color) p = white && rng() % 16 ? 0xFFFFFFFFu : uint32_t(rng());
    for (uint16_t& d : t.depth) d = uint16_t(rng());
    return t;
  }

  static std::string Where(const std::string& what, int x, int y) {
    return what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }

  static void ExpectSame(const Target& got, const Target& want, const std::string& what) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < got.pitch; ++x) {
        const size_t i = static_cast<size_t>(y) * got.pitch + x;
        if (got.color[i] != want.color[i]) {
          ADD_FAILURE() << Where(what, x, y) << ": " << std::hex << got.color[i] << " not "
                        << want.color[i];
          return;
        }
      }
    EXPECT_EQ(got.depth, want.depth) << what;
  }

  // The quad through DrawStripQuad, and its two triangles per pixel.
  void CheckStrip(const RasterState& rs, const SampleSource& tex, const ScreenVertex v[4],
                  int pitch, const std::string& what) {
    Target fast = RandomTarget(pitch);
    Target slow = fast;
    DrawStripQuad(rs, fast.Targets(), &tex, v);
    DrawTrianglePerPixel(rs, slow.Targets(), &tex, v[0], v[1], v[2]);
    DrawTrianglePerPixel(rs, slow.Targets(), &tex, v[2], v[1], v[3]);
    ExpectSame(fast, slow, what);
  }

  // The quad's triangles (or the first alone) straight through
  // DrawTurnedSprite, where their boxes read texels inside the texture:
  // false when they do not, or the coordinates reach too far.
  bool CheckDirect(const RasterState& rs, const SampleSource& tex, const ScreenVertex v[4],
                   bool both, int pitch, const std::string& what) {
    const ScreenVertex* t0[3] = {&v[0], &v[1], &v[2]};
    const ScreenVertex* t1[3] = {&v[2], &v[1], &v[3]};
    gfx::Setup su[2];
    if (!SetupTriangle(rs, t0, true, &su[0])) return false;
    const int count = both && SetupTriangle(rs, t1, true, &su[1]) ? 2 : 1;
    for (int k = 0; k < count; ++k) {
      const Plane& S = su[k].plane[kS];
      const Plane& T = su[k].plane[kT];
      for (const int px : {su[k].minX, su[k].maxX})
        if (!SteppedTapsInside(tex, S.At(px, su[k].minY), S.dy, T.At(px, su[k].minY), T.dy,
                               su[k].maxY - su[k].minY + 1))
          return false;
    }
    const bool same =
        count == 2 && su[0].plane[kS] == su[1].plane[kS] && su[0].plane[kT] == su[1].plane[kT];
    Target fast = RandomTarget(pitch);
    Target slow = fast;
    const SpanParams sp = KernelParams(rs, &tex, DiffuseOf(su[0]), TexelsFrom::kFilter);
    RasterTargets ft = fast.Targets();
    if (!DrawTurnedSprite(ft.color, tex, 0, 0, sp, su, same ? 1 : count, count)) return false;
    RasterState plain = rs;
    plain.depthTest = false;
    DrawTrianglePerPixel(plain, slow.Targets(), &tex, v[0], v[1], v[2]);
    if (count == 2) DrawTrianglePerPixel(plain, slow.Targets(), &tex, v[2], v[1], v[3]);
    ExpectSame(fast, slow, what);
    return true;
  }

  RasterState State(Blend src, Blend dst, bool blend) const {
    RasterState rs;
    rs.clipX1 = kW;
    rs.clipY1 = kH;
    rs.depthTest = false;
    rs.depthWrite = false;
    rs.magFilter = rs.minFilter = Filter::Linear;
    rs.srcBlend = src;
    rs.dstBlend = dst;
    rs.blendEnable = blend;
    return rs;
  }

  double Fraction() { return double(rng() % 1000) / 1000.0; }

  std::mt19937 rng{20261219};
  std::vector<Texture> textures;
};

struct BlendCase {
  Blend src, dst;
  bool enable;
};
const BlendCase kBlends[] = {{Blend::SrcAlpha, Blend::One, true},
                             {Blend::SrcAlpha, Blend::InvSrcAlpha, true},
                             {Blend::One, Blend::Zero, false},
                             {Blend::One, Blend::InvSrcAlpha, true}};

// The table: each angle near the ones where edges turn upright or
// diagonal, each size, at places a fraction of a pixel apart and at the
// target's edges, under every blend, both ways of drawing.
TEST_F(GfxTurnedSprites, TableMatchesThePerPixelPath) {
  const double degrees[] = {0.0, 0.01, -0.01, 44.99, 45.0, 45.01, 89.99, 90.0, 90.01, 30.0, 200.0};
  const double sizes[] = {1.0, 2.5, 7.0, 32.0, 64.0};
  const double places[][2] = {{40.0, 30.0}, {40.37, 30.81}, {3.2, 60.5}, {88.6, 2.1}, {45.5, 69.5}};
  const uint32_t diffuses[] = {0xFFFFFFFFu, 0xFF80C0FFu, 0x7FFFFFFFu, 0x40FF2000u};
  int direct = 0;
  for (const bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    int n = 0;
    for (const double deg : degrees)
      for (const double size : sizes)
        for (const auto& at : places) {
          ++n;
          const BlendCase& b = kBlends[n % 4];
          const RasterState rs = State(b.src, b.dst, b.enable);
          const Texture& tex = textures[n % textures.size()];
          const double cw = std::min(size, tex.source.width - 3.0);
          const double ch = std::min(size, tex.source.height - 3.0);
          ScreenVertex v[4];
          TurnedQuad(at[0], at[1], size, size, deg * kPi / 180, 1.25, 1.5, cw, ch, 0,
                     diffuses[n % 4], v);
          const std::string what = "angle " + std::to_string(deg) + " size " +
                                   std::to_string(size) + " at " + std::to_string(at[0]) + ", " +
                                   std::to_string(at[1]) + " avx2 " + std::to_string(avx2);
          CheckStrip(rs, tex.source, v, kW + (n % 2) * 5, what);
          direct += CheckDirect(rs, tex.source, v, true, kW + (n % 3 == 0 ? 0 : 3), what);
          direct += CheckDirect(rs, tex.source, v, false, kW, what + " one triangle");
        }
  }
  SetSpanKernelsAvx2Allowed(true);
  EXPECT_GT(direct, 300);  // most of the table reads inside its texture
}

// Quads given corner by corner (top-left, top-right, bottom-left,
// bottom-right): corners on pixel centres, where the fill rule decides which
// triangle a pixel on the diagonal's ends belongs to; darts, whose two
// triangles are not one convex shape; a bow tie, whose triangles overlap;
// slivers.
TEST_F(GfxTurnedSprites, QuadsOfEveryShapeMatch) {
  struct Corners {
    const char* name;
    double x[4], y[4];
  };
  const Corners quads[] = {
      {"diamond on centres", {40, 50, 30, 40}, {20, 30, 30, 40}},
      {"diamond, diagonal ends on centres", {40.3, 50, 30, 40.6}, {20.2, 30, 30, 40.1}},
      {"diamond off centres", {40.5, 50.5, 30.5, 40.5}, {20.5, 30.5, 30.5, 40.5}},
      {"kite on centres", {41, 61, 20, 40}, {10, 31, 30, 52}},
      {"dart", {40, 52, 28, 40}, {10, 40, 40, 30}},
      {"dart across its diagonal", {10, 25, 10, 60}, {10, 22, 40, 20}},
      {"bow tie", {20, 60, 60, 20}, {10, 50, 10, 50}},
      {"sliver", {10, 80, 10.4, 80.4}, {30, 31, 30.3, 31.3}},
      {"one pixel", {40.2, 41.1, 39.9, 40.8}, {30.1, 30.4, 31.0, 31.3}},
  };
  for (const bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    int n = 0;
    for (const Corners& q : quads)
      // The corners taken round the quad from each one, either way: every
      // corner once at each end of the diagonal.
      for (int turn = 0; turn < 8; ++turn) {
        const BlendCase& b = kBlends[n % 4];
        const RasterState rs = State(b.src, b.dst, b.enable);
        const Texture& tex = textures[n++ % textures.size()];
        constexpr int kRound[4] = {0, 1, 3, 2};
        ScreenVertex v[4];
        for (int i = 0; i < 4; ++i) {
          const int step = turn < 4 ? i : 4 - i;
          const int c = kRound[(turn + step) % 4];
          // The texture mapped by corner, or by place: then both triangles
          // have the same texture planes, whatever the quad's shape.
          const bool byPlace = n % 2 == 0;
          v[kRound[i]] = {q.x[c],
                          q.y[c],
                          0,
                          1,
                          byPlace ? 0.25 * q.x[c] + 1.5 : 2.0 + 20 * (c & 1) + 0.3,
                          byPlace ? 0.125 * q.y[c] + 1.25 : 2.0 + 12 * (c >> 1) + 0.6,
                          0xC0FFE0A0u};
        }
        CheckStrip(rs, tex.source, v, kW,
                   std::string(q.name) + " turn " + std::to_string(turn) + " avx2 " +
                       std::to_string(avx2));
      }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Cells at a texture's edges and beyond it, wrapping or clamped; and the
// depth test, which the one-pass rows leave to the other paths.
TEST_F(GfxTurnedSprites, AddressedAndDepthTestedSpritesMatch) {
  const Address modes[] = {Address::Wrap, Address::Clamp};
  for (const bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 240; ++iter) {
      const BlendCase& b = kBlends[iter % 4];
      RasterState rs = State(b.src, b.dst, b.enable);
      rs.addressU = modes[iter % 2];
      rs.addressV = modes[(iter / 2) % 2];
      if (iter % 5 == 0) {
        rs.depthTest = true;
        rs.depthWrite = iter % 10 == 0;
      }
      const Texture& tex = textures[iter % textures.size()];
      const double size = 3 + rng() % 40;
      const double s0 = double(int(rng() % 80) - 30) + Fraction();
      const double t0 = double(int(rng() % 60) - 25) + Fraction();
      ScreenVertex v[4];
      TurnedQuad(10 + rng() % 70 + Fraction(), 10 + rng() % 50 + Fraction(), size, size,
                 Fraction() * 2 * kPi, s0, t0, size * (0.5 + Fraction()), size, Fraction(),
                 0xFFFFFFFFu - (rng() % 3 == 0 ? 0x30000000u : 0), v);
      CheckStrip(rs, tex.source, v, kW + iter % 4,
                 "iteration " + std::to_string(iter) + " avx2 " + std::to_string(avx2));
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

// Thousands of random sprites: any angle, size and scale, anywhere on and
// off the target; the quad's two triangles, sometimes with texture planes a
// little apart (a quad that is not quite a parallelogram), or one alone.
TEST_F(GfxTurnedSprites, RandomSpritesMatchThePerPixelPath) {
  int direct = 0;
  for (const bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int iter = 0; iter < 2500; ++iter) {
      const BlendCase& b = kBlends[rng() % 4];
      const RasterState rs = State(b.src, b.dst, b.enable);
      const Texture& tex = textures[rng() % textures.size()];
      const double w = 1 + rng() % 60 + Fraction(), h = 1 + rng() % 60 + Fraction();
      const double scale = rng() % 3 == 0 ? 0.3 + 2 * Fraction() : 1.0;
      const double cw = std::min(w * scale, tex.source.width - 3.0);
      const double ch = std::min(h * scale, tex.source.height - 3.0);
      const double s0 = 1 + Fraction() * (tex.source.width - 2 - cw);
      const double t0 = 1 + Fraction() * (tex.source.height - 2 - ch);
      ScreenVertex v[4];
      TurnedQuad(double(int(rng() % (kW + 40)) - 20) + Fraction(),
                 double(int(rng() % (kH + 40)) - 20) + Fraction(), w, h, Fraction() * 2 * kPi, s0,
                 t0, cw, ch, 0, uint32_t(rng()) | 0x01000000u, v);
      if (rng() % 4 == 0) v[3].x += 0.3 * Fraction();  // not quite a parallelogram
      const int pitch = kW + int(rng() % 3) * 4;
      const std::string what =
          "iteration " + std::to_string(iter) + " avx2 " + std::to_string(avx2);
      CheckStrip(rs, tex.source, v, pitch, what);
      direct += CheckDirect(rs, tex.source, v, rng() % 4 != 0, pitch, what);
      if (HasFailure()) break;
    }
  }
  SetSpanKernelsAvx2Allowed(true);
  EXPECT_GT(direct, 1000);
}

}  // namespace
