// The logical actions: keys, the stick of pad 0 (through the frame's axes
// snapshot), the hat and the buttons of the asked pad.
#include <cstdint>

#include "app/Application.h"
#include "input/CInput.h"
#include "input/PadSettings.h"
#include "input/PadTypeSetting.h"

namespace {

// The stick's centre band.
constexpr int32_t kStickLow = 31784;
constexpr int32_t kStickHigh = 33750;

constexpr int kActionCount = 7;
// Keys of each action, tried in this order; 0 ends a list.
constexpr int kKeys[kActionCount][3] = {
    {0x11, 0xC8, 0},     // W, Up
    {0x1F, 0xD0, 0},     // S, Down
    {0x1E, 0xCB, 0},     // A, Left
    {0x20, 0xCD, 0},     // D, Right
    {0x39, 0x1C, 0x2C},  // Space, Return, Z
    {0x2A, 0x36, 0x2D},  // left Shift, right Shift, X
    {0x1D, 0x9D, 0x2E},  // left Ctrl, right Ctrl, C
};
constexpr int kHats[4] = {0, 18000, 27000, 9000};
constexpr int kButtonRecords[3] = {PADREC_BUTTON_1, PADREC_BUTTON_2, PADREC_BUTTON_3};

bool IsDirection(int action) { return action >= ACTION_UP && action <= ACTION_RIGHT; }

// A wheel ("HANDLE") has no stick to speak of.
bool StickCounts(int pad) {
  if (pad < 0 || pad >= kPadConfigCount) return true;
  return padConfigs[pad].type != PAD_HANDLE;
}

// The pad button of a non-direction action in the player's configuration;
// -1 for none.
int MappedButton(int action) {
  const int config = PadTypeSetting();
  if (config < 0 || config >= kPadConfigCount) return -1;
  const int32_t target = padConfigs[config].records[kButtonRecords[action - ACTION_DECIDE]].target;
  if (target < kFirstButtonTarget || target > kLastButtonTarget) return -1;
  return target - kFirstButtonTarget;
}

}  // namespace

bool Application::IsActionTriggered(int action, int pad) {
  if (action < 0 || action >= kActionCount) return false;
  if (IsDirection(action) && StickCounts(pad)) {
    const int32_t x = padAxes[0];
    const int32_t y = padAxes[1];
    int32_t& prevY = prevPadAxes[1];
    // Up and down only on the frame the stick leaves the centre band; left
    // and right repeat while it is out.
    if (action == ACTION_UP && y < kStickLow && prevY > kStickLow) {
      prevY = y;
      return true;
    }
    if (action == ACTION_DOWN && y > kStickHigh && prevY < kStickHigh) {
      prevY = y;
      return true;
    }
    if (action == ACTION_LEFT && x < kStickLow) return true;
    if (action == ACTION_RIGHT && x > kStickHigh) return true;
  }
  for (const int key : kKeys[action]) {
    if (key != 0 && theInput.ConsumeKeyPress(key)) return true;
  }
  if (IsDirection(action)) return theInput.ConsumeHat(pad, kHats[action]);
  const int button = MappedButton(action);
  return button >= 0 && theInput.ConsumePadButton(pad, button);
}

bool Application::IsActionHeld(int action, int pad) {
  if (action < 0 || action >= kActionCount) return false;
  if (IsDirection(action) && StickCounts(pad)) {
    const int32_t x = padAxes[0];
    const int32_t y = padAxes[1];
    if ((action == ACTION_UP && y < kStickLow) || (action == ACTION_DOWN && y > kStickHigh) ||
        (action == ACTION_LEFT && x < kStickLow) || (action == ACTION_RIGHT && x > kStickHigh)) {
      return true;
    }
  }
  for (const int key : kKeys[action]) {
    if (key != 0 && theInput.IsKeyHeld(key)) return true;
  }
  if (IsDirection(action)) return theInput.IsHatHeld(pad, kHats[action]);
  const int button = MappedButton(action);
  return button >= 0 && theInput.IsPadButtonHeld(pad, button);
}
