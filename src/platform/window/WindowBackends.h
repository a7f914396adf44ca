// What the two window kinds share; not part of the window's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/Window.h"

namespace window {

std::unique_ptr<Window> CreateSdlWindow();
std::unique_ptr<Window> CreateHeadlessWindow();

// The work area reported when there is no desktop to ask.
constexpr Rect kFallbackWorkArea{0, 0, 1024, 768};

// ZONAR_DESKTOP_BPP set to 16, 24 or 32: true and the desktop format it fakes.
bool DesktopFormatOverride(gfx::Format* out);

// Top-left outer position that centres the window on `workArea`, by the
// game's own rule (which halves the right and bottom edges).
void CentredPosition(const Rect& workArea, int* x, int* y);

// Checks a presented frame's layout; false when it cannot be read.
bool FrameUsable(const uint32_t* pixels, int width, int height, int pitch);
// Copies a usable frame into `out` as width x height tightly packed pixels.
void CopyFrame(const uint32_t* pixels, int width, int height, int pitch,
               std::vector<uint32_t>* out);

// Makes the width x height pixels at `kept` (rows `keptPitch` bytes apart)
// equal those at `pixels` (rows `pitch` bytes apart); false when they were
// already, true when rows were copied.
bool CopyIfChanged(const uint32_t* pixels, int pitch, uint32_t* kept, int keptPitch, int width,
                   int height);

// The frame on screen, kept to tell whether a new one differs.
class ShownFrame {
 public:
  // Takes a usable frame; false when it equals the one kept (padding
  // between rows is not compared).
  bool Take(const uint32_t* pixels, int width, int height, int pitch);
  void Clear();
  uint32_t* Data() { return pixels_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::vector<uint32_t> pixels_;
  int width_ = 0, height_ = 0;
};

// The 800 x 600 picture scaled to fit a width x height window, aspect kept,
// centred: window position = offset + client position * scale.
struct Letterbox {
  float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
};
Letterbox FitLetterbox(int width, int height);
// The window pixels the picture covers.
Rect LetterboxArea(int width, int height);
// Cursor positions through the letterbox: the client pixel under a window
// pixel's centre, and the window pixel whose centre lies nearest a client
// pixel's centre, so that a scale of 1 or more maps a position back to
// itself.
void ClientFromWindow(const Letterbox& box, int wx, int wy, int* x, int* y);
void WindowFromClient(const Letterbox& box, int x, int y, int* wx, int* wy);

// Whether an OpenGL renderer string (GL_RENDERER) names one of Mesa's
// software rasterizers.
bool SoftwareGlRenderer(const char* glRenderer);
// A GPU device node this process may use.
bool GpuDeviceAvailable();

// ZONAR_PRESENT: "renderer" or "surface" forces that way of presenting;
// unset (or anything else) lets the window choose.
enum class PresentChoice { Automatic, Renderer, Surface };
PresentChoice PresentOverride();

}  // namespace window
