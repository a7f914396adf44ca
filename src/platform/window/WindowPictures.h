// The window's icons (resources 107 and 108 of the original program) and
// its cursor (resource 130), as 0xAARRGGBB pixels, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace window {

struct Picture {
  int width = 0;
  int height = 0;
  int hotX = 0;  // cursor hot spot; 0 for icons
  int hotY = 0;
  std::vector<uint32_t> argb;
};

Picture LargeIcon();      // 32 x 32
Picture SmallIcon();      // 16 x 16
Picture CursorPicture();  // 32 x 32, hot spot at the arrow's tip

}  // namespace window
