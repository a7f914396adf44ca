// Stretched pictures against the general path, where what is worked out
// from a picture's texels is kept from draw to draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Raster.h"
#include "platform/gfx/SpanKernels.h"

using namespace gfx;

namespace {

constexpr int kW = 64, kH = 48;

// A stretched picture skips the clear texels that its texture's rows held
// when last drawn only while they are still the texture's: not once the
// texture has changed (its version), nor for another texture of the same
// size and version, nor for other columns of it.
TEST(GfxStretchedPictures, FollowTheirTexturesChanges) {
  std::mt19937 rng(5);
  RasterState rs;
  rs.clipX1 = kW;
  rs.clipY1 = kH;
  rs.depthTest = false;
  rs.srcBlend = Blend::SrcAlpha;
  std::vector<uint32_t> texels[2];
  SampleSource source[2];
  // Mostly clear, a few texels here and there, and whole rows clear: what
  // a row skips moves with the texels.
  auto scatter = [&](std::vector<uint32_t>& t) {
    for (size_t i = 0; i < t.size(); ++i) {
      const bool clearRow = (i / 32) % 5 == uint32_t(rng() % 5);
      t[i] = !clearRow && rng() % 6 == 0 ? rng() | 0x01000000u : rng() & 0x00FFFFFFu;
    }
  };
  for (int i = 0; i < 2; ++i) {
    texels[i].resize(32 * 32);
    scatter(texels[i]);
    source[i] = SampleSource{texels[i].data(), 32, 32, 0, false};
    source[i].surface = 17 + i;
    source[i].version = 1;
  }
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (int round = 0; round < 24; ++round) {
      const int which = round % 4 == 3 ? 1 : 0;
      if (round % 3 == 2) {
        scatter(texels[which]);
        ++source[which].version;
      }
      source[1 - which].version = source[which].version;
      rs.dstBlend = round % 2 ? Blend::One : Blend::InvSrcAlpha;
      // Its columns from a few places in the texture, stretched by half
      // again, at a fraction of a pixel.
      const double s0 = 1 + (round / 2) % 3 * 3, cw = 24 - (round / 2) % 3 * 4, ch = 26;
      const double x = 5.25 + round % 5, y = 3.5, w = 1.5 * cw, h = 1.5 * ch;
      const ScreenVertex v[4] = {{x, y, 0, 1, s0, 2, 0xFFFFFFFFu},
                                 {x + w, y, 0, 1, s0 + cw, 2, 0xFFFFFFFFu},
                                 {x, y + h, 0, 1, s0, 2 + ch, 0xFFFFFFFFu},
                                 {x + w, y + h, 0, 1, s0 + cw, 2 + ch, 0xFFFFFFFFu}};
      std::vector<uint32_t> fast(kW * kH);
      for (uint32_t& c : fast) c = rng();
      std::vector<uint32_t> slow = fast;
      const RasterTargets ft{ColorTarget{fast.data(), kW, kH, kW}, nullptr};
      const RasterTargets st{ColorTarget{slow.data(), kW, kH, kW}, nullptr};
      DrawStripQuad(rs, ft, &source[which], v);
      DrawTrianglePerPixel(rs, st, &source[which], v[0], v[1], v[2]);
      DrawTrianglePerPixel(rs, st, &source[which], v[2], v[1], v[3]);
      ASSERT_EQ(fast, slow) << "round " << round << " avx2 " << avx2;
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

}  // namespace
