/*
 * Turns raw device samples into two kinds of answer: what is down now, and what went down and has
 * not been reported yet. Init opens the pads, the three polls refresh the samples each frame, and
 * the Consume methods clear or latch a press so that it is reported once. A failed read makes the
 * poll take the devices again and keeps the earlier sample, so queries go on answering from it.
 * Consumers share these marks: the first to ask takes the press from the others.
 */
#include "input/CInput.h"

#include <cstdio>

#include "platform/text/Encoding.h"
#include "resources/Log.h"

namespace {

constexpr int32_t kWheelStep = 15;  // a smaller delta is no step
constexpr int32_t kWheelPauseFrames = 5;

const std::string& PadKindName(input::PadKind kind) {
  switch (kind) {
    case input::PadKind::Joystick: return text::J("ジョイスティック");
    case input::PadKind::Gamepad: return text::J("ゲームパッド");
    case input::PadKind::Driving: return text::J("ステアリング用デバイス");
    case input::PadKind::Flight: return text::J("フライト・シミュレーション用コントローラ");
    case input::PadKind::FirstPerson: return text::J("一人称アクション・ゲーム・デバイス");
    case input::PadKind::Supplemental: return text::J("補助デバイス");
    case input::PadKind::Other: break;
  }
  return text::J("定義されていないデバイス");
}

// Compares the low 16 bits only, so 0x0000FFFF and 0xFFFFFFFF both count as centred.
bool Centred(uint32_t hat) { return (hat & 0xFFFFu) == 0xFFFFu; }

}  // namespace

bool CInput::Init(std::unique_ptr<input::Source> source) {
  *this = CInput{};
  devices = std::move(source);
  if (!devices) return false;
  devices->Acquire();

  std::vector<input::PadInfo> listed;
  // While this is false, Pad() gives null for every number and the pad queries answer as for an
  // absent pad; Init still succeeds.
  padsReady = devices->ListPads(&listed);
  for (size_t i = 0; i < listed.size() && padCount < input::kMaxPads; ++i) {
    const input::PadInfo& info = listed[i];
    char line[1024];
    std::snprintf(
        line, sizeof line,
        text::J("ゲームパッド[%d] インスタンス名[%s] プロダクト名[%s] デバイス[%s]").c_str(),
        padCount, info.instanceName.c_str(), info.productName.c_str(),
        PadKindName(info.kind).c_str());
    Log(kLogProgress, line);
    // A pad that does not open takes no slot, so the next one gets its number: if the second of
    // three fails, the third becomes pad 1.
    if (!devices->OpenPad(static_cast<int>(i))) continue;
    padNames.push_back(info.instanceName);
    CInputPadState& pad = padStates[padCount];
    pad = CInputPadState{};
    pad.state.rx = pad.state.ry = pad.state.rz = 0;
    pad.state.sliders[0] = pad.state.sliders[1] = 0;
    // A zeroed hat would read as pointing up until the first read comes in.
    for (uint32_t& hat : pad.state.hats) hat = input::kHatCentred;
    ++padCount;
  }
  return true;
}

void CInput::PollKeyboard() {
  if (!devices) return;
  if (!devices->ReadKeyboard(keyRaw)) {
    devices->Acquire();
    return;
  }
  for (int code = 0; code < input::kKeyCount; ++code) {
    if (keyRaw[code] & 0x80) {
      // Only the change from up to down marks a press, so a key kept down is not reported again
      // after it is consumed. A press nobody consumed stays until the poll that finds the key up.
      if (keyHeld[code] == 0) {
        keyHeld[code] = 0x80;
        keyPressed[code] = 1;
      }
    } else {
      keyHeld[code] = 0;
      keyPressed[code] = 0;
    }
  }
}

void CInput::PollMouse() {
  // Counts down before the read, so the pause runs on even while the mouse cannot be read.
  if (wheelPause > 0) --wheelPause;
  if (!devices) return;
  if (!devices->ReadMouse(&mouseState)) {
    devices->Acquire();
    return;
  }
  // A press seen only as an event (down and up again between two polls, as
  // touchpad taps come) counts once, like a press that is still held.
  for (int b = 0; b < input::kMouseButtons; ++b) {
    const bool pressedSince = mouseState.pressed[b] != 0;
    if (mouseState.buttons[b] & 0x80) {
      if (mouseHeld[b] == 0 || pressedSince) mousePressed[b] = 1;
      mouseHeld[b] = 0x80;
    } else {
      mouseHeld[b] = 0;
      // A press that began and ended between two polls is kept for this frame only; the next poll
      // clears it unless there was another.
      mousePressed[b] = pressedSince ? 1 : 0;
    }
  }
  // A pause of 5 drops the movement of four polls; the fifth brings it to 0 and listens again. A
  // delta of 15 is ignored, 16 counts. The step then waits until it is consumed, cleared or
  // replaced by one the other way.
  if (wheelPause == 0) {
    if (mouseState.wheel > kWheelStep) {
      wheelUp = true;
      wheelDown = false;
    } else if (mouseState.wheel < -kWheelStep) {
      wheelDown = true;
      wheelUp = false;
    }
  }
}

void CInput::PollPads() {
  if (!devices) return;
  devices->UpdatePads();
  for (int i = 0; i < padCount; ++i) {
    CInputPadState& pad = padStates[i];
    // Read into a local first, so that a failed read cannot disturb the last good state.
    input::PadState read;
    if (devices->ReadPad(i, &read)) {
      pad.state = read;
    } else {
      devices->Acquire();
    }
    for (int b = 0; b < input::kPadButtons; ++b) {
      // Releasing the button is what arms ConsumePadButton for the next press.
      if ((pad.state.buttons[b] & 0x80) == 0) pad.buttonLatch[b] = 0;
    }
  }
}

void CInput::Reacquire() {
  if (devices) devices->Acquire();
}

bool CInput::IsKeyHeld(int code) const {
  return code >= 0 && code < input::kKeyCount && keyHeld[code] != 0;
}

bool CInput::ConsumeKeyPress(int code) {
  if (code < 0 || code >= input::kKeyCount || keyPressed[code] == 0) return false;
  keyPressed[code] = 0;
  return true;
}

bool CInput::IsMouseHeld(int button) const {
  return button >= 0 && button < input::kMouseButtons && (mouseState.buttons[button] & 0x80);
}

bool CInput::ConsumeMouseClick(int button) {
  if (button < 0 || button >= input::kMouseButtons || mousePressed[button] == 0) return false;
  mousePressed[button] = 0;
  return true;
}

int CInput::ConsumeWheel() {
  int step = 0;
  // However far the wheel turned, one step is returned, and taking it starts the pause.
  if (wheelUp) {
    step = 1;
  } else if (wheelDown) {
    step = -1;
  } else {
    return 0;
  }
  ClearWheel();
  wheelPause = kWheelPauseFrames;
  return step;
}

void CInput::ClearWheel() {
  wheelUp = false;
  wheelDown = false;
}

const CInputPadState* CInput::Pad(int pad) const {
  if (!padsReady || pad < 0 || pad >= padCount) return nullptr;
  return &padStates[pad];
}

bool CInput::IsPadButtonHeld(int pad, int button) const {
  const CInputPadState* p = Pad(pad);
  return p != nullptr && button >= 0 && button < input::kPadButtons &&
         (p->state.buttons[button] & 0x80);
}

bool CInput::ConsumePadButton(int pad, int button) {
  if (!IsPadButtonHeld(pad, button)) return false;
  CInputPadState& p = padStates[pad];
  // The latch is set by the first ask, not by the press, so a button already down for several
  // frames is still reported once.
  if (p.buttonLatch[button] != 0) return false;
  p.buttonLatch[button] = 0x80;
  return true;
}

bool CInput::IsHatHeld(int pad, int hundredths) {
  if (Pad(pad) == nullptr) return false;
  CInputPadState& p = padStates[pad];
  if (Centred(p.state.hats[0])) {
    // Forgetting the direction here lets ConsumeHat report the same one again after a return to
    // the centre; this is why the query is not const.
    p.lastHat = -1;
    return false;
  }
  // Only the exact direction matches: a hat at 4500 is neither 0 nor 9000.
  return p.state.hats[0] == static_cast<uint32_t>(hundredths);
}

bool CInput::ConsumeHat(int pad, int hundredths) {
  if (Pad(pad) == nullptr) return false;
  CInputPadState& p = padStates[pad];
  if (Centred(p.state.hats[0])) {
    p.lastHat = -1;
    return false;
  }
  // One remembered direction serves the whole hat. Rolling from 0 to 9000 reports 9000 without
  // passing the centre, but going 0, 4500, 0 reports 0 once if nobody consumed 4500.
  if (p.state.hats[0] != static_cast<uint32_t>(hundredths) || p.lastHat == hundredths) {
    return false;
  }
  p.lastHat = hundredths;
  return true;
}

// A pad that is open but cannot be read keeps giving the values of its last successful read.
void CInput::GetPadAxes(int pad, int32_t* x, int32_t* y, int32_t* z) const {
  const CInputPadState* p = Pad(pad);
  *x = p != nullptr ? p->state.x : input::kAxisCentre;
  *y = p != nullptr ? p->state.y : input::kAxisCentre;
  *z = p != nullptr ? p->state.z : input::kAxisCentre;
}

void CInput::GetPadRotations(int pad, int32_t* rx, int32_t* ry, int32_t* rz) const {
  const CInputPadState* p = Pad(pad);
  *rx = p != nullptr ? p->state.rx : input::kAxisCentre;
  *ry = p != nullptr ? p->state.ry : input::kAxisCentre;
  *rz = p != nullptr ? p->state.rz : input::kAxisCentre;
}
