/*
 * Draws shapes, gradients, layers and text onto small in-memory canvases and compares the
 * resulting pixels, written as 0xAARRGGBB with straight alpha. The blend cases come first, since
 * the shape, layer and text tests rely on drawing over transparent or opaque pixels in a known
 * way. Pixels are unit squares with their centres at .5, which decides what an edge covers. The
 * PNG test encodes a canvas and reads it back through libpng, so the encoder is checked by an
 * independent decoder. The text tests open a font face in their fixture and look only at where ink
 * lands, not at the glyphs' shapes.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "mkdemo/Canvas.h"
#include "mkdemo/CanvasText.h"
#include "mkdemo/PngWriter.h"

namespace {

struct BlendCase {
  uint32_t dest, source;
  int coverage;
  uint32_t expected;
};

TEST(CanvasBlend, SourceOverWithStraightAlpha) {
  // Source alpha times coverage gives the weight. Half red over opaque blue keeps 128 of red and
  // 127 of blue, hence 0xFF80007F. Half white over half black has alpha 128 + 128 * 127 / 255,
  // about 192 (0xC0), and white's share of it is 128 / 192, which gives 0xAA.
  const BlendCase cases[] = {
      {0xFF0000FF, 0xFFFF0000, 255, 0xFFFF0000},  // opaque source replaces
      {0xFF0000FF, 0x00FF0000, 255, 0xFF0000FF},  // transparent source changes nothing
      {0xFF0000FF, 0xFFFF0000, 0, 0xFF0000FF},    // no coverage changes nothing
      {0xFF0000FF, 0x80FF0000, 255, 0xFF80007F},  // half over opaque
      {0xFF0000FF, 0xFFFF0000, 128, 0xFF80007F},  // coverage acts as alpha
      {0x00000000, 0x80FF0000, 255, 0x80FF0000},  // over nothing the colour stays pure
      {0x00123456, 0xFFFFFFFF, 128, 0x80FFFFFF},  // a transparent dest's colour is ignored
      {0x80000000, 0x80FFFFFF, 255, 0xC0AAAAAA},  // half over half: 2/3 of it new
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(BlendOver(c.dest, c.source, c.coverage), c.expected)
        << std::hex << c.dest << " " << c.source << " " << std::dec << c.coverage;
  }
}

// Counts exact matches only, so a pixel that was partly blended isn't counted.
int CountPixels(const Canvas& canvas, uint32_t argb) {
  int n = 0;
  for (uint32_t p : canvas.Pixels()) n += p == argb;
  return n;
}

TEST(Canvas, RectanglesTakeWholePixelsAndClipAtTheEdges) {
  Canvas canvas(8, 6, 0xFF000000);
  // The arguments are x, y, width and height. Columns -2 to 2 and rows 4 to 13 are asked for; the
  // 8 by 6 canvas keeps columns 0 to 2 and rows 4 and 5, six pixels.
  canvas.FillRect(-2, 4, 5, 10, 0xFFFF0000);
  EXPECT_EQ(CountPixels(canvas, 0xFFFF0000), 3 * 2);
  EXPECT_EQ(canvas.At(2, 4), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(3, 4), 0xFF000000u);
  EXPECT_EQ(canvas.At(2, 3), 0xFF000000u);

  canvas.FillRect(3, 0, 0, 5, 0xFF00FF00);   // empty
  canvas.FillRect(20, 0, 5, 5, 0xFF00FF00);  // wholly outside
  EXPECT_EQ(CountPixels(canvas, 0xFF00FF00), 0);
}

TEST(Canvas, OutlineLiesOnTheBorderPixels) {
  Canvas canvas(10, 8);
  // The line lies inside the rectangle: width 6 from column 1 ends on column 6 and height 4 from
  // row 1 ends on row 4. Pixels within it must stay transparent, the default fill.
  canvas.StrokeRect(1, 1, 6, 4, 1, 0xFFFFFFFF);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 4;
      const bool border = inside && (x == 1 || x == 6 || y == 1 || y == 4);
      EXPECT_EQ(canvas.At(x, y), border ? 0xFFFFFFFFu : 0u) << x << "," << y;
    }
  }
}

TEST(Canvas, GradientsRunFromFirstToLastPixel) {
  Canvas canvas(5, 5);
  // The end colours belong to the first and last rows themselves, so row 2 of 0 to 4 is exactly
  // halfway: 127.5, rounded up to 0x80.
  canvas.FillRect(0, 0, 5, 5, Paint::Vertical(0xFF000000, 0xFFFF0000));
  EXPECT_EQ(canvas.At(3, 0), 0xFF000000u);
  EXPECT_EQ(canvas.At(3, 2), 0xFF800000u);
  EXPECT_EQ(canvas.At(3, 4), 0xFFFF0000u);

  canvas.FillRect(0, 0, 5, 5, Paint::Horizontal(0xFF0000FF, 0xFF00FF00));
  EXPECT_EQ(canvas.At(0, 1), 0xFF0000FFu);
  EXPECT_EQ(canvas.At(4, 1), 0xFF00FF00u);

  // A gradient follows the shape's bounds, not the canvas.
  Canvas disc(20, 20);
  disc.FillCircle(10, 10, 10, Paint::Vertical(0xFFFFFFFF, 0xFF000000));
  // The disc's edge may cover this pixel only in part, so alpha is masked off. Blending over a
  // transparent canvas keeps the gradient's colour unmixed, which makes the colour comparable.
  EXPECT_EQ(disc.At(10, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(disc.At(10, 19) & 0xFFFFFF, 0u);
}

TEST(Canvas, DiscIsSymmetricWithAnAntialiasedEdge) {
  Canvas canvas(20, 20);
  // The centre (10, 10) is the corner shared by four pixels, so column x mirrors to 19 - x, not 20
  // - x.
  canvas.FillCircle(10, 10, 6, 0xFFFFFFFF);
  double area = 0;
  bool partial = false;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const uint32_t a = canvas.At(x, y) >> 24;
      EXPECT_EQ(a, canvas.At(19 - x, y) >> 24) << x << "," << y;
      EXPECT_EQ(a, canvas.At(x, 19 - y) >> 24) << x << "," << y;
      partial = partial || (a > 0 && a < 255);
      area += a / 255.0;
    }
  }
  EXPECT_TRUE(partial);
  // Partly covered pixels count by their alpha, so the sum should approach the true area of about
  // 113.1, within 1%.
  EXPECT_NEAR(area, M_PI * 36, M_PI * 36 * 0.01);
  EXPECT_EQ(canvas.At(10, 10), 0xFFFFFFFFu);
  // The disc's top is at y = 4, and row 3 ends there, so this pixel gets nothing.
  EXPECT_EQ(canvas.At(10, 3), 0u);
}

TEST(Canvas, RingLeavesTheMiddleAlone) {
  Canvas canvas(20, 20);
  // The ring's width of 2 goes inward, from radius 8 to 6. Pixel (10, 3) lies between 6 and about
  // 7.1 from the centre and is fully covered, while (10, 0) starts 9 away and stays clear.
  canvas.StrokeCircle(10, 10, 8, 2, 0xFFFFFFFF);
  EXPECT_EQ(canvas.At(10, 10), 0u);
  EXPECT_EQ(canvas.At(10, 3), 0xFFFFFFFFu);  // centre 7.5 from the middle: within the ring
  EXPECT_EQ(canvas.At(10, 0), 0u);
}

TEST(Canvas, RoundedPanelCutsItsCornersOnly) {
  Canvas canvas(30, 20);
  canvas.FillRoundRect(0, 0, 30, 20, 6, 0xFF336699);
  EXPECT_EQ(canvas.At(0, 0), 0u);
  EXPECT_EQ(canvas.At(29, 19), 0u);
  EXPECT_EQ(canvas.At(15, 0), 0xFF336699u);
  EXPECT_EQ(canvas.At(0, 10), 0xFF336699u);
  EXPECT_EQ(canvas.At(15, 10), 0xFF336699u);
  // The corner arc is centred on (6, 6) with radius 6. This pixel's centre is about 6.4 away and
  // its inner corner about 5.7, so the edge runs through it and it can't be opaque.
  const uint32_t corner = canvas.At(1, 1) >> 24;
  EXPECT_LT(corner, 255u);

  // A radius beyond half the height gives a pill, not a broken shape.
  Canvas pill(30, 10);
  pill.FillRoundRect(0, 0, 30, 10, 50, 0xFFFFFFFF);
  EXPECT_EQ(pill.At(15, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pill.At(0, 0), 0u);
  // The pill's tips may cover these pixels only in part, so the two ends are compared with each
  // other rather than with a fixed alpha.
  EXPECT_EQ(pill.At(0, 5) >> 24, pill.At(29, 5) >> 24);
}

TEST(Canvas, LayerIsCompositedWithItsOpacity) {
  Canvas layer(4, 4);
  layer.FillRect(1, 1, 2, 2, 0xFFFFFFFF);
  Canvas canvas(4, 4, 0xFF000000);
  // The layer's square at 1 to 2 moves to 2 to 3 on the canvas, and the layer's last row and
  // column fall off the edge. White at opacity 128 over black gives 0x80 in each channel.
  canvas.Draw(layer, 1, 1, 128);
  EXPECT_EQ(canvas.At(2, 2), 0xFF808080u);
  EXPECT_EQ(canvas.At(3, 3), 0xFF808080u);
  EXPECT_EQ(canvas.At(1, 1), 0xFF000000u);  // the layer's transparent pixel
}

// Returns the pixels as ARGB words, or an empty vector if libpng refuses the data; w and h are set
// only once the header has been read.
std::vector<uint32_t> DecodePng(const std::vector<uint8_t>& png, int* w, int* h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> argb;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return argb;
  // The format must be set between the two read calls, as it tells libpng what to convert to.
  // Bytes in the order B, G, R, A form a 0xAARRGGBB word on a little-endian machine, and an image
  // without alpha comes out opaque.
  image.format = PNG_FORMAT_BGRA;
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  argb.resize(static_cast<size_t>(*w) * *h);
  if (!png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) argb.clear();
  png_image_free(&image);
  return argb;
}

TEST(PngWriter, RgbaKeepsAlphaAndRgbDropsIt) {
  Canvas canvas(3, 2);
  // The colour under alpha 1 is the hardest to keep: 0x01020304 would lose it if the pixels were
  // multiplied by alpha on the way to the file or back.
  const uint32_t pixels[] = {0xFF102030, 0x80FF0000, 0x00000000,
                             0x01020304, 0xFFFFFFFF, 0x7F00FF00};
  for (int i = 0; i < 6; ++i) canvas.Blend(i % 3, i / 3, pixels[i]);
  // Over a transparent canvas each pixel stays as given.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(canvas.At(i % 3, i / 3), pixels[i]);

  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(canvas, PngKind::Rgba, &png, &error)) << error;
  int w = 0, h = 0;
  EXPECT_EQ(DecodePng(png, &w, &h), canvas.Pixels());
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);

  ASSERT_TRUE(EncodePng(canvas, PngKind::Rgb, &png, &error)) << error;
  const std::vector<uint32_t> rgb = DecodePng(png, &w, &h);
  ASSERT_EQ(rgb.size(), 6u);
  // Rgb drops the alpha without blending onto a background: 0x80FF0000 becomes full red, not a
  // darker one.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rgb[i], canvas.Pixels()[i] | 0xFF000000);

  // A canvas without area can't be encoded and must be reported as a failure.
  EXPECT_FALSE(EncodePng(Canvas(0, 5), PngKind::Rgb, &png, &error));
}

class CanvasTextTest : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so no test runs with an unopened face.
  void SetUp() override {
    text::FontRequest request;
    request.family = "ＭＳ ゴシック";
    request.pixelSize = 24;
    ASSERT_TRUE(face.Open(request, &error)) << error;
  }

  // Columns holding ink, as [first, last]; {-1, -1} when none.
  static std::pair<int, int> InkColumns(const Canvas& canvas) {
    // Columns are scanned from left to right, so first is set once and last is overwritten by each
    // later column with ink. Even the faintest alpha counts as ink.
    int first = -1, last = -1;
    for (int x = 0; x < canvas.Width(); ++x) {
      for (int y = 0; y < canvas.Height(); ++y) {
        if (canvas.At(x, y) >> 24) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    return {first, last};
  }

  text::FontFace face;
  std::string error;
};

TEST_F(CanvasTextTest, AlignmentPlacesThePenRun) {
  text::Coverage run;
  ASSERT_TRUE(face.RenderText(std::string("あいA"), &run));
  const struct {
    Align align;
    int penStart;
  } cases[] = {
      {Align::Left, 80}, {Align::Center, 80 - run.advance / 2}, {Align::Right, 80 - run.advance}};
  // The x of 80 is where the pen run starts, has its middle or ends. Ink starts run.left from the
  // pen, not at it, so alignment goes by the advance and not by the visible width.
  for (const auto& c : cases) {
    Canvas canvas(160, 40);
    ASSERT_TRUE(DrawText(canvas, face, "あいA", 80, 30, 0xFFFFFFFF, c.align, &error)) << error;
    const auto [first, last] = InkColumns(canvas);
    EXPECT_EQ(first, c.penStart + run.left);
    EXPECT_EQ(last, c.penStart + run.left + run.width - 1);
  }
}

TEST_F(CanvasTextTest, InkSitsOnTheBaseline) {
  Canvas canvas(40, 40);
  ASSERT_TRUE(DrawText(canvas, face, "あ", 4, 30, 0xFFFFFFFF, Align::Left, &error));
  // These start values mean no ink: lowest would stay at -1 and fail the last check, so a blank
  // canvas can't pass.
  int lowest = -1, highest = 40;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The comma joins both updates into one statement, so both depend on the condition. With y
      // growing downwards, the lowest ink has the largest y.
      if (canvas.At(x, y) >> 24) lowest = std::max(lowest, y), highest = std::min(highest, y);
    }
  }
  EXPECT_GE(highest, 30 - face.Ascent());
  EXPECT_LE(lowest, 30 + face.Descent());
  EXPECT_GT(lowest, 24);  // "あ" reaches down close to the baseline
}

TEST_F(CanvasTextTest, RefusedTextDrawsNothing) {
  Canvas canvas(60, 40);
  // The kana before the emoji could be drawn on its own, so an untouched canvas shows that the
  // whole string is checked before any of it is drawn. The second string is refused for a byte
  // that is never valid in UTF-8.
  EXPECT_FALSE(DrawText(canvas, face, "あ\U0001F600", 4, 30, 0xFFFFFFFF, Align::Left, &error));
  EXPECT_NE(error.find("\U0001F600"), std::string::npos) << error;
  EXPECT_FALSE(DrawText(canvas, face, "a\xFF", 4, 30, 0xFFFFFFFF, Align::Left, &error));
  EXPECT_EQ(InkColumns(canvas).first, -1);
}

}  // namespace
