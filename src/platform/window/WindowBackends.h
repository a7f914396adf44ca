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

}  // namespace window
