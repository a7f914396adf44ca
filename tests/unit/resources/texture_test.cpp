/*
 * Checks how CTexture creates textures, uploads whole levels and uploads rectangles. The tests
 * create a texture on a software device, upload known bytes and compare them with what Locked
 * copies back out. Where creation has to fail, RefusingDevice returns a chosen code before the
 * real device is asked, and the captured error output shows which message the code led to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/CTexture.h"
#include "support/CountingDevice.h"

namespace {

// The software device, except that texture creation fails with a chosen code.
class RefusingDevice : public testsupport::CountingDevice {
 public:
  // With Ok, creation passes through to the base device; another value is returned as it is and no
  // texture is made.
  gfx::Result refusal = gfx::Ok;
  gfx::Result CreateTexture(int w, int h, gfx::Format f, gfx::Pool pool, bool rt,
                            std::unique_ptr<gfx::Texture>* out) override {
    if (refusal != gfx::Ok) return refusal;
    return CountingDevice::CreateTexture(w, h, f, pool, rt, out);
  }
};

// Returns the pixels without row padding. Rows start lr.pitch bytes apart, which may be more than
// width * bytesPerPixel, so each is copied separately; the result compares directly with a tightly
// packed source. The texture has to be valid, and it is unlocked again before returning.
std::vector<uint8_t> Locked(CTexture& t) {
  gfx::LockedRect lr;
  // EXPECT is used because ASSERT does not compile in a function that returns a value.
  EXPECT_FALSE(gfx::Failed(t.texture->Lock(&lr)));
  std::vector<uint8_t> out;
  for (int y = 0; y < t.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(lr.bits) + y * lr.pitch;
    out.insert(out.end(), row, row + t.width * t.bytesPerPixel);
  }
  t.texture->Unlock();
  return out;
}

TEST(CTexture, FailedCreationNamesItsCauseAndRefusesUploads) {
  struct Case {
    gfx::Result code;
    const char* text;  // empty: no message
  };
  const Case cases[] = {
      {gfx::E_OutOfMemory, "メモリ不足"},
      {gfx::Err_OutOfVideoMemory, "ビデオメモリーが足りない"},
      {gfx::Err_NotAvailable, "テクスチャーデータではない"},
      {gfx::Err_InvalidCall, "読み込めるフォーマットではない"},
      {gfx::ErrX_InvalidData, "テクスチャーデータが壊れている"},
      {gfx::E_Fail, ""},
  };
  RefusingDevice device;
  const std::vector<uint8_t> pixels(64, 0x11);
  for (const Case& c : cases) {
    device.refusal = c.code;
    CTexture texture;
    // Messages go to the standard error stream. The capture has to be ended by GetCapturedStderr
    // before the next round starts another one.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture.Create(&device, 4, 4, gfx::Format::A8R8G8B8));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, *c.text ? std::string("[message] ") + c.text + "\n" : "") << c.text;
    EXPECT_FALSE(texture.valid);
    // After a failed creation there is no texture to write to, so both uploads must report -1.
    EXPECT_EQ(texture.Upload(pixels.data()), -1);
    EXPECT_EQ(texture.UploadRect(pixels.data(), 0, 0, 1, 1), -1);
  }
}

TEST(CTexture, FormatsAndTheirPixelSizes) {
  testsupport::CountingDevice device;
  const std::pair<gfx::Format, int> cases[] = {
      {gfx::Format::A8R8G8B8, 4}, {gfx::Format::X8R8G8B8, 4}, {gfx::Format::R5G6B5, 2},
      {gfx::Format::A4R4G4B4, 2}, {gfx::Format::A1R5G5B5, 2},
  };
  for (auto [format, bytes] : cases) {
    CTexture texture;
    ASSERT_TRUE(texture.Create(&device, 8, 4, format)) << static_cast<int>(format);
    EXPECT_TRUE(texture.valid);
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.height, 4);
    EXPECT_EQ(texture.bytesPerPixel, bytes);
  }
  CTexture depth;
  testing::internal::CaptureStderr();  // the device calls it an invalid request
  EXPECT_FALSE(depth.Create(&device, 8, 4, gfx::Format::D16));
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(depth.valid);
}

TEST(CTexture, UploadFillsTheWholeLevel) {
  testsupport::CountingDevice device;
  CTexture texture;
  ASSERT_TRUE(texture.Create(&device, 4, 2, gfx::Format::A8R8G8B8));
  // 4 x 2 pixels of 4 bytes are 32 bytes. The values 1 to 32 are all different, so a swapped row
  // or a shifted pixel shows up.
  std::vector<uint8_t> pixels(32);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(texture.Upload(pixels.data()), 0);
  EXPECT_EQ(Locked(texture), pixels);
}

TEST(CTexture, UploadRectWritesOnlyItsRectangle) {
  testsupport::CountingDevice device;
  CTexture texture;
  ASSERT_TRUE(texture.Create(&device, 4, 3, gfx::Format::A4R4G4B4));
  ASSERT_EQ(texture.Upload(std::vector<uint8_t>(24, 0).data()), 0);
  const uint8_t patch[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(texture.UploadRect(patch, 1, 1, 2, 2), 0);
  std::vector<uint8_t> expect(24, 0);
  // A row is 4 pixels of 2 bytes, so 8 bytes. Row 1, column 1 starts at 8 + 2 = 10, and the
  // patch's second row lands at 16 + 2 = 18, 4 bytes each.
  std::memcpy(&expect[1 * 8 + 2], patch, 4);
  std::memcpy(&expect[2 * 8 + 2], patch + 4, 4);
  EXPECT_EQ(Locked(texture), expect);

  // In turn: past the right edge (3 + 2 > 4), past the bottom (2 + 2 > 3), a negative x, a
  // negative width, and an x so large that adding the width would overflow an int.
  const int outside[][4] = {
      {3, 0, 2, 1}, {0, 2, 1, 2}, {-1, 0, 1, 1}, {0, 0, -1, 1}, {2147483647, 0, 1, 1}};
  for (const auto& r : outside) {
    EXPECT_EQ(texture.UploadRect(patch, r[0], r[1], r[2], r[3]), -1) << r[0] << "," << r[1];
  }
  // An empty rectangle at the far corner still lies within bounds (4 + 0 = 4, 3 + 0 = 3), so it
  // succeeds and changes nothing.
  EXPECT_EQ(texture.UploadRect(patch, 4, 3, 0, 0), 0);
  EXPECT_EQ(Locked(texture), expect);
}

}  // namespace
