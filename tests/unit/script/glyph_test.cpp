/*
 * Checks how text becomes pixels, from a single character up to a line on the back buffer.
 * DrawGlyph writes one Shift-JIS character into a 16-bit image, taking the circled numbers from a
 * BitmapFont if one is passed and other characters from the system font. CTextSprite puts
 * characters into the 32 x 32 cells of a texture: SetText stores them, Render fills the cells and
 * Draw sends them to the device. SystemFont draws whole lines straight to a device. DrawGlyph does
 * not clear its target, so tests that count pixels fill the image with 0 between draws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/CImage16.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "script/CTextSprite.h"
#include "script/Glyph.h"
#include "script/GlyphSystemText.h"
#include "support/CountingDevice.h"
#include "support/TempDir.h"

namespace {

const std::string kA = "\x82\xA0";         // あ
const std::string kBlank = "\x81\x40";     // full-width blank
const std::string kCircled1 = "\x87\x40";  // ①

// The rows are packed without padding, 2 bytes a pixel. There is no bounds check, so x and y must
// lie inside the image.
uint16_t Pixel(const CImage16& img, int x, int y) {
  uint16_t v;
  std::memcpy(&v, img.Pixels() + (y * img.Width() + x) * 2, 2);
  return v;
}

// Counts pixels that are not 0, which is right only for an image that was filled with 0 before
// drawing.
int InkedPixels(const CImage16& img) {
  int n = 0;
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x) n += Pixel(img, x, y) != 0;
  }
  return n;
}

// A 4-bit bitmap of 128 x 128 whose cell k holds the value k % 15 + 1 in
// its top-left pixel, bottom-up as such files are.
std::vector<uint8_t> BitmapFile(int bitCount = 4) {
  // Before the pixels come 14 + 40 bytes of headers and 16 palette entries of 4 bytes, 118 in all.
  // The pixels are 128 rows of 64 bytes.
  std::vector<uint8_t> f(118 + 8192, 0);
  f[0] = 'B';
  f[1] = 'M';
  // Byte 28 of a BMP file holds the bits per pixel. The data keeps its size whatever is passed, so
  // other values make a file that is wrong in this field alone.
  f[28] = static_cast<uint8_t>(bitCount);
  for (int k = 0; k < 16; ++k) {
    const int x = (k % 4) * 32, y = (k / 4) * 32;
    const int fileRow = 127 - y;
    // The left pixel of a pair is in the high four bits. Cell 5 has x = 32 and y = 32, so its
    // value 6 goes to file row 95, byte 16. The values run from 1 to 15 and avoid 0, which would
    // draw nothing; cell 15 gets 1 again.
    f[118 + fileRow * 64 + x / 2] = static_cast<uint8_t>((k % 15 + 1) << 4);
  }
  return f;
}

class GlyphTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running with a missing font or image.
  void SetUp() override {
    ASSERT_TRUE(CreateStoryFont(&font));
    ASSERT_TRUE(work.Create(32, 32));
  }
  text::GlyphFont font;
  CImage16 work;
};

TEST_F(GlyphTest, SystemGlyphSitsOnTheBaselineWithCoverageAsAlpha) {
  // The result tells whether the bitmap font supplied the character, not whether something was
  // drawn, so false is the normal answer here.
  EXPECT_FALSE(DrawGlyph(work, kA, 0x0FFF, 0, 0, font, nullptr));
  text::GlyphOutline g;
  ASSERT_TRUE(font.GetGlyphOutline(0x82A0, &g));
  // originY is measured upwards from the baseline and the baseline is at row Ascent(), so the
  // difference is the first row of the glyph's box.
  const int top = font.Ascent() - g.originY;
  int maxAlpha = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool inBox =
          x >= g.originX && x < g.originX + g.blackBoxX && y >= top && y < top + g.blackBoxY;
      const uint16_t v = Pixel(work, x, y);
      if (!inBox) {
        EXPECT_EQ(v, 0) << x << "," << y;
        continue;
      }
      const int c = g.At(x - g.originX, y - top);
      // Coverage goes into the top four bits, which hold the alpha: a coverage of 8 with colour
      // 0x0FFF gives 0x8FFF. Pixels without coverage are left at 0 and do not receive the colour.
      EXPECT_EQ(v, c == 0 ? 0 : 0x0FFF + std::min(c, 15) * 0x1000) << x << "," << y;
      if (v != 0) maxAlpha = std::max(maxAlpha, v >> 12);
    }
  }
  EXPECT_EQ(maxAlpha, 15);  // 16 is capped at 15
  // あ reaches just below the baseline (row `ascent`) and not far beyond.
  EXPECT_GE(top + g.blackBoxY, font.Ascent());
  EXPECT_LE(top + g.blackBoxY, font.Ascent() + 4);
}

TEST_F(GlyphTest, OffsetsMoveTheGlyphAndClipToTheImage) {
  DrawGlyph(work, kA, 0x0FFF, 0, 0, font, nullptr);
  CImage16 moved;
  ASSERT_TRUE(moved.Create(32, 32));
  DrawGlyph(moved, kA, 0x0FFF, 3, -5, font, nullptr);
  // Moving up by 5 pushes rows 0-4 off the top, so the comparison starts at row 5 and stops where
  // the shift of 3 would leave the right side.
  for (int y = 5; y < 32; ++y) {
    for (int x = 0; x + 3 < 32; ++x) EXPECT_EQ(Pixel(moved, x + 3, y - 5), Pixel(work, x, y));
  }
  CImage16 far;
  ASSERT_TRUE(far.Create(32, 32));
  DrawGlyph(far, kA, 0x0FFF, 40, 40, font, nullptr);
  EXPECT_EQ(InkedPixels(far), 0);
}

TEST_F(GlyphTest, FullWidthBlankAndBrokenCharactersDrawNothing) {
  // The lone byte 0x82 is the first half of a two-byte character, and the last entry is empty.
  // Neither may be read beyond its end.
  for (const std::string& ch : {kBlank, std::string("\x82"), std::string()}) {
    EXPECT_FALSE(DrawGlyph(work, ch, 0x0FFF, 0, 0, font, nullptr));
  }
  EXPECT_EQ(InkedPixels(work), 0);
  EXPECT_FALSE(DrawGlyph(work, "A", 0x0FFF, 0, 0, font, nullptr));  // one-byte codes draw
  EXPECT_GT(InkedPixels(work), 0);
}

// The sum wraps in 16 bits: 0xFFFF + 0xF000 is 0x1EFFF, which is stored as 0xEFFF. A colour should
// leave its top four bits 0 if the alpha is to equal the coverage.
TEST_F(GlyphTest, ColourArithmeticIsModulo0x10000) {
  // Top nibble of the brightest pixel: coverage 15 added to the colour's own.
  const struct {
    uint16_t colour;
    uint16_t brightest;
  } cases[] = {{0x0FFF, 0xFFFF}, {0xFFFF, 0xEFFF}, {0x0001, 0xF001}};
  for (const auto& c : cases) {
    work.Fill(0);
    DrawGlyph(work, kA, c.colour, 0, 0, font, nullptr);
    bool sawBrightest = false;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const uint16_t v = Pixel(work, x, y);
        if (v == 0) continue;
        // The subtraction wraps the same way and gives back the coverage, which must touch the top
        // four bits alone.
        const uint16_t added = static_cast<uint16_t>(v - c.colour);
        EXPECT_EQ(added & 0x0FFF, 0);
        EXPECT_NE(added, 0);
        sawBrightest |= v == c.brightest;
      }
    }
    EXPECT_TRUE(sawBrightest) << std::hex << c.colour;
  }
}

TEST_F(GlyphTest, CircledNumberFromSystemFontThenFromBitmapFont) {
  EXPECT_FALSE(DrawGlyph(work, kCircled1, 0x0FFF, 0, 0, font, nullptr));
  EXPECT_GT(InkedPixels(work), 20);

  BitmapFont bitmap;
  ASSERT_TRUE(ParseBitmapFont(BitmapFile(), &bitmap));
  // The bitmap font covers the codes 0x8740 to 0x874F, one for each of its 16 cells.
  for (int k : {0, 5, 15}) {
    work.Fill(0);
    const std::string ch = {'\x87', static_cast<char>(0x40 + k)};
    EXPECT_TRUE(DrawGlyph(work, ch, 0xFFFF, 2, 1, font, &bitmap));
    EXPECT_EQ(InkedPixels(work), 1) << k;
    // The cell's single lit pixel lands on the offset 2,1 itself. For k = 5 the value is 6, and
    // 0xFFFF + 0x6000 wraps to 0x5FFF.
    EXPECT_EQ(Pixel(work, 2, 1), static_cast<uint16_t>(0xFFFF + (k % 15 + 1) * 0x1000)) << k;
  }
  // Codes next to the range still come from the system font.
  work.Fill(0);
  EXPECT_FALSE(DrawGlyph(work, "\x87\x50", 0x0FFF, 0, 0, font, &bitmap));
}

TEST(BitmapFont, ParsesOnlyFourBitFilesLongEnough) {
  BitmapFont font;
  EXPECT_TRUE(ParseBitmapFont(BitmapFile(), &font));
  EXPECT_EQ(font.CellPixel(0, 0, 0), 1);  // the file's last row is the top row
  EXPECT_EQ(font.CellPixel(3, 0, 0), 4);
  EXPECT_EQ(font.CellPixel(12, 0, 0), 13);
  EXPECT_EQ(font.CellPixel(12, 1, 0), 0);  // right pixel of the byte: low four bits

  std::vector<uint8_t> shortFile = BitmapFile();
  shortFile.pop_back();
  // Wrong depths, a file one byte short and one of 20 bytes, which ends before the depth field at
  // byte 28.
  for (const std::vector<uint8_t>& bad :
       {BitmapFile(8), BitmapFile(1), shortFile, std::vector<uint8_t>(20, 0)}) {
    BitmapFont untouched;
    // The marker shows that a refused file leaves the font as it was.
    untouched.pixels[0] = 0x55;
    EXPECT_FALSE(ParseBitmapFont(bad, &untouched));
    EXPECT_EQ(untouched.pixels[0], 0x55);
  }
}

TEST(BitmapFont, LoadsFromTheTextboxFolderAndLogs) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> good = BitmapFile();
  // LoadBitmapFont gets the bare name and looks it up under "textbox\", so the entries carry that
  // folder.
  std::vector<PackEntry> entries = {{"textbox\\nums.bmp", good},
                                    {"textbox\\bad.bmp", BitmapFile(8)}};
  std::string error;
  ASSERT_TRUE(WritePackArchive(dir / "system.pkd", entries, &error)) << error;
  PackArchive archive;
  ASSERT_TRUE(archive.Open(dir / "system.pkd"));

  const struct {
    const char* name;
    bool ok;
    const char* logged;
  } cases[] = {{"nums.bmp", true, "@font_load. : nums.bmp\n"},
               {"bad.bmp", false, "@font_load. failed. : bad.bmp\n"},
               {"none.bmp", false, "@font_load. failed. : none.bmp\n"}};
  // A missing file and one of the wrong depth give the same message, so the log does not tell them
  // apart.
  for (const auto& c : cases) {
    BitmapFont font;
    EXPECT_EQ(LoadBitmapFont(c.name, archive, &font), c.ok) << c.name;
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find(c.logged), std::string::npos) << LogLines().back();
  }
}

class TextSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sprite.Init(&device)); }
  // The 32 x 32 pixels of cell k of the sprite's texture.
  std::vector<uint16_t> Cell(int k) {
    // The texture holds 8 cells in a row, each 32 pixels or 64 bytes wide: cell 9 starts 32 rows
    // down and 64 bytes in. EXPECT is used because ASSERT cannot leave a function that returns a
    // value.
    gfx::LockedRect lr;
    EXPECT_EQ(sprite.texture.Get()->Lock(&lr), gfx::Ok);
    std::vector<uint16_t> px(32 * 32);
    for (int y = 0; y < 32; ++y) {
      std::memcpy(&px[y * 32],
                  static_cast<uint8_t*>(lr.bits) + ((k / 8) * 32 + y) * lr.pitch + (k % 8) * 64,
                  64);
    }
    sprite.texture.Get()->Unlock();
    return px;
  }
  // Declared before the sprite, so the sprite and its texture are destroyed while the device still
  // exists.
  testsupport::CountingDevice device;
  CTextSprite sprite;
};

TEST_F(TextSpriteTest, SixtyThreeCharactersFitSixtyFourDoNot) {
  std::string text;
  for (int i = 0; i < 63; ++i) text += kA;
  EXPECT_EQ(sprite.SetText(text), 0);
  EXPECT_EQ(sprite.Width(), 63 * 28);
  EXPECT_EQ(sprite.SetText(text + "B"), -1);
  // After a refusal `count` is -1 while `text` still holds the earlier string, so the two no
  // longer belong together.
  EXPECT_EQ(sprite.count, -1);
  EXPECT_EQ(sprite.text, text);  // the refused text is not stored
}

TEST_F(TextSpriteTest, RendersCellsInOrderAndDrawsEachCharacter) {
  ASSERT_EQ(sprite.SetText("A" + kA + " " + kA + "\x0A" + kA), 0);
  sprite.Render();
  ASSERT_EQ(sprite.count, 4);  // the byte 0x0A ends the text
  const std::vector<uint16_t> blank = Cell(2);
  for (uint16_t v : blank) EXPECT_EQ(v, 0x0FFF);  // the colour with alpha 0
  // The same character must give equal pixels in both cells, so nothing may spill over from a
  // neighbour.
  EXPECT_EQ(Cell(1), Cell(3));
  int inked = 0;
  for (uint16_t v : Cell(1)) inked += (v >> 12) != 0;
  EXPECT_GT(inked, 20);

  // A blank over an earlier glyph leaves its cell empty.
  ASSERT_EQ(sprite.SetText("  "), 0);
  sprite.Render();
  for (uint16_t v : Cell(1)) EXPECT_EQ(v, 0x0FFF);

  device.draws = 0;
  sprite.SetPos(100, 50);
  sprite.Draw(&device);
  // Blanks are drawn like other characters: two of them make two draws.
  EXPECT_EQ(device.draws, 2);
}

}  // namespace

namespace {

// Leftmost and rightmost lit columns of the back buffer within rows y0..y1.
std::pair<int, int> LitColumns(gfx::Device* device, int y0, int y1) {
  // Returns 800 and -1 when no pixel is lit, which the caller uses to check for an empty area. Row
  // y1 itself is not searched, and the top byte of each pixel is ignored.
  gfx::Surface* back = device->GetBackBuffer();
  gfx::LockedRect lr;
  EXPECT_EQ(back->Lock(&lr), gfx::Ok);
  int minX = 800, maxX = -1;
  for (int y = y0; y < y1; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
    for (int x = 0; x < 800; ++x) {
      if ((row[x] & 0xFFFFFF) != 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  }
  back->Unlock();
  return {minX, maxX};
}

TEST(SystemFont, DrawsAlignedInItsRectangle) {
  gfx::DeviceConfig config;
  std::unique_ptr<gfx::Device> device = gfx::CreateSoftwareDevice(config);
  ASSERT_NE(device, nullptr);
  device->SetAlphaBlendEnable(true);  // the states the application sets
  device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
  device->SetDepthTest(false);
  SystemFont fonts[kSystemFontCount];
  ASSERT_TRUE(CreateSystemFonts(fonts));
  SystemFont& font = fonts[kFontGothic16];
  const std::string line = "AB" + kA;
  const int w = font.MeasureText(line);
  ASSERT_GT(w, 30);

  // The box is 300 wide, from 100 to 400. A centred line of 40 pixels would start at 100 + 130 =
  // 230 and end before 270.
  const struct {
    text::TextAlign align;
    int left, right;  // lit columns lie within these
  } cases[] = {{text::TextAlign::Left, 100, 100 + w},
               {text::TextAlign::Center, 100 + (300 - w) / 2, 100 + (300 - w) / 2 + w},
               {text::TextAlign::Right, 400 - w, 400}};
  for (const auto& c : cases) {
    device->Clear(true, 0, true, 1.0f);
    device->BeginScene();
    ASSERT_TRUE(font.DrawText(device.get(), line, 100, 200, 400, 230, c.align, 0xFFFFFFFF));
    device->EndScene();
    const auto [minX, maxX] = LitColumns(device.get(), 200, 230);
    EXPECT_GE(minX, c.left) << static_cast<int>(c.align);
    // Ink may start up to 3 pixels inside the measured width, and end up to 4 before it, because
    // glyphs have blank space at their sides.
    EXPECT_LE(minX, c.left + 3) << static_cast<int>(c.align);
    EXPECT_LT(maxX, c.right) << static_cast<int>(c.align);
    EXPECT_GE(maxX, c.right - 4) << static_cast<int>(c.align);
    EXPECT_EQ(LitColumns(device.get(), 0, 200).second, -1);  // nothing above the box
  }
  // A rectangle whose left and right are equal has no width, and the call reports failure.
  EXPECT_FALSE(
      font.DrawText(device.get(), line, 100, 200, 100, 230, text::TextAlign::Left, 0xFFFFFFFF));
}

}  // namespace
