// A triangle's columns a block of rows at a time against RowWalker's, row
// by row: turned and scaled quads at sub-pixel places, thin slivers,
// horizontal edges, boxes cut by the scissor and far out in the guard band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gfx/RasterSetup.h"
#include "platform/gfx/RowColumns.h"
#include "platform/gfx/SpanKernels.h"

namespace {

using namespace gfx;

ScreenVertex At(double x, double y) { return ScreenVertex{x, y, 0, 1, 0, 0, 0xFFFFFFFFu}; }

RasterState Clipped(int x0, int y0, int x1, int y1) {
  RasterState rs;
  rs.clipX0 = x0;
  rs.clipY0 = y0;
  rs.clipX1 = x1;
  rs.clipY1 = y1;
  return rs;
}

// Out of line: inlined next to its construction, the compiler takes the
// remainders a horizontal edge never uses for unset.
[[gnu::noinline]] bool Next(RowWalker& walker, int* x0, int* x1) { return walker.Next(x0, x1); }

// Every row of the triangle a, b, c as RowColumnsAvx2 gives it, in blocks
// of `block` rows from `first` on, against RowWalker. False when it is not
// set up (nothing to draw) or RowColumnsFit turns it down.
bool Check(const RasterState& rs, const ScreenVertex& a, const ScreenVertex& b,
           const ScreenVertex& c, int block, int first) {
  const ScreenVertex* v[3] = {&a, &b, &c};
  Setup su;
  if (!SetupTriangle(rs, v, false, &su) || !RowColumnsFit(su)) return false;
  RowWalker walker(su, su.minY);
  std::vector<ColumnSpan> spans(static_cast<size_t>(block + 3));
  const int from0 = su.minY - first;
  for (int from = from0; from <= su.maxY; from += block) {
    const int rows = std::min(block, su.maxY + 2 - from);  // one row past the last
    RowColumnsAvx2(su, from, rows, spans.data());
    for (int i = 0; i < rows; ++i) {
      const int py = from + i;
      int x0 = 1, x1 = 0;
      if (py >= su.minY && py <= su.maxY && !Next(walker, &x0, &x1)) {
        x0 = 1;
        x1 = 0;
      }
      const ColumnSpan& s = spans[static_cast<size_t>(i)];
      const bool has = x0 <= x1, got = s.x0 <= s.x1;
      EXPECT_EQ(got, has) << "row " << py;
      if (has && got) {
        EXPECT_EQ(s.x0, x0) << "row " << py;
        EXPECT_EQ(s.x1, x1) << "row " << py;
      }
      if (::testing::Test::HasFailure()) return true;
    }
  }
  return true;
}

class GfxRowColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SpanKernelsUseAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  }
};

TEST_F(GfxRowColumns, TurnedQuadsMatchTheRowWalker) {
  const RasterState rs = Clipped(0, 0, 800, 600);
  int checked = 0;
  // A sprite's quad turned about its centre, at sub-pixel places, as its
  // strip's two triangles.
  for (const double size : {1.0, 3.5, 32.0, 45.0, 130.0})
    for (int turn = 0; turn < 72; ++turn)
      for (const double place : {0.0, 0.5, 0.25, 1.0 / 256, 0.7})
        for (const double off : {0.0, 0.5, 1.0 / 512}) {
          const double a = turn * 5.0 * M_PI / 180.0 + (turn % 3) * 1e-3;
          const double cx = 300 + place, cy = 200 + place * 0.37 + off;
          const double ux = std::cos(a) * size / 2, uy = std::sin(a) * size / 2;
          const ScreenVertex q[4] = {At(cx - ux + uy, cy - uy - ux), At(cx + ux + uy, cy + uy - ux),
                                     At(cx - ux - uy, cy - uy + ux),
                                     At(cx + ux - uy, cy + uy + ux)};
          for (const int block : {64, 4, 7}) {
            checked += Check(rs, q[0], q[1], q[2], block, 0);
            checked += Check(rs, q[2], q[1], q[3], block, 0);
            if (HasFailure()) return;
          }
        }
  EXPECT_GT(checked, 5000);
}

TEST_F(GfxRowColumns, EdgeCasesMatchTheRowWalker) {
  const RasterState whole = Clipped(0, 0, 800, 600);
  struct Case {
    const char* name;
    RasterState rs;
    ScreenVertex a, b, c;
  };
  const Case cases[] = {
      {"horizontal top edge", whole, At(10, 10), At(50, 10), At(30, 40)},
      {"horizontal bottom edge", whole, At(30, 10), At(50, 40), At(10, 40)},
      {"vertical edge on pixel centres", whole, At(10, 10), At(10, 40), At(40, 25)},
      {"sliver thinner than a pixel", whole, At(10, 10), At(10.3, 90), At(10.1, 90)},
      {"flat sliver", whole, At(10, 9.8), At(300, 10.4), At(300, 10.1)},
      {"vertices on pixel centres", whole, At(5, 5), At(37, 9), At(21, 33)},
      {"cut by the scissor", Clipped(20, 15, 40, 30), At(0, 0), At(70, 8), At(12, 60)},
      {"far out in the guard band", Clipped(0, 0, 4096, 4096), At(-16000, -9000), At(16000, -15000),
       At(3000, 16000)},
      {"long and steep", Clipped(0, 0, 4096, 4096), At(100, 0), At(101.7, 4000), At(99, 3999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int block : {64, 4, 5})
      for (const int first : {0, 3}) {
        EXPECT_TRUE(Check(c.rs, c.a, c.b, c.c, block, first));
        EXPECT_TRUE(Check(c.rs, c.c, c.b, c.a, block, first));
        if (HasFailure()) return;
      }
  }
}

TEST_F(GfxRowColumns, RandomTrianglesMatchTheRowWalker) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> place(-50, 850), fine(0, 1);
  const RasterState rs = Clipped(0, 0, 800, 600);
  int checked = 0;
  for (int iter = 0; iter < 4000; ++iter) {
    // Snapped or not to the sub-pixel grid, near or far apart.
    const double spread = iter % 2 ? 40 : 800;
    const double x = place(rng), y = place(rng) * 0.7;
    auto near = [&] {
      const double px = x + (fine(rng) - 0.5) * spread, py = y + (fine(rng) - 0.5) * spread;
      return iter % 3 ? At(px, py) : At(std::round(px * 4) / 4, std::round(py * 4) / 4);
    };
    checked += Check(rs, near(), near(), near(), 64, 0);
    if (HasFailure()) return;
  }
  EXPECT_GT(checked, 2000);
}

}  // namespace
