// The movie texture: its sizes, the conversion of 24-bit rows into both
// texture formats, the turns of its two textures and the formats it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "audio/CMovieTexture.h"
#include "resources/Log.h"
#include "unit/audio/MovieTestSupport.h"

namespace {

// Drives CMovieTexture on a software device and reads the results back through texture locks and
// its public fields. SetMediaType comes first in each case, because it makes the two textures that
// RenderSample later fills by turns and GetTexture hands out. Sample builds source rows whose
// colours depend on the pixel's place, so a swapped channel or a shifted row shows up as a wrong
// texel. Refused set-ups are checked last, by their return value, their message and the lack of a
// texture.
struct SizeCase {
  int width, height;
  int textureWidth, textureHeight;
};

class MovieTextureSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MovieTextureSizes, ThePowersOfTwoAtLeastTwoAndTheLogLine) {
  const SizeCase c = GetParam();
  auto device = movietest::SoftwareDevice();
  CMovieTexture texture;
  // The log is shared by the whole test program, so it is emptied first; otherwise the count of
  // exactly one line below would include older messages.
  ClearLog();
  ASSERT_EQ(texture.SetMediaType(device.get(), c.width, c.height), 0);
  EXPECT_EQ(texture.textureWidth, c.textureWidth);
  EXPECT_EQ(texture.textureHeight, c.textureHeight);
  // Rows are three bytes a pixel, rounded up to a multiple of four: width 257 gives 771 bytes and
  // a pitch of 772, width 1 gives 3 and 4.
  EXPECT_EQ(texture.videoPitch, (c.width * 3 + 3) / 4 * 4);
  for (const auto& t : texture.textures) {
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), c.textureWidth);
    EXPECT_EQ(t->Height(), c.textureHeight);
    EXPECT_EQ(t->GetFormat(), gfx::Format::X8R8G8B8);
  }
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines().back(), "[CMovieTexture::SetMediaType : 0] movie texture size(" +
                                   std::to_string(c.textureWidth) + " x " +
                                   std::to_string(c.textureHeight) + ")\n");
}

// The cases cover both sides of the rounding: 257 goes up to 512, 64 and 4096 are powers of two
// already and stay, and 1 becomes 2 because of the lower limit.
INSTANTIATE_TEST_SUITE_P(Sizes, MovieTextureSizes,
                         ::testing::Values(SizeCase{320, 240, 512, 256},
                                           SizeCase{640, 480, 1024, 512}, SizeCase{1, 1, 2, 2},
                                           SizeCase{2, 3, 2, 4}, SizeCase{257, 64, 512, 64},
                                           SizeCase{4096, 17, 4096, 32}));

// Five pixels a row (one step of four and one left over), rows padded to the
// pitch with bytes that must not show.
std::vector<uint8_t> Sample(int width, int height) {
  // Must agree with videoPitch: 5 pixels take 15 bytes and one of padding, while 4 pixels take 12
  // and have none.
  const int pitch = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> s(static_cast<size_t>(pitch) * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &s[static_cast<size_t>(y) * pitch + x * 3];
      // The factors keep each channel within a byte for the small sizes used here: at x = 4, y = 2
      // the pixel is blue 42, green 180, red 133.
      p[0] = static_cast<uint8_t>(10 * x + y);        // blue
      p[1] = static_cast<uint8_t>(100 + 20 * x);      // green
      p[2] = static_cast<uint8_t>(255 - 30 * x - y);  // red
    }
  }
  return s;
}

TEST(MovieTexture, RowsGoInAsTheyComeWithEveryPixelOfEachStep) {
  auto device = movietest::SoftwareDevice();
  CMovieTexture texture;
  ASSERT_EQ(texture.SetMediaType(device.get(), 5, 3), 0);
  const std::vector<uint8_t> sample = Sample(5, 3);
  ASSERT_TRUE(texture.RenderSample(sample.data()));
  gfx::Texture* shown = texture.GetTexture();
  ASSERT_EQ(shown, texture.textures[0].get());
  movietest::TextureView view(shown, 5, 3);
  ASSERT_TRUE(view.ok());
  for (int row = 0; row < 3; ++row) {
    for (int x = 0; x < 5; ++x) {
      // The source order blue, green, red ends up as 0xAARRGGBB. For x = 1, row = 2 that is red
      // 223, green 120, blue 12, so 0xFFDF780C.
      const uint32_t expected = 0xFF000000u | uint32_t(255 - 30 * x - row) << 16 |
                                uint32_t(100 + 20 * x) << 8 | uint32_t(10 * x + row);
      EXPECT_EQ(view.Texel(x, row), expected) << "row " << row << ", pixel " << x;
    }
    // The texture is 8 texels wide for a 5 pixel picture, so texel 5 exists but must stay black; a
    // step that ran too far would bring in the 0xEE padding. The mask leaves out the top byte.
    EXPECT_EQ(view.Texel(5, row) & 0xFFFFFFu, 0u) << "past the picture, row " << row;
  }
}

TEST(MovieTexture, SixteenBitTexturesTakeTheTopFiveBitsAndTheOpaqueBit) {
  // Six pixels of blue, green, red. The last, 0x18 0x28 0x38, loses three low bits a channel and
  // becomes 3, 5 and 7, so 0x8000 + (7 << 10) + (5 << 5) + 3 = 0x9CA3.
  const uint8_t bgr[] = {0x07, 0xF8, 0xFF, 0x08, 0x10, 0x00, 0xFF, 0x00, 0x80,
                         0x00, 0x00, 0x00, 0x7F, 0x80, 0x81, 0x18, 0x28, 0x38};
  uint16_t out[6] = {};
  MovieRowToA1R5G5B5(bgr, out, 6);
  const uint16_t expected[6] = {0xFFE0, 0x8041, 0xC01F, 0x8000, 0xC20F, 0x9CA3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << "pixel " << i;

  auto device = movietest::SoftwareDevice();
  CMovieTexture texture;
  // The same pixels now go through RenderSample, which shows that the texture path gives the same
  // texels as the bare row function.
  ASSERT_EQ(texture.SetMediaType(device.get(), 6, 1, gfx::Format::A1R5G5B5), 0);
  EXPECT_EQ(texture.textureFormat, gfx::Format::A1R5G5B5);
  ASSERT_TRUE(texture.RenderSample(bgr));
  gfx::LockedRect locked;
  ASSERT_FALSE(gfx::Failed(texture.GetTexture()->Lock(&locked)));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(static_cast<const uint16_t*>(locked.bits)[i], expected[i]) << "texel " << i;
  texture.GetTexture()->Unlock();
}

TEST(MovieTexture, TheTwoTexturesTakeTurnsAndTheShownOneIsNeverWritten) {
  auto device = movietest::SoftwareDevice();
  CMovieTexture texture;
  ASSERT_EQ(texture.SetMediaType(device.get(), 4, 2), 0);
  std::vector<uint8_t> sample = Sample(4, 2);
  for (int frame = 0; frame < 4; ++frame) {
    gfx::Texture* before = texture.GetTexture();
    sample[0] = static_cast<uint8_t>(frame);  // the first pixel's blue numbers the frame
    ASSERT_TRUE(texture.RenderSample(sample.data()));
    gfx::Texture* after = texture.GetTexture();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, texture.textures[frame % 2].get());
    movietest::TextureView view(after, 4, 2);
    EXPECT_EQ(view.Texel(0, 0) & 0xFF, static_cast<uint32_t>(frame));
  }
  EXPECT_EQ(texture.framesRendered.load(), 4u);

  // A texture that cannot be locked drops the frame and keeps the turn.
  gfx::LockedRect held;
  // Holding the lock on the texture due next makes RenderSample's own lock fail.
  ASSERT_FALSE(gfx::Failed(texture.textures[texture.writeIndex]->Lock(&held)));
  gfx::Texture* shown = texture.GetTexture();
  EXPECT_FALSE(texture.RenderSample(sample.data()));
  EXPECT_EQ(texture.GetTexture(), shown);
  // This releases the right texture just because the failed call left writeIndex where it was.
  texture.textures[texture.writeIndex]->Unlock();
}

TEST(MovieTexture, FormatsItCannotFillAndTexturesItCannotMakeAreRefusedWithTheirMessages) {
  auto device = movietest::SoftwareDevice();
  CMovieTexture texture;
  // A capture ends when its text is fetched, so each refusal needs a capture of its own.
  testing::internal::CaptureStderr();
  EXPECT_NE(texture.SetMediaType(device.get(), 320, 240, gfx::Format::R5G6B5), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Texture is format we can't handle! Format = 0x17"),
            std::string::npos);
  EXPECT_EQ(texture.GetTexture(), nullptr);

  testing::internal::CaptureStderr();
  EXPECT_NE(texture.SetMediaType(device.get(), 5000, 240), 0);  // beyond the device's sizes
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Could not create the D3DX texture!  hr=0x8876086c"),
            std::string::npos);
  EXPECT_EQ(texture.GetTexture(), nullptr);
  // With no texture made, a frame has nowhere to go and must be turned down.
  EXPECT_FALSE(texture.RenderSample(Sample(4, 2).data()));
}

}  // namespace
