/*
 * Turns a mouse button or a logical action into one yes or no for the script scene. ClickStateOf
 * takes a snapshot of window, cursor and button, and ClickTest judges it without touching the app.
 * IsDecide and IsCancel ask the app for the action only when the verdict is AskAction.
 */
#include "script/ClickTests.h"

#include "input/Actions.h"
#include "script/ScriptPlay.h"

namespace {

constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyRightAlt = 0xB8;
constexpr int kKeyEnter = 0x1C;

}  // namespace

ClickVerdict ClickTest(const ClickState& s, const ClickRect* area) {
  // Alt+Enter must not also confirm; an inactive window or an open dialog
  // keeps the screen underneath from reacting.
  if (s.altEnterHeld || !s.windowActive || s.confirmOpen) return ClickVerdict::No;
  // With the mouse outside, the area no longer matters: even kClickAnywhere falls back to the
  // action here.
  if (!s.mouseInside) return ClickVerdict::AskAction;
  if (area == nullptr) return s.click ? ClickVerdict::Yes : ClickVerdict::AskAction;
  // Without a click this gives No, where a null area would ask the action.
  if (area->right == -1 && area->bottom == -1)
    return s.click ? ClickVerdict::Yes : ClickVerdict::No;
  if (area->left == -1 && area->top == -1) return ClickVerdict::AskAction;
  // The borders are excluded: an area from 10 to 20 takes 11 to 19.
  const bool inside =
      area->left < s.x && s.x < area->right && area->top < s.y && s.y < area->bottom;
  return s.click && inside ? ClickVerdict::Yes : ClickVerdict::AskAction;
}

bool IsHovered(int32_t x, int32_t y, const ClickRect& b) {
  // For a button whose left edge is 100, x = 93 hovers (101 > 100) and x = 92 does not.
  return x < b.right && x + 8 > b.left && y < b.bottom && y + 8 > b.top;
}

bool AltEnterHeld(const CInput& input) {
  return (input.IsKeyHeld(kKeyLeftAlt) || input.IsKeyHeld(kKeyRightAlt)) &&
         input.IsKeyHeld(kKeyEnter);
}

ClickState ScriptPlay::ClickStateOf(bool click) const {
  ClickState s;
  s.altEnterHeld = AltEnterHeld(app->Input());
  s.windowActive = app->WindowActive();
  s.confirmOpen = confirmOpen;
  s.mouseInside = mouseInside;
  s.click = click;
  s.x = cursor[0];
  s.y = cursor[1];
  return s;
}

bool ScriptPlay::IsDecide(const ClickRect* area) const {
  const ClickVerdict v = ClickTest(ClickStateOf(leftClick), area);
  return v == ClickVerdict::Yes ||
         (v == ClickVerdict::AskAction && app->IsActionTriggered(ACTION_DECIDE, 0));
}

bool ScriptPlay::IsCancel(const ClickRect* area) const {
  const ClickVerdict v = ClickTest(ClickStateOf(rightClick), area);
  return v == ClickVerdict::Yes ||
         (v == ClickVerdict::AskAction && app->IsActionTriggered(ACTION_CANCEL, 0));
}
