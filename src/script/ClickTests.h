// The click tests every system screen shares: when a click counts, when the
// logical action decides instead, and when the cursor hovers a button.
#pragma once

#include <cstdint>

#include "input/CInput.h"

// A screen rectangle (left, top, right, bottom). Two special values:
// kClickAnywhere takes the click wherever the cursor is and never asks the
// action; kKeysOnly ignores the mouse.
struct ClickRect {
  int32_t left, top, right, bottom;
};
inline constexpr ClickRect kClickAnywhere = {0, 0, -1, -1};
inline constexpr ClickRect kKeysOnly = {-1, -1, 0, 0};

// What a click test saw, before the logical action is asked.
struct ClickState {
  bool altEnterHeld = false;
  bool windowActive = true;
  bool confirmOpen = false;
  bool mouseInside = true;
  bool click = false;  // left for Decide, right for Cancel
  int32_t x = 0, y = 0;
};

enum class ClickVerdict {
  No,         // false, whatever the action says
  Yes,        // true
  AskAction,  // the logical action decides
};

// `area` nullptr: a click anywhere counts.
ClickVerdict ClickTest(const ClickState& state, const ClickRect* area);

// The cursor counts as the box (x, y, x + 8, y + 8); hovered when that box
// overlaps the button strictly on both axes.
bool IsHovered(int32_t x, int32_t y, const ClickRect& button);

// Left Alt or right Alt, and Enter, held on the keyboard.
bool AltEnterHeld(const CInput& input);
