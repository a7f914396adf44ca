// The clickable region: a mask picture whose colours name seven kinds, each
// with its own sequence of script blocks.
#include <cstdio>

#include "input/CInput.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "script/ScriptPlay.h"

namespace {

// The order fixes the kind: index k is kind k + 1 and script letter 'A' + k, so red runs the A
// blocks and white the G blocks.
constexpr uint32_t kKindColours[ScriptPlay::kClickableKinds] = {
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

}  // namespace

// Gives -1 outside the picture, 0 on a pixel of no kind, otherwise the kind from 1 to 7.
int ScriptPlay::HitTestMask(int x, int y) const {
  if (x < 0 || y < 0 || x >= clickable.maskPicture.Width() || y >= clickable.maskPicture.Height())
    return -1;
  const auto* pixels = reinterpret_cast<const uint32_t*>(clickable.maskPicture.Pixels());
  const uint32_t p = pixels[static_cast<size_t>(y) * clickable.maskPicture.Width() + x];
  const uint32_t a = p >> 24;
  // Only alpha 0 and 0xFF go on to the colour test: 0x00FF0000 is kind 1, 0x80FF0000 is none.
  if (a != 0 && a != 0xFF) return 0;
  for (int k = 0; k < kClickableKinds; ++k) {
    if ((p & 0xFFFFFFu) == kKindColours[k]) return k + 1;
  }
  return 0;
}

// Moves on the counter of the kind chosen last, which picks the block its next click runs.
void ScriptPlay::ClickableWait() {
  scriptState = ScriptState::kClickable;
  if (clickable.chosenKind < 0 || clickable.chosenKind >= kClickableKinds) return;
  int32_t& counter = clickable.kindCounters[clickable.chosenKind];
  // Past the table the sequence is over, as an entry of -1 says. (A
  // restored counter may hold any value: compared before adding.)
  if (counter < -1 || counter >= kClickableSteps - 1) return;
  const int next = counter + 1;
  const ClickableEntry& e = clickable.clickableTable[clickable.chosenKind][next];
  // With the counter at 2, entry 3 decides: a jump to 0 sets it to 0, a plain entry of 0 or more
  // sets it to 3, and a negative one leaves it at 2, so the same block runs again.
  if (e.jump) {
    counter = e.number;
  } else if (e.number >= 0) {
    counter = next;
  }
}

void ScriptPlay::Clickable_Proc() {
  const int kind = HitTestMask(cursor[0], cursor[1]);
  if (mouseInside || !app->WindowActive()) {
    // The step grows with the frame time: 16 ms gives 160 / 100 + 1 = 2 pixels. The added 1 keeps
    // the cursor moving on very short frames.
    const int step = frameMs * 10 / 100 + 1;
    int x = cursor[0];
    int y = cursor[1];
    bool held = false;
    if (app->Input().IsKeyHeld(0xCB)) {
      held = true;
      // The limit is tested before the step, so x = 11 with a step of 2 lands on 9.
      if (x > 10) x -= step;
    }
    if (app->Input().IsKeyHeld(0xCD)) {
      held = true;
      if (x < 790) x += step;
    }
    if (app->Input().IsKeyHeld(0xC8)) {
      held = true;
      if (y > 10) y -= step;
    }
    if (app->Input().IsKeyHeld(0xD0)) {
      held = true;
      if (y < 590) y += step;
    }
    if (held) app->WarpCursor(x, y);
  }
  if (kind < 1 || !clickableActive) return;
  if (!IsDecide(&kClickAnywhere) && !IsDecide(&kKeysOnly)) return;
  // The search for the token has to start from the block's beginning, wherever the script stands
  // now.
  script.SetPos(clickable.blockPosition);
  const char letter = static_cast<char>('A' + kind - 1);
  const int counter = clickable.kindCounters[kind - 1];
  char token[32];
  // Kind 2 with its counter at 0 looks for "B0[".
  std::snprintf(token, sizeof token, "%c%d[", letter, counter);
  char msg[512];
  if (SkipToToken(token)) {
    std::snprintf(msg, sizeof msg, "@clickable : %c%d execute", letter, counter);
    LogScript(script, kLogProgress, msg);
    scriptState = ScriptState::kIdle;
    // ClickableWait reads this later to know whose counter to move on.
    clickable.chosenKind = kind - 1;
  } else {
    std::snprintf(
        msg, sizeof msg,
        text::J("@clickable : error : 指定されたラベル(%c%d)がありません。 [%d行目]").c_str(),
        letter, counter, clickable.blockPosition);
    LogScript(script, kLogFailure, msg);
  }
}
