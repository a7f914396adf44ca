/*
 * Checks glyph outlines and text lines made from one font, created afresh for every test at a
 * height of 24. Characters are passed as code page 932 codes, and each outline comes back as a box
 * of coverage values with padded rows. The line test takes the origin of a single outline to
 * predict where ink must start in a rendered line, so it ties the two ways of drawing together.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/GlyphFont.h"

namespace {

class GlyphFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes gtest skip the test body, so no test runs on a font that was not
    // created.
    ASSERT_TRUE(font.Create("ＭＳ ゴシック", 24, 500, false, &error)) << error;
  }
  text::GlyphFont font;
};

// Needs fonts-ipafont-gothic, which the build installs.
TEST_F(GlyphFontTest, CellHeightIsAscentPlusDescent) {
  EXPECT_EQ(font.Face().FamilyName(), "IPAGothic");
  EXPECT_NEAR(font.Face().Ascent() + font.Face().Descent(), 24, 1);
  EXPECT_GT(font.Ascent(), 16);
}

TEST_F(GlyphFontTest, OutlinesHaveSeventeenLevelsAndPaddedRows) {
  // あ, 漢, A, ①, the half-width letters i and W, ＿: boxes of varied widths.
  const uint32_t codes[] = {0x82A0, 0x8ABF, 'A', 0x8740, 'i', 'W', 0x8151};
  bool sawUnpadded = false;
  for (uint32_t code : codes) {
    SCOPED_TRACE(code);
    text::GlyphOutline g;
    ASSERT_TRUE(font.GetGlyphOutline(code, &g));
    ASSERT_GT(g.blackBoxX, 0);
    EXPECT_EQ(g.pitch % 4, 0);
    // With the check above, this pins the pitch to the box width rounded up to a multiple of 4: 13
    // gives 16, and 16 stays 16.
    EXPECT_LT(g.pitch - g.blackBoxX, 4);
    ASSERT_EQ(g.coverage.size(), static_cast<size_t>(g.pitch) * g.blackBoxY);
    const int top = *std::max_element(g.coverage.begin(), g.coverage.end());
    EXPECT_LE(top, 16);
    if (code == 0x82A0) {
      EXPECT_EQ(top, 16);  // solid strokes reach full coverage
    }
    for (int y = 0; y < g.blackBoxY; ++y) {
      for (int x = g.blackBoxX; x < g.pitch; ++x) EXPECT_EQ(g.At(x, y), 0);
    }
    if (g.blackBoxX % 4 != 0) sawUnpadded = true;
    EXPECT_LE(g.originY, font.Ascent());
    EXPECT_GE(g.originX, 0);
    EXPECT_LE(g.originX + g.blackBoxX, 24);
  }
  EXPECT_TRUE(sawUnpadded);  // the padding rule was exercised
}

TEST_F(GlyphFontTest, ThirteenPixelBoxIsReadWithSixteenByteRows) {
  text::GlyphOutline g;
  ASSERT_TRUE(font.GetGlyphOutline(0x824F, &g));  // ０, 13 pixels wide in IPAGothic at 24
  ASSERT_EQ(g.blackBoxX, 13);
  EXPECT_EQ(g.pitch, 16);
  EXPECT_EQ(g.coverage.size(), 16u * g.blackBoxY);
}

// A blank still succeeds and moves the pen, while a code that stands for no character fails;
// callers can tell the two apart by the result.
TEST_F(GlyphFontTest, BlanksAndNonCharacters) {
  text::GlyphOutline g;
  ASSERT_TRUE(font.GetGlyphOutline(0x8140, &g));  // full-width blank: advance, no box
  EXPECT_EQ(g.blackBoxX, 0);
  EXPECT_GT(g.cellIncX, 0);
  EXPECT_FALSE(font.GetGlyphOutline(0x81FF, &g));  // not in code page 932
  EXPECT_FALSE(font.GetGlyphOutline(0, &g));
  EXPECT_FALSE(font.GetGlyphOutline(0x12345, &g));
}

TEST_F(GlyphFontTest, AlignedLines) {
  const std::string text = "ABC";
  const int w = font.MeasureText(text);
  ASSERT_GT(w, 20);
  struct Case {
    text::TextAlign align;
    int pen;
  } cases[] = {{text::TextAlign::Left, 0},
               {text::TextAlign::Center, (200 - w) / 2},
               {text::TextAlign::Right, 200 - w}};
  text::GlyphOutline a;
  ASSERT_TRUE(font.GetGlyphOutline('A', &a));
  for (const Case& c : cases) {
    text::TextBitmap bm;
    ASSERT_TRUE(font.RenderText(text, 200, 30, c.align, &bm));
    ASSERT_EQ(bm.pixels.size(), 200u * 30u);
    int minX = 200;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (bm.pixels[y * 200 + x] != 0) minX = std::min(minX, x);
      }
    }
    // The first inked column is the pen plus the glyph's own left bearing, so a line's ink need
    // not start exactly at the pen.
    EXPECT_EQ(minX, c.pen + a.originX) << static_cast<int>(c.align);
  }
  text::TextBitmap bm;
  EXPECT_FALSE(font.RenderText(text, 0, 30, text::TextAlign::Left, &bm));
  // Wider than the box: clipped, never written outside it.
  ASSERT_TRUE(font.RenderText(std::string(40, 'W'), 50, 10, text::TextAlign::Right, &bm));
  // The bitmap keeps the size asked for, 50 x 10, however long the text is.
  EXPECT_EQ(bm.pixels.size(), 500u);
}

}  // namespace
