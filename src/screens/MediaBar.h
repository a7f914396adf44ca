// The bar of four buttons (previous, play, stop, next) and the close button
// that sound mode and movie mode share: where they are and what the cursor
// is over.
#pragma once

#include <cstdint>

#include "script/ClickTests.h"

namespace media_bar {

// What the cursor was last over: a button of the bar, or the close button.
inline constexpr int32_t kItemBar = 0;
inline constexpr int32_t kItemClose = 3;
// The bar's buttons.
inline constexpr int32_t kPrevious = 0;
inline constexpr int32_t kPlay = 1;
inline constexpr int32_t kStop = 4;
inline constexpr int32_t kNext = 5;

struct Button {
  int32_t button;
  ClickRect rect;
};
// Left to right.
inline constexpr int kButtons = 4;
inline constexpr Button kBar[kButtons] = {{kPrevious, {272, 528, 304, 592}},
                                          {kPlay, {304, 528, 400, 592}},
                                          {kStop, {400, 528, 496, 592}},
                                          {kNext, {496, 528, 528, 592}}};
inline constexpr ClickRect kCloseArea = {720, 520, 784, 584};

// Notes in *item and *button what (x, y) is over; true when it is over
// something. Otherwise both keep what was hovered last, for the Decide
// button.
inline bool Hover(int32_t x, int32_t y, int32_t* item, int32_t* button) {
  bool hovering = false;
  for (const Button& b : kBar) {
    if (IsHovered(x, y, b.rect)) {
      *item = kItemBar;
      *button = b.button;
      hovering = true;
    }
  }
  if (IsHovered(x, y, kCloseArea)) {
    *item = kItemClose;
    hovering = true;
  }
  return hovering;
}

}  // namespace media_bar
