// The shapes the rounds' pictures are painted with.
#include <gtest/gtest.h>

#include <cmath>

#include "mkdemo/Canvas.h"
#include "mkdemo/StageArt.h"

namespace {

using stage_art::FillPolygon;

// A polygon fills the same pixels whichever way round its corners go:
// whole inside, nothing outside, part along an edge that cuts pixels.
TEST(StageArt, PolygonsFillTheSameEitherWayRound) {
  Canvas forward(40, 40, 0xFF000000), backward(40, 40, 0xFF000000);
  FillPolygon(forward, {{10, 10}, {30, 10}, {30, 30.5}, {10, 30.5}}, 0xFFFFFFFF);
  FillPolygon(backward, {{10, 30.5}, {30, 30.5}, {30, 10}, {10, 10}}, 0xFFFFFFFF);
  EXPECT_EQ(forward.Pixels(), backward.Pixels());
  EXPECT_EQ(forward.At(20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(forward.At(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(forward.At(9, 20), 0xFF000000u);
  EXPECT_EQ(forward.At(31, 20), 0xFF000000u);
  const uint32_t half = forward.At(20, 30) & 0xFF;  // the row the bottom edge halves
  EXPECT_GT(half, 0x60u);
  EXPECT_LT(half, 0xA0u);

  // A triangle: its tip row is thin, its base full.
  Canvas triangle(40, 40, 0xFF000000);
  FillPolygon(triangle, {{20, 0}, {39, 39}, {1, 39}}, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(triangle.At(20, 38), 0xFFFFFFFFu);
  EXPECT_EQ(triangle.At(3, 2), 0xFF000000u);
}

TEST(StageArt, NoiseIsSmoothAndRepeatable) {
  EXPECT_EQ(stage_art::Hash(3, 4, 5), stage_art::Hash(3, 4, 5));
  EXPECT_NE(stage_art::Hash(3, 4, 5), stage_art::Hash(4, 3, 5));
  for (double x = 0; x < 5; x += 0.37) {
    const double v = stage_art::Fractal(x, 1.5, 7, 4);
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
    // Neighbouring points differ a little, never by a jump.
    EXPECT_LT(std::abs(stage_art::Noise(x, 1.5, 7) - stage_art::Noise(x + 0.01, 1.5, 7)), 0.05);
  }
  // At whole coordinates the noise is the cell's own value.
  EXPECT_DOUBLE_EQ(stage_art::Noise(2, 3, 9), stage_art::Hash(2, 3, 9));
}

}  // namespace
