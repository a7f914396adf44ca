/*
 * Replays a list of script events into a ScriptedInput, frame by frame. The constructor sorts the
 * events by frame and works out how many pads they mention; Apply then moves a cursor through the
 * list, so each event takes effect once and frames must be asked for in rising order. Keys,
 * buttons and axes are overwritten, while motion and wheel add up until a reader clears them.
 */
#include "platform/input/ScriptPlayer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/window/Window.h"

namespace input {
namespace {

// Pending motion and wheel can pile up over many lines of one frame.
void AddClamped(int32_t* sum, int64_t delta) {
  // The sum is formed in 64 bits, so it can't overflow before it is clamped.
  const int64_t v = std::clamp<int64_t>(*sum + delta, INT32_MIN / 2, INT32_MAX / 2);
  *sum = static_cast<int32_t>(v);
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
  // The sort must be stable: a down and an up of one key in the same frame would otherwise be free
  // to swap.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  for (const ScriptEvent& ev : events_) {
    const bool padLine = ev.kind == ScriptEvent::Kind::PadButton ||
                         ev.kind == ScriptEvent::Kind::PadAxis ||
                         ev.kind == ScriptEvent::Kind::PadHat;
    // Pad 3 alone makes the count 4, so pads 0 to 2 exist too, though idle.
    if (padLine) padCount_ = std::max(padCount_, std::clamp(ev.pad, 0, kMaxPads - 1) + 1);
  }
}

void ScriptPlayer::Apply(int frame, ScriptedInput* state, window::Window* win) {
  // Using <= catches up on frames that were skipped.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const ScriptEvent& ev = events_[next_];
    const uint8_t held = ev.value != 0 ? 0x80 : 0;
    switch (ev.kind) {
      case ScriptEvent::Kind::Key:
        if (ev.index >= 0 && ev.index < kKeyCount) state->keys[ev.index] = held;
        break;
      case ScriptEvent::Kind::Mouse:
        if (win != nullptr) {
          int x = 0, y = 0;
          win->CursorPos(&x, &y);
          // Motion is the distance from the old cursor position, so it must be taken before
          // SetCursorPos moves the cursor.
          AddClamped(&state->dx, static_cast<int64_t>(ev.value) - x);
          AddClamped(&state->dy, static_cast<int64_t>(ev.y) - y);
          win->SetCursorPos(ev.value, ev.y);
        }
        break;
      case ScriptEvent::Kind::Button:
        if (ev.index >= 0 && ev.index < kMouseButtons) {
          state->mouseButtons[ev.index] = held;
          // Stays set after an up event, so a tap within one frame isn't lost.
          if (held != 0) state->mousePressed[ev.index] = 1;
        }
        break;
      case ScriptEvent::Kind::Wheel:
        AddClamped(&state->wheel, static_cast<int64_t>(ev.value) * kWheelNotch);
        break;
      case ScriptEvent::Kind::PadButton:
      case ScriptEvent::Kind::PadAxis:
      case ScriptEvent::Kind::PadHat: {
        if (ev.pad < 0 || ev.pad >= kMaxPads) break;
        PadState& pad = state->pads[ev.pad];
        if (ev.kind == ScriptEvent::Kind::PadButton) {
          if (ev.index >= 0 && ev.index < kPadButtons) pad.buttons[ev.index] = held;
        } else if (ev.kind == ScriptEvent::Kind::PadAxis) {
          int32_t* axes[6] = {&pad.x, &pad.y, &pad.z, &pad.rx, &pad.ry, &pad.rz};
          if (ev.index >= 0 && ev.index < 6) *axes[ev.index] = std::clamp(ev.value, 0, 65535);
        } else {
          pad.hats[0] = ev.value < 0 ? kHatCentred : static_cast<uint32_t>(ev.value);
        }
        break;
      }
    }
  }
}

}  // namespace input
