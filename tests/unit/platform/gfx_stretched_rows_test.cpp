// Stretched and shrunk pictures, upright or mirrored, whose rows skip the
// pixels reading only clear texels, against the per-pixel reference: the
// pixels a row keeps are found from the texel columns' order, either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Raster.h"
#include "platform/gfx/SpanKernels.h"

using namespace gfx;

namespace {

constexpr int kW = 80, kH = 40;

TEST(GfxStretchedRows, UprightAndMirroredPicturesMatchThePerPixelPath) {
  std::mt19937 rng(11);
  // Clear but for a stretch of columns that moves from row to row, and a
  // few texels elsewhere: each row's kept pixels differ.
  std::vector<uint32_t> texels(48 * 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) {
      const bool lit = (x >= 3 * (y % 9) && x < 3 * (y % 9) + 7) || rng() % 40 == 0;
      texels[static_cast<size_t>(y) * 48 + x] = lit ? rng() | 0x01000000u : rng() & 0x00FFFFFFu;
    }
  const SampleSource tex{texels.data(), 48, 24, 0, false};
  const Blend targets[] = {Blend::One, Blend::InvSrcAlpha};
  int n = 0;
  for (const bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (const bool mirrored : {false, true})
      for (const double scale : {0.6, 1.0, 1.5, 2.25})
        for (const double at : {2.0, 2.37, 5.5})
          for (const Blend dst : targets) {
            RasterState rs;
            rs.clipX1 = kW;
            rs.clipY1 = kH;
            rs.depthTest = false;
            rs.srcBlend = Blend::SrcAlpha;
            rs.dstBlend = dst;
            const double cw = 40, ch = 20, w = cw * scale, h = ch * scale > 36 ? 36 : ch * scale;
            const double s0 = mirrored ? 2 + cw : 2, s1 = mirrored ? 2 : 2 + cw;
            ScreenVertex v[4];
            for (int i = 0; i < 4; ++i)
              v[i] = {at + (i & 1 ? w : 0), 1.25 + (i & 2 ? h : 0), 0,          1,
                      i & 1 ? s1 : s0,      1.5 + (i & 2 ? ch : 0), 0xD0FFC080u};
            std::vector<uint32_t> fast(kW * kH), slow;
            for (uint32_t& p : fast) p = rng();
            slow = fast;
            RasterTargets ft, st;
            ft.color = ColorTarget{fast.data(), kW, kH, kW};
            st.color = ColorTarget{slow.data(), kW, kH, kW};
            DrawStripQuad(rs, ft, &tex, v);
            DrawTrianglePerPixel(rs, st, &tex, v[0], v[1], v[2]);
            DrawTrianglePerPixel(rs, st, &tex, v[2], v[1], v[3]);
            ++n;
            ASSERT_EQ(fast, slow) << "mirrored " << mirrored << " scale " << scale << " at " << at
                                  << " avx2 " << avx2;
          }
  }
  SetSpanKernelsAvx2Allowed(true);
  EXPECT_EQ(n, 96);
}

}  // namespace
