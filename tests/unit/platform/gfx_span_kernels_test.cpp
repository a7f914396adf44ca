// The row kernels, AVX2 and SSE2, against the one-pixel shading every path
// shares: one colour blended over the target at every alpha (a fade over
// the whole screen), rows of every remainder, and rows apart by a pitch
// whose pixels between must stay as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gfx/SpanKernels.h"

namespace {

using namespace gfx;

TEST(SpanKernelsTest, OneColourOverTheTargetMatchesThePixelShadingAtEveryAlpha) {
  const uint32_t colours[] = {0xFFFFFF, 0x000000, 0x8040C0, 0x01FE7F};
  const int widths[] = {1, 3, 7, 8, 9, 16, 23, 37};
  constexpr int kRows = 3, kPitch = 45;
  std::mt19937 rng(7);
  std::vector<uint32_t> target(kRows * kPitch);
  for (bool avx2 : {true, false}) {
    SetSpanKernelsAvx2Allowed(avx2);
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
      for (uint32_t colour : colours) {
        SpanParams p;
        p.diffuse = alpha << 24 | colour;
        p.srcBlend = Blend::SrcAlpha;
        p.dstBlend = Blend::InvSrcAlpha;
        p.blendEnable = true;
        const SpanKernel kernel = SelectSpanKernel(false, p);
        for (int n : widths) {
          for (uint32_t& t : target) t = rng();
          const std::vector<uint32_t> before = target;
          kernel(target.data() + 1, kPitch, nullptr, 0, n, kRows, p);
          for (int i = 0; i < kRows * kPitch; ++i) {
            const int x = i % kPitch - 1;
            const uint32_t want =
                x >= 0 && x < n ? ShadeSpanPixel(before[i], nullptr, p) : before[i];
            ASSERT_EQ(target[i], want)
                << "avx2 " << avx2 << " alpha " << alpha << " colour " << std::hex << colour
                << std::dec << " n " << n << " at " << i;
          }
        }
      }
    }
  }
  SetSpanKernelsAvx2Allowed(true);
}

}  // namespace
