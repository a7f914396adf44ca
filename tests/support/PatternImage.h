// A picture with every pixel different, and translucent stripes, for the
// tiled-picture tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "resources/CImage.h"

namespace testsupport {

inline CImage PatternImage(int w, int h, uint32_t seed) {
  CImage image;
  EXPECT_TRUE(image.Create(w, h));
  auto* p = reinterpret_cast<uint32_t*>(image.Pixels());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[y * w + x] = ((x / 7 + y / 5) % 4 == 0 ? 0x80000000u : 0xFF000000u) |
                     ((uint32_t(x) * 3 + seed) & 0xFF) << 16 | (uint32_t(y) & 0xFF) << 8 | seed;
  return image;
}

}  // namespace testsupport
