// The window factory and the helpers both window kinds use.
#include <cstdlib>
#include <cstring>

#include "platform/window/WindowBackends.h"

namespace window {
namespace {

// Far above any desktop; keeps width * height * 4 well inside int range.
constexpr int kMaxFrameSide = 16384;

}  // namespace

std::unique_ptr<Window> CreateWindow(bool headless) {
  return headless ? CreateHeadlessWindow() : CreateSdlWindow();
}

bool DesktopFormatOverride(gfx::Format* out) {
  const char* value = std::getenv("ZONAR_DESKTOP_BPP");
  if (value == nullptr) return false;
  if (std::strcmp(value, "16") == 0) {
    *out = gfx::Format::R5G6B5;
  } else if (std::strcmp(value, "24") == 0) {
    *out = gfx::Format::R8G8B8;
  } else if (std::strcmp(value, "32") == 0) {
    *out = gfx::Format::X8R8G8B8;
  } else {
    return false;
  }
  return true;
}

void CentredPosition(const Rect& workArea, int* x, int* y) {
  *x = workArea.right / 2 - kClientWidth / 2;
  *y = workArea.bottom / 2 - kClientHeight / 2;
}

bool FrameUsable(const uint32_t* pixels, int width, int height, int pitch) {
  if (pixels == nullptr) return false;
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
  return pitch >= width * 4 && pitch % 4 == 0;
}

void CopyFrame(const uint32_t* pixels, int width, int height, int pitch,
               std::vector<uint32_t>* out) {
  const size_t w = static_cast<size_t>(width);
  out->resize(w * static_cast<size_t>(height));
  const size_t stride = static_cast<size_t>(pitch) / 4;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    std::memcpy(out->data() + y * w, pixels + y * stride, w * 4);
  }
}

}  // namespace window
