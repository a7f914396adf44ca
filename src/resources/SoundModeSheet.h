// The sound mode's pictures: its background, and its own 256 x 128 sheet of
// the bar's four buttons, plain in the top row and highlighted below, each
// button at the place it takes in the bar. The engine cuts the sheet by
// these rectangles and the demo builder paints it from them.
#pragma once

#include "resources/SheetLayout.h"

namespace soundmode_sheet {
inline constexpr const char* kBackgroundName = "CONFIG\\SOUNDMODE.png";
inline constexpr int kBackgroundWidth = 800;
inline constexpr int kBackgroundHeight = 600;

inline constexpr const char* kBarSheetName = "SYSTEM\\soundmode_bar.png";
inline constexpr int kBarSheetWidth = 256;
inline constexpr int kBarSheetHeight = 128;
inline constexpr int kButtonHeight = 64;

// The bar's buttons, left to right: previous, play, stop, next.
inline constexpr int kButtons = 4;
inline constexpr SheetRect kButtonRects[kButtons] = {
    {0, 0, 32, 64}, {32, 0, 128, 64}, {128, 0, 224, 64}, {224, 0, 256, 64}};
// A button's highlighted picture, under its plain one.
constexpr SheetRect Lit(const SheetRect& r) {
  return {r.left, r.top + kButtonHeight, r.right, r.bottom + kButtonHeight};
}
}  // namespace soundmode_sheet
