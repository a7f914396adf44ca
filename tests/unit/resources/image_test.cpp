/*
 * Makes PNG pictures in memory with libpng, hands them to CImage and CImage16 through a pack
 * archive or as loose files in the game directory, and compares the decoded bytes with values
 * worked out from the raw rows. Damaged pictures come from good ones that are cut or patched at
 * known offsets. The blit tests need no PNG: they fill a small source image with a byte pattern
 * and copy parts of it into a zeroed one. The log and the game directory belong to the whole
 * process, so the fixtures that touch them reset them around each test.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Os.h"
#include "resources/CImage.h"
#include "resources/CImage16.h"
#include "resources/Log.h"
#include "unit/resources/TestArchive.h"

namespace {

void AppendToString(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// Has to be passed although there is nothing to flush: for a null flush function libpng uses its
// own, which takes the I/O pointer for a FILE*, and here that pointer is a std::string.
void NoFlush(png_structp) {}

// A PNG of the given kind from rows packed as the file stores them.
std::string MakePng(int w, int h, int colorType, int depth, const std::vector<uint8_t>& raw,
                    bool interlaced = false) {
  std::string out;
  // With no error callback and no setjmp, a libpng error ends the process, so the arguments must
  // form a picture libpng agrees to write.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth,
               colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  // h must not be 0 and raw must split evenly into h rows: 2 x 2 RGB at 8 bits is 12 bytes, so 6
  // per row.
  const size_t rowBytes = raw.size() / static_cast<size_t>(h);
  std::vector<png_bytep> rows;
  for (int y = 0; y < h; ++y) rows.push_back(const_cast<uint8_t*>(raw.data()) + y * rowBytes);
  // Runs the Adam7 passes itself, so the rows are full rows whether or not the file is interlaced.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The CRC-32 that PNG chunks carry, one bit at a time. The subtraction turns the low bit into a
// mask: 1 gives all ones and mixes the polynomial in, 0 gives no change.
uint32_t Crc(const std::string& bytes, size_t from, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < from + count; ++i) {
    crc ^= static_cast<uint8_t>(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBe32(std::string* bytes, size_t at, uint32_t v) {
  // Most significant byte first, as PNG stores numbers: 8193 (0x2001) becomes 00 00 20 01.
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The same file claiming another size, its header checksum kept valid.
std::string WithSize(std::string png, uint32_t w, uint32_t h) {
  // The 8-byte signature and the 4-byte chunk length put "IHDR" at 12, the width at 16 and the
  // height at 20. The checksum at 29 covers the type and 13 data bytes, 17 in all, so it is
  // computed after both sizes are in place.
  PutBe32(&png, 16, w);
  PutBe32(&png, 20, h);
  PutBe32(&png, 29, Crc(png, 12, 17));
  return png;
}

// Starts from a fixed state, so a failure repeats with the same bytes; the first one is 41. Noise
// hardly compresses, which leaves enough pixel data in the file to cut into.
std::vector<uint8_t> Noise(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t state = 1;
  for (auto& b : v) b = static_cast<uint8_t>((state = state * 214013u + 2531011u) >> 16);
  return v;
}

// 2 x 2 RGBA whose file bytes are R, G, B, A.
const std::vector<uint8_t> kRgba = {10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 0, 9, 8, 7, 255};

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLog(); }
  void TearDown() override { ClearLog(); }
  // Loads `png` from an archive entry into `image`.
  int Load(const std::string& png, CImage* image) {
    // Stored in upper case and asked for in lower case, so a successful load also depends on the
    // lookup folding case.
    MakeArchive(dir / "system.pkd", {{"PIC\\A.PNG", png}}, &archive);
    return image->LoadPng("pic\\a.png", archive);
  }
  TempDir dir;
  PackArchive archive;
};

TEST_F(ImageTest, RgbBecomesOpaqueAndRgbaKeepsItsAlpha) {
  std::vector<uint8_t> rgb;
  // Copies three bytes of each four, dropping the alpha.
  for (size_t i = 0; i < kRgba.size(); i += 4) rgb.insert(rgb.end(), &kRgba[i], &kRgba[i + 3]);
  // Red and blue change places: 10, 20, 30, 40 in the file is 30, 20, 10, 40 in memory. The third
  // pixel has alpha 0 and still keeps its colour, so nothing is multiplied by alpha.
  const std::vector<uint8_t> expectRgba = {30, 20, 10, 40, 70, 60, 50, 80,
                                           3,  2,  1,  0,  7,  8,  9,  255};
  std::vector<uint8_t> expectRgb = expectRgba;
  for (size_t i = 3; i < expectRgb.size(); i += 4) expectRgb[i] = 255;
  struct Case {
    const char* what;
    std::string png;
    std::vector<uint8_t> bgra;
  };
  const Case cases[] = {
      {"rgb", MakePng(2, 2, PNG_COLOR_TYPE_RGB, 8, rgb), expectRgb},
      {"rgba", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba), expectRgba},
      {"interlaced rgba", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba, true), expectRgba},
  };
  for (const Case& c : cases) {
    CImage image;
    ASSERT_EQ(Load(c.png, &image), 0) << c.what;
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.ByteSize(), 16);
    EXPECT_EQ(std::vector<uint8_t>(image.Pixels(), image.Pixels() + 16), c.bgra) << c.what;
    // The buffer holds one zero byte past ByteSize(), so index 16 may be read.
    EXPECT_EQ(image.Pixels()[16], 0) << "spare byte";
  }
}

TEST_F(ImageTest, LargerPicturesDecodeRowForRow) {
  // Neither 37 nor 23 is a multiple of 8, so the Adam7 passes end in partial blocks at the right
  // and bottom edges.
  const std::vector<uint8_t> raw = Noise(37 * 23 * 4);
  const std::string png = MakePng(37, 23, PNG_COLOR_TYPE_RGBA, 8, raw, true);
  CImage image;
  ASSERT_EQ(Load(png, &image), 0);
  for (size_t i = 0; i < raw.size(); i += 4) {
    const uint8_t* p = image.Pixels() + i;
    ASSERT_TRUE(p[0] == raw[i + 2] && p[1] == raw[i + 1] && p[2] == raw[i] && p[3] == raw[i + 3])
        << "pixel " << i / 4;
  }
}

TEST_F(ImageTest, HostileAndUnsupportedFilesFailAndLeaveTheImageEmpty) {
  const std::string good = MakePng(16, 16, PNG_COLOR_TYPE_RGBA, 8, Noise(16 * 16 * 4));
  const size_t idat = good.find("IDAT");
  std::string badCrc = good;
  // The chunk data begins 4 bytes after the type name, so this changes its seventh byte and leaves
  // the stored checksum as it was.
  badCrc[idat + 10] = static_cast<char>(badCrc[idat + 10] ^ 0x55);
  std::string badHeaderCrc = good;
  // Byte 24 is the bit depth; 8 becomes 9 while the header checksum stays the same.
  badHeaderCrc[24] = static_cast<char>(badHeaderCrc[24] ^ 1);
  struct Case {
    const char* what;
    std::string png;
  };
  // The cuts follow the chunk layout: 8 bytes of signature, 33 up to the end of the header chunk,
  // and 12 for the whole end chunk. Sizes that are awkward or impossible to write for real are
  // patched in with WithSize; 8192 x 8192 would need 256 MiB of pixels, while the file carries
  // data for 16 x 16.
  const Case cases[] = {
      {"palette", MakePng(4, 2, PNG_COLOR_TYPE_PALETTE, 8, std::vector<uint8_t>(8, 1))},
      {"grey", MakePng(4, 2, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(8, 7))},
      {"grey and alpha", MakePng(4, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, std::vector<uint8_t>(16))},
      {"16-bit grey", MakePng(4, 2, PNG_COLOR_TYPE_GRAY, 16, std::vector<uint8_t>(16))},
      {"16-bit rgb", MakePng(2, 2, PNG_COLOR_TYPE_RGB, 16, std::vector<uint8_t>(24, 9))},
      {"16-bit rgba", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 16, std::vector<uint8_t>(32, 9))},
      {"empty entry", ""},
      {"not a png", "GIF89a not a picture at all"},
      {"signature only", good.substr(0, 8)},
      {"cut after the header", good.substr(0, 33)},
      {"cut inside the pixel data", good.substr(0, idat + 40)},
      {"cut before the end chunk", good.substr(0, good.size() - 12)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"pixel data checksum", badCrc},
      {"header checksum", badHeaderCrc},
      {"wider than the bound",
       MakePng(8193, 1, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(8193 * 3))},
      {"taller than the bound", WithSize(good, 16, 8193)},
      {"zero width", WithSize(good, 0, 16)},
      {"huge claim, little data", WithSize(good, 8192, 8192)},
  };
  for (const Case& c : cases) {
    CImage image;
    // Gives the image a picture first, so the checks below show that a failed load drops the old
    // one.
    ASSERT_TRUE(image.Create(3, 3));
    EXPECT_EQ(Load(c.png, &image), -1) << c.what;
    EXPECT_EQ(image.Pixels(), nullptr) << c.what;
    EXPECT_EQ(image.Width(), 0) << c.what;
    EXPECT_EQ(image.ByteSize(), 0) << c.what;
  }
}

// The limit is inclusive: 8192 loads here, while 8193 is refused in the test above.
TEST_F(ImageTest, TheBoundItselfIsAPicture) {
  CImage image;
  EXPECT_EQ(Load(MakePng(8192, 1, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(8192 * 3)), &image),
            0);
  EXPECT_EQ(image.Width(), 8192);
}

TEST_F(ImageTest, MissingEntryIsNotFound) {
  MakeArchive(dir / "system.pkd", {{"A.PNG", "x"}}, &archive);
  CImage image;
  ASSERT_TRUE(image.Create(2, 2));
  EXPECT_EQ(image.LoadPng("B.PNG", archive), -1);
  EXPECT_EQ(image.Pixels(), nullptr);
}

class LoosePngTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // Saved before it is replaced, so that TearDown can restore it for the tests that follow.
    savedGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    dir.Write("DATA/Mask/Pic.png", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba));
  }
  void TearDown() override {
    os::SetGameDir(savedGameDir);
    ImageTest::TearDown();
  }
  std::string savedGameDir;
};

TEST_F(LoosePngTest, ReadsFromTheGameDirectoryIgnoringCase) {
  CImage image;
  ASSERT_EQ(image.LoadPngFile("data\\MASK\\pic.PNG"), 0);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Pixels()[0], 30);
  EXPECT_EQ(image.Pixels()[3], 40);
}

TEST_F(LoosePngTest, RefusesWhatIsNotAPictureInsideTheGameDirectory) {
  // 50 bytes hold the header chunk (33), the next chunk's length and type (8) and 9 bytes of its
  // data.
  dir.Write("cut.png", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba).substr(0, 50));
  const std::string outside = dir / "DATA/Mask/Pic.png";
  // The last two paths lead to a picture that does load by its plain relative name, so it is the
  // ".." and the full path that are refused.
  const char* cases[] = {"missing.png", "DATA", "cut.png", "DATA\\..\\DATA\\Mask\\Pic.png",
                         outside.c_str()};
  for (const char* path : cases) {
    CImage image;
    ASSERT_TRUE(image.Create(2, 2));
    EXPECT_EQ(image.LoadPngFile(path), -1) << path;
    EXPECT_EQ(image.Pixels(), nullptr) << path;
  }
  ASSERT_FALSE(LogLines().empty());
  // Looks at the newest log line, so the full path must stay the last case.
  EXPECT_NE(LogLines().back().find(outside), std::string::npos);
}

TEST(CImage, CreateZeroesAndRefusesImpossibleSizes) {
  CImage image;
  ASSERT_TRUE(image.Create(3, 2));
  EXPECT_EQ(image.ByteSize(), 24);
  // Runs to 24 inclusive to cover the spare byte too.
  for (int i = 0; i <= 24; ++i) EXPECT_EQ(image.Pixels()[i], 0);
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {8193, 1}, {1, 8193}}) {
    // A refused Create also releases what the image held: the first pair meets the 3 x 2 picture
    // made above.
    EXPECT_FALSE(image.Create(w, h)) << w << " x " << h;
    EXPECT_EQ(image.Pixels(), nullptr);
  }
}

TEST(CImage, FillWritesTheValueAsBgra) {
  CImage image;
  ASSERT_TRUE(image.Create(2, 1));
  image.Fill(0x80112233u);
  // Lowest byte first: 0x80112233 is blue 33, green 22, red 11, alpha 80. The ninth byte is the
  // spare one, which Fill must leave at 0.
  const uint8_t expect[] = {0x33, 0x22, 0x11, 0x80, 0x33, 0x22, 0x11, 0x80, 0};
  EXPECT_EQ(std::memcmp(image.Pixels(), expect, sizeof expect), 0);
}

class BlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dest.Create(800, 20));
    ASSERT_TRUE(source.Create(10, 10));
    // The values wrap after 255, so the pattern repeats every 64 pixels, but no pixel is all zero
    // and a copied one can be told from the cleared destination.
    for (int i = 0; i < source.ByteSize(); ++i) source.Pixels()[i] = static_cast<uint8_t>(i + 1);
  }
  uint32_t DestAt(int x, int y) const {
    uint32_t v;
    // The 800 here, like the 10 in SourceAt, must match the widths created in SetUp.
    std::memcpy(&v, dest.Pixels() + (y * 800 + x) * 4, 4);
    return v;
  }
  uint32_t SourceAt(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, source.Pixels() + (y * 10 + x) * 4, 4);
    return v;
  }
  CImage dest, source;
};

TEST_F(BlitTest, CopiesWhenTheRectangleFitsAtTheRightEdge) {
  EXPECT_EQ(dest.Blit(source, 790, 0, 10, 10, 0, 0), 10);
  EXPECT_EQ(DestAt(790, 0), SourceAt(0, 0));
  EXPECT_EQ(DestAt(799, 9), SourceAt(9, 9));
  EXPECT_EQ(DestAt(789, 0), 0u);
  EXPECT_EQ(DestAt(790, 10), 0u);
}

TEST_F(BlitTest, PartOfTheSourceGoesToItsPlace) {
  // Blit returns the number of rows copied: 3 for a block 2 wide and 3 high. Its last pixel goes
  // from (6, 8) to (4, 6).
  EXPECT_EQ(dest.Blit(source, 3, 4, 2, 3, 5, 6), 3);
  EXPECT_EQ(DestAt(3, 4), SourceAt(5, 6));
  EXPECT_EQ(DestAt(4, 6), SourceAt(6, 8));
  EXPECT_EQ(DestAt(5, 4), 0u);
}

// A rectangle that does not fit is refused whole, not clipped: 795 + 10 is past 800, and 11 + 10
// past 20. The cases with 2147483647 would overflow an int if position and size were simply added.
TEST_F(BlitTest, RefusesRectanglesThatDoNotFit) {
  struct Case {
    int dx, dy, w, h, sx, sy;
  };
  const Case cases[] = {
      {795, 0, 10, 10, 0, 0},  // past the right edge
      {0, 11, 10, 10, 0, 0},   // past the bottom
      {-1, 0, 10, 10, 0, 0},  {0, -1, 10, 10, 0, 0},       {801, 0, 0, 1, 0, 0},
      {0, 0, 10, 10, 1, 0},  // source past its right edge
      {0, 0, 10, 10, 0, -1},  {0, 0, 11, 1, 0, 0},         {0, 0, -5, 5, 0, 0},
      {0, 0, 5, 0, 0, 0},     {2147483647, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 2147483647, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dest.Blit(source, c.dx, c.dy, c.w, c.h, c.sx, c.sy), 0)
        << c.dx << "," << c.dy << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
  }
  for (int i = 0; i < dest.ByteSize(); ++i) ASSERT_EQ(dest.Pixels()[i], 0) << i;
  CImage empty;
  EXPECT_EQ(dest.Blit(empty, 0, 0, 1, 1, 0, 0), 0);
  EXPECT_EQ(empty.Blit(source, 0, 0, 1, 1, 0, 0), 0);
}

// The 8 x 8 block overlaps its target, so the copy order matters. Moving down by 2 from the top
// row would overwrite row 2 before it is read; moving up needs the opposite order, and sideways
// shifts overlap within a row.
TEST_F(BlitTest, OverlappingCopyWithinOneImageMovesTheOriginal) {
  CImage copy;
  ASSERT_TRUE(copy.Create(10, 10));
  ASSERT_EQ(copy.Blit(source, 0, 0, 10, 10, 0, 0), 10);
  for (auto [dx, dy] : {std::pair{0, 2}, {2, 0}, {0, -2}, {-2, 0}, {1, 1}}) {
    // A negative shift becomes a source offset and a positive one a target offset, so both blocks
    // stay inside 10 x 10: -2 reads from 2 and writes to 0.
    const int sx = dx < 0 ? -dx : 0, sy = dy < 0 ? -dy : 0;
    const int tx = dx > 0 ? dx : 0, ty = dy > 0 ? dy : 0;
    CImage moved;
    ASSERT_TRUE(moved.Create(10, 10));
    ASSERT_EQ(moved.Blit(source, 0, 0, 10, 10, 0, 0), 10);
    ASSERT_EQ(moved.Blit(moved, tx, ty, 8, 8, sx, sy), 8);
    for (int y = 0; y < 8; ++y) {
      EXPECT_EQ(std::memcmp(moved.Pixels() + ((ty + y) * 10 + tx) * 4,
                            copy.Pixels() + ((sy + y) * 10 + sx) * 4, 32),
                0)
          << "shift " << dx << "," << dy << " row " << y;
    }
  }
}

// PNG stores 16-bit samples high byte first, and loading keeps the bytes that way: 12 34 stays 12
// 34.
TEST_F(ImageTest, Image16KeepsSamplesInFileOrder) {
  const std::vector<uint8_t> raw = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0xFF, 0x00};
  MakeArchive(dir / "system.pkd",
              {{"G16.PNG", MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 16, raw)},
               {"G8.PNG", MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4})},
               {"RGBA.PNG", MakePng(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba)},
               {"GA16.PNG", MakePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {1, 2, 3, 4})}},
              &archive);
  CImage16 image;
  ASSERT_EQ(image.LoadPng("G16.PNG", archive), 0);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.ByteSize(), 8);
  EXPECT_EQ(std::vector<uint8_t>(image.Pixels(), image.Pixels() + 8), raw);
  for (const char* other : {"G8.PNG", "RGBA.PNG", "GA16.PNG", "NONE.PNG"}) {
    ASSERT_TRUE(image.Create(1, 1));
    EXPECT_EQ(image.LoadPng(other, archive), -1) << other;
    EXPECT_EQ(image.Pixels(), nullptr) << other;
  }
}

// Unlike loaded samples, filled ones have the low byte first: 0xF00F is stored as 0F F0.
TEST(CImage16, FillWritesLittleEndianWords) {
  CImage16 image;
  ASSERT_TRUE(image.Create(2, 1));
  EXPECT_EQ(image.ByteSize(), 4);
  image.Fill(0xF00F);
  const uint8_t expect[] = {0x0F, 0xF0, 0x0F, 0xF0, 0};
  EXPECT_EQ(std::memcmp(image.Pixels(), expect, sizeof expect), 0);
  EXPECT_FALSE(image.Create(0, 1));
}

}  // namespace
