#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "script/Layers.h"

namespace {

CImage Noise(int w, int h, uint32_t seed) {
  CImage image;
  EXPECT_TRUE(image.Create(w, h));
  uint32_t state = seed;
  for (int i = 0; i < image.ByteSize(); i += 4) {
    state = state * 1664525u + 1013904223u;
    std::memcpy(image.Pixels() + i, &state, 4);
  }
  return image;
}

uint32_t TexelAt(const gfx::LockedRect& lr, int x, int y) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
  return v;
}

// Texel by texel, where each tile of the buffer lives in its textures: the
// picture's pixel under it, or transparent black beyond the picture, past
// the buffer's size or in slots no tile uses.
void ExpectTiles(TiledPicture& b, const CImage& source) {
  ASSERT_TRUE(b.TexturesMade());
  const int count = b.columns * b.rows;
  for (size_t t = 0; t < b.textures.size(); ++t) {
    CTexture& texture = b.textures[t];
    gfx::LockedRect lr;
    ASSERT_FALSE(gfx::Failed(texture.texture->Lock(&lr)));
    int wrong = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const int k = static_cast<int>(t) * kTilesPerTexture + (y / 16) * 16 + x / 16;
        uint32_t want = 0;
        if (k < count) {
          const int sx = (k % b.columns) * 16 + x % 16;
          const int sy = (k / b.columns) * 16 + y % 16;
          if (sx < std::min(source.Width(), b.width) && sy < std::min(source.Height(), b.height)) {
            std::memcpy(&want, source.Pixels() + (sy * source.Width() + sx) * 4, 4);
          }
        }
        if (TexelAt(lr, x, y) != want && ++wrong <= 3) {
          ADD_FAILURE() << "texture " << t << " texel " << x << "," << y;
        }
      }
    }
    texture.texture->Unlock();
    EXPECT_EQ(wrong, 0) << "texture " << t;
  }
}

TEST(TiledPictureUpload, EveryTexelIsThePicturesOrTransparent) {
  std::unique_ptr<gfx::Device> device = gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
  ASSERT_NE(device, nullptr);
  struct Case {
    int bufferW, bufferH;  // the buffer
    int w, h;              // the picture
  };
  // Whole pictures, pictures smaller than the buffer (partial tiles, unused
  // tiles), larger ones (cut at the buffer's size), one pixel.
  const Case cases[] = {
      {kBgWidth, kBgHeight, 800, 600}, {kBgWidth, kBgHeight, 37, 23},
      {kBgWidth, kBgHeight, 805, 9},   {kChrWidth, kChrHeight, 512, 600},
      {kChrWidth, kChrHeight, 1, 1},   {kChrWidth, kChrHeight, 600, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.bufferW << "x" << c.bufferH << " <- " << c.w << "x" << c.h);
    TiledPicture b;
    b.Build(device.get(), c.bufferW, c.bufferH);
    // A full picture first, so that every texel the second one does not
    // cover must be cleared again rather than kept.
    const CImage before = Noise(c.bufferW, c.bufferH, 7);
    b.Upload(before);
    ExpectTiles(b, before);
    const CImage picture = Noise(c.w, c.h, static_cast<uint32_t>(c.w * 131 + c.h));
    b.Upload(picture);
    ExpectTiles(b, picture);
  }
}

}  // namespace
