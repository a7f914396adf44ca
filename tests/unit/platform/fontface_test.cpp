/*
 * Opens fonts by family name and checks which file serves the request, which characters it covers
 * and what it renders. Request builds the query, Open picks a file or fills the fixture's error
 * text, and glyphs and lines come back as a Coverage with a box, an advance and one byte per
 * pixel. Glyph measurements use a Japanese face at 24 pixels, where a full-width character
 * advances by exactly 24. An override and an environment variable can replace the search, so
 * TearDown takes both back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>

#include "platform/text/FontFace.h"

namespace {

text::FontRequest Request(const std::string& family, int size = 24,
                          const std::u32string& mustCover = U"") {
  text::FontRequest r;
  r.family = family;
  r.pixelSize = size;
  r.mustCover = mustCover;
  return r;
}

class FontFaceTest : public ::testing::Test {
 protected:
  // Both settings outlive a test. TearDown runs even when an ASSERT ends the body early, so the
  // next test searches by family again.
  void TearDown() override {
    text::SetFontFileOverride("");
    unsetenv("ZONAR_FONT_FILE");
  }
  std::string error;
};

// Needs Debian's fonts-ipafont-gothic, which the build installs.
TEST_F(FontFaceTest, WindowsJapaneseFacesResolveToIpaGothics) {
  const struct {
    const char* family;
    const char* expected;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS Gothic", "IPAGothic"},
      {"ms pgothic", "IPAPGothic"},   {"知らない書体", "IPAGothic"},  // any unknown Japanese face
  };
  for (const auto& c : cases) {
    text::FontFace face;
    ASSERT_TRUE(face.Open(Request(c.family), &error)) << c.family << ": " << error;
    EXPECT_EQ(face.FamilyName(), c.expected) << c.family;
    EXPECT_TRUE(face.CoversAll(U"あア漢字ＡＢＣ")) << c.family;
  }
}

TEST_F(FontFaceTest, LatinFaceWithoutTheAskedCharactersFallsBackToAJapaneseOne) {
  text::FontFace face;
  ASSERT_TRUE(face.Open(Request("Arial"), &error)) << error;
  EXPECT_TRUE(face.Covers(U'A'));
  ASSERT_TRUE(face.Open(Request("Arial", 12, U"はい"), &error)) << error;
  EXPECT_TRUE(face.CoversAll(U"はい"));
  // When no face has the character, Open fails and also closes the face that was open before,
  // instead of keeping it.
  EXPECT_FALSE(face.Open(Request("ＭＳ ゴシック", 24, U"\U0001F600"), &error));
  EXPECT_FALSE(face.IsOpen());
  EXPECT_NE(error.find("ZONAR_FONT_FILE"), std::string::npos) << error;
}

TEST_F(FontFaceTest, GlyphMetricsAndCoverage) {
  text::FontFace face;
  ASSERT_TRUE(face.Open(Request("ＭＳ ゴシック", 24), &error)) << error;
  EXPECT_GT(face.Ascent(), 15);
  EXPECT_LE(face.Ascent(), 24);
  EXPECT_GT(face.Descent(), 0);
  EXPECT_GE(face.LineHeight(), face.Ascent() + face.Descent() - 1);

  text::Coverage glyph;
  ASSERT_TRUE(face.RenderGlyph(U'あ', &glyph));
  EXPECT_GT(glyph.width, 12);
  EXPECT_LE(glyph.width, 24);
  EXPECT_EQ(glyph.pixels.size(), static_cast<size_t>(glyph.width) * glyph.height);
  EXPECT_LE(glyph.top, face.Ascent());
  EXPECT_GE(glyph.left, 0);
  EXPECT_EQ(glyph.advance, 24);  // a full-width character of a fixed-pitch face
  int full = 0, empty = 0;
  // The comma counts both in one loop: fully covered pixels show solid strokes, and zeros show
  // that the box is not simply filled.
  for (uint8_t c : glyph.pixels) full += c == 255, empty += c == 0;
  EXPECT_GT(full, 0);
  EXPECT_GT(empty, 0);

  // The full-width blank advances and has no box.
  ASSERT_TRUE(face.RenderGlyph(U'　', &glyph));
  EXPECT_EQ(glyph.width * glyph.height, 0);
  EXPECT_EQ(glyph.advance, 24);

  EXPECT_FALSE(face.RenderGlyph(U'\U0001F600', &glyph));
  EXPECT_TRUE(glyph.pixels.empty());
}

TEST_F(FontFaceTest, LineOfTextAddsTheAdvances) {
  text::FontFace face;
  ASSERT_TRUE(face.Open(Request("ＭＳ ゴシック", 24), &error)) << error;
  text::Coverage a, line;
  ASSERT_TRUE(face.RenderGlyph(U'A', &a));
  ASSERT_TRUE(face.RenderText(std::string("AあA"), &line));
  // Two Latin advances plus 24 for the full-width character: the line is the plain sum of its
  // glyphs, and its box starts where the first glyph's does.
  EXPECT_EQ(line.advance, a.advance * 2 + 24);
  EXPECT_EQ(line.left, a.left);
  EXPECT_LE(line.left + line.width, line.advance + 1);
  const int ink = std::accumulate(line.pixels.begin(), line.pixels.end(), 0);
  EXPECT_GT(ink, 0);

  ASSERT_TRUE(face.RenderText(std::string("　 "), &line));  // blanks only
  // The full-width blank alone gives 24, so anything above proves that the ordinary space advances
  // too.
  EXPECT_GT(line.advance, 24);
  EXPECT_TRUE(line.pixels.empty());

  // 0xC3 begins a two-byte UTF-8 sequence that never ends, so the text is refused although its
  // first letter could be drawn.
  EXPECT_FALSE(face.RenderText(std::string("A\xC3"), &line));
  EXPECT_FALSE(text::FontFace().RenderText(std::string("A"), &line));
}

TEST_F(FontFaceTest, SynthesisedBoldHasMoreInk) {
  text::FontFace regular, bold;
  text::FontRequest request = Request("ＭＳ Ｐゴシック", 20);
  ASSERT_TRUE(regular.Open(request, &error)) << error;
  request.bold = true;
  ASSERT_TRUE(bold.Open(request, &error)) << error;
  text::Coverage r, b;
  ASSERT_TRUE(regular.RenderText(std::string("太字"), &r));
  ASSERT_TRUE(bold.RenderText(std::string("太字"), &b));
  // Summed coverage has to grow by more than a tenth: from 1000 it must pass 1100, which rounding
  // differences alone should not reach.
  EXPECT_GT(std::accumulate(b.pixels.begin(), b.pixels.end(), 0),
            std::accumulate(r.pixels.begin(), r.pixels.end(), 0) * 11 / 10);
}

TEST_F(FontFaceTest, FontFileSettingReplacesTheSearch) {
  text::FontFace gothic, latin;
  ASSERT_TRUE(gothic.Open(Request("ＭＳ ゴシック"), &error)) << error;
  ASSERT_TRUE(latin.Open(Request("DejaVu Sans"), &error)) << error;
  // If this file had the character, the refusal of the Japanese family further down would prove
  // nothing.
  ASSERT_FALSE(latin.Covers(U'あ')) << latin.FilePath();

  text::FontFace face;
  setenv("ZONAR_FONT_FILE", gothic.FilePath().c_str(), 1);
  ASSERT_TRUE(face.Open(Request("Arial"), &error)) << error;
  EXPECT_EQ(face.FilePath(), gothic.FilePath());

  // The setting wins over the environment.
  text::SetFontFileOverride(latin.FilePath());
  ASSERT_TRUE(face.Open(Request("Arial"), &error)) << error;
  EXPECT_EQ(face.FilePath(), latin.FilePath());
  // A named file that cannot serve is an error, not a quiet fallback.
  EXPECT_FALSE(face.Open(Request("ＭＳ ゴシック"), &error));
  EXPECT_NE(error.find(latin.FilePath()), std::string::npos) << error;

  // The environment still names a usable file here, so the failure shows that a missing override
  // is not skipped in its favour.
  text::SetFontFileOverride("/nonexistent/font.ttf");
  EXPECT_FALSE(face.Open(Request("Arial"), &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
  EXPECT_FALSE(face.IsOpen());
}

}  // namespace
