// A presenter that keeps the frame as a screen would: a whole frame
// replaces it, a changed frame writes only its rectangles into it. Were a
// changed pixel outside the rectangles it is told of, the kept frame would
// differ from a whole redraw's, which is what the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/Device.h"

namespace testsupport {

class KeepingPresenter : public gfx::Presenter {
 public:
  bool PresentFrame(const uint32_t* pixels, int width, int height, int pitch) override {
    frame.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      std::memcpy(&frame[static_cast<size_t>(y) * width],
                  reinterpret_cast<const uint8_t*>(pixels) + y * pitch,
                  static_cast<size_t>(width) * 4);
    ++whole;
    return true;
  }
  bool PresentSameFrame() override {
    ++same;
    return true;
  }
  bool PresentChanged(const uint32_t* pixels, int width, int height, int pitch,
                      const ChangedRect* rects, size_t count) override {
    if (frame.size() != static_cast<size_t>(width) * height) {
      ADD_FAILURE() << "a changed frame of " << width << " x " << height
                    << " without a whole frame of that size before it";
      return false;
    }
    for (size_t i = 0; i < count; ++i)
      for (int y = rects[i].y0; y < rects[i].y1; ++y)
        std::memcpy(&frame[static_cast<size_t>(y) * width + rects[i].x0],
                    reinterpret_cast<const uint8_t*>(pixels) + y * pitch + rects[i].x0 * 4,
                    static_cast<size_t>(rects[i].x1 - rects[i].x0) * 4);
    ++changed;
    return true;
  }

  std::vector<uint32_t> frame;
  int whole = 0, same = 0, changed = 0;
};

}  // namespace testsupport
