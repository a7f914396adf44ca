// What the movie tests share: test movies made with mkdemo's test pattern
// (colour bars, the frame number in digits and as a row of bit cells, a
// 440 Hz tone with a 1 kHz beep at each second), a software device to play
// them on, and readers of what the movie texture shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mkdemo/DemoMovies.h"
#include "platform/gfx/Device.h"
#include "unit/audio/SoundTestSupport.h"

namespace movietest {

// The test pattern, `frames` long at width x height; made once per run.
inline const std::string& TestPattern(int frames, int width, int height, bool withSound = true) {
  static std::map<std::tuple<int, int, int, bool>, std::string> made;
  std::string& bytes = made[{frames, width, height, withSound}];
  if (bytes.empty()) {
    MovieRecipe recipe = *FindDemoMovie("f9add");
    recipe.frames = frames;
    std::vector<int16_t> sound;
    if (withSound) sound = recipe.sound(static_cast<double>(frames) / kDemoMovieRate);
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_TRUE(EncodeDemoMovie(recipe, width, height, sound, &data, &error)) << error;
    bytes.assign(data.begin(), data.end());
  }
  return bytes;
}

inline std::unique_ptr<gfx::Device> SoftwareDevice() {
  return gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
}

inline int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Whether two colours agree within what the lossy codec changes.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 40) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  }
  return true;
}

// What an X8R8G8B8 movie texture holds at picture point (x, y) in 640 x 480
// units: the texture keeps the picture's rows bottom row first.
class TextureView {
 public:
  TextureView(gfx::Texture* texture, int videoWidth, int videoHeight)
      : texture_(texture), width_(videoWidth), height_(videoHeight) {
    ok_ = texture_ != nullptr && !gfx::Failed(texture_->Lock(&locked_));
  }
  ~TextureView() {
    if (ok_) texture_->Unlock();
  }
  bool ok() const { return ok_; }

  uint32_t AtPicture(double x, double y) const {
    const int px = static_cast<int>(x * width_ / 640.0);
    const int py = static_cast<int>(y * height_ / 480.0);
    return Texel(px, height_ - 1 - py);
  }
  uint32_t Texel(int x, int row) const {
    const auto* bits = static_cast<const uint8_t*>(locked_.bits);
    return reinterpret_cast<const uint32_t*>(bits + static_cast<ptrdiff_t>(row) * locked_.pitch)[x];
  }

  // The frame number in the bit cells along the bottom; -1 when a cell is
  // neither clearly white nor clearly black.
  int FrameNumber() const {
    int n = 0;
    const double cell = 640.0 / kTestPatternBits;
    for (int bit = 0; bit < kTestPatternBits; ++bit) {
      const uint32_t c = AtPicture((bit + 0.5) * cell, (kTestPatternCodeTop + 480) / 2.0);
      if (Near(c, 0xFFFFFF, 60)) {
        n = n * 2 + 1;
      } else if (Near(c, 0x000000, 60)) {
        n = n * 2;
      } else {
        return -1;
      }
    }
    return n;
  }

 private:
  gfx::Texture* texture_;
  int width_, height_;
  gfx::LockedRect locked_;
  bool ok_ = false;
};

// Root mean square of samples [from, to) of `s`.
inline double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, s.size());
  if (to <= from) return 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

}  // namespace movietest
