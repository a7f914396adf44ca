// The window factory and the helpers both window kinds use.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/window/WindowBackends.h"

namespace window {
namespace {

// Far above any desktop; keeps width * height * 4 well inside int range.
constexpr int kMaxFrameSide = 16384;

}  // namespace

std::unique_ptr<Window> CreateWindow(bool headless) {
  return headless ? CreateHeadlessWindow() : CreateSdlWindow();
}

void PrepareEnvironment() {
  // A variable that is set but empty counts as set and is left alone. The path given otherwise
  // reads as an empty file, so there is no table to parse.
  if (std::getenv("XCOMPOSEFILE") == nullptr) setenv("XCOMPOSEFILE", "/dev/null", 0);
}

// Only the exact strings match, so "032" or "8" counts as no override. On false, `out` is left
// untouched and the caller's own value stands.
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
  // The sides are bounded before the next line multiplies, so width * 4 is at most 65536 there.
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
  // The pitch must be whole pixels because the copying below steps through uint32_t pointers. A
  // frame 800 wide needs at least 3200 bytes a row; 3328 passes too, with 128 bytes of padding.
  return pitch >= width * 4 && pitch % 4 == 0;
}

void CopyFrame(const uint32_t* pixels, int width, int height, int pitch,
               std::vector<uint32_t>* out) {
  const size_t w = static_cast<size_t>(width);
  out->resize(w * static_cast<size_t>(height));
  // Steps in pixels, not bytes: a pitch of 3328 gives 832, so source row 2 starts at pixel 1664
  // while its packed copy starts at 1600.
  const size_t stride = static_cast<size_t>(pitch) / 4;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    std::memcpy(out->data() + y * w, pixels + y * stride, w * 4);
  }
}

bool CopyIfChanged(const uint32_t* pixels, int pitch, uint32_t* kept, int keptPitch, int width,
                   int height) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const size_t stride = static_cast<size_t>(pitch) / 4;
  const size_t keptStride = static_cast<size_t>(keptPitch) / 4;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    // Equal rows at the top are only compared. If row 10 is the first to differ, rows 0 to 9 stay
    // as they are and 10 to the last are copied.
    if (std::memcmp(kept + y * keptStride, pixels + y * stride, rowBytes) == 0) continue;
    // From the first row that differs on, copy without comparing.
    for (size_t r = y; r < static_cast<size_t>(height); ++r) {
      std::memcpy(kept + r * keptStride, pixels + r * stride, rowBytes);
    }
    return true;
  }
  return false;
}

bool ShownFrame::Take(const uint32_t* pixels, int width, int height, int pitch) {
  // A usable frame has positive sides, so the 0 x 0 state at the start and after Clear always
  // lands here and the first frame counts as new.
  if (width != width_ || height != height_) {
    CopyFrame(pixels, width, height, pitch, &pixels_);
    width_ = width;
    height_ = height;
    return true;
  }
  return CopyIfChanged(pixels, pitch, pixels_.data(), width * 4, width, height);
}

void ShownFrame::Clear() {
  // Swapping with an empty vector gives the memory back, which clear() alone would not do.
  std::vector<uint32_t>().swap(pixels_);
  width_ = height_ = 0;
}

Letterbox FitLetterbox(int width, int height) {
  Letterbox box;
  if (width <= 0 || height <= 0) return box;
  // The smaller ratio wins so that both sides fit. For 1920 x 1080 the ratios are 2.4 and 1.8; 1.8
  // makes the picture 1440 wide, with offsets of 240 and 0.
  box.scale = std::min(static_cast<float>(width) / kClientWidth,
                       static_cast<float>(height) / kClientHeight);
  box.offsetX = (static_cast<float>(width) - kClientWidth * box.scale) / 2.0f;
  box.offsetY = (static_cast<float>(height) - kClientHeight * box.scale) / 2.0f;
  return box;
}

Rect LetterboxArea(int width, int height) {
  if (width <= 0 || height <= 0) return Rect{0, 0, kClientWidth, kClientHeight};
  const Letterbox box = FitLetterbox(width, height);
  // The long side is covered exactly; the short one is rounded to a pixel.
  const int w = std::min(width, static_cast<int>(std::lround(kClientWidth * box.scale)));
  const int h = std::min(height, static_cast<int>(std::lround(kClientHeight * box.scale)));
  // Integer halving puts an odd spare pixel on the right or bottom: a 1025 x 768 window has a 1024
  // wide picture with left at 0.
  const int left = (width - w) / 2;
  const int top = (height - h) / 2;
  return Rect{left, top, left + w, top + h};
}

// Rounds down rather than towards zero, so the bars stay outside the picture. With scale 1.8 and
// offset 240, window pixel 240 gives 0 and 239 gives -1, where truncation would give 0. The scale
// must not be zero; FitLetterbox returns 1 for an empty window.
void ClientFromWindow(const Letterbox& box, int wx, int wy, int* x, int* y) {
  *x = static_cast<int>(std::floor((static_cast<float>(wx) + 0.5f - box.offsetX) / box.scale));
  *y = static_cast<int>(std::floor((static_cast<float>(wy) + 0.5f - box.offsetY) / box.scale));
}

void WindowFromClient(const Letterbox& box, int x, int y, int* wx, int* wy) {
  *wx = static_cast<int>(std::floor(box.offsetX + (static_cast<float>(x) + 0.5f) * box.scale));
  *wy = static_cast<int>(std::floor(box.offsetY + (static_cast<float>(y) + 0.5f) * box.scale));
}

bool SoftwareGlRenderer(const char* glRenderer) {
  if (glRenderer == nullptr) return false;
  std::string name(glRenderer);
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

bool GpuDeviceAvailable() {
  std::error_code ec;
  // With the error code passed, a directory that cannot be opened yields no entries instead of
  // throwing, and the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can match only at the start of the name, so it serves as a prefix
    // test.
    if (name.rfind("renderD", 0) != 0 && name.rfind("card", 0) != 0) continue;
    if (access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

PresentChoice PresentOverride() {
  const char* value = std::getenv("ZONAR_PRESENT");
  if (value == nullptr) return PresentChoice::Automatic;
  if (std::strcmp(value, "renderer") == 0) return PresentChoice::Renderer;
  if (std::strcmp(value, "surface") == 0) return PresentChoice::Surface;
  return PresentChoice::Automatic;
}

}  // namespace window
