// The real devices through SDL's state functions. The window's event pump
// keeps SDL's keyboard and mouse state current; the wheel exists only as
// events, so a watch adds them up between reads, and it notes every button
// press, so that a tap released before the next read still counts.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScanCodes.h"
#include "platform/text/Encoding.h"

namespace input {
namespace {

// Two values at this limit add up to 2097152, which an int32_t holds easily.
constexpr int32_t kWheelLimit = 1 << 20;  // keeps the sum far from overflow

PadKind KindOf(SDL_JoystickType type) {
  switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return PadKind::Gamepad;
    case SDL_JOYSTICK_TYPE_WHEEL: return PadKind::Driving;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
    case SDL_JOYSTICK_TYPE_THROTTLE: return PadKind::Flight;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: return PadKind::Joystick;
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
    case SDL_JOYSTICK_TYPE_GUITAR:
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD: return PadKind::Supplemental;
    case SDL_JOYSTICK_TYPE_UNKNOWN: break;
  }
  // Reached for the unknown type and for a value that SDL might add later.
  return PadKind::Other;
}

// SDL's -32768..32767 onto 0..65535 with SDL's rest position on the centre.
int32_t AxisValue(Sint16 v) {
  // The two halves are scaled apart because SDL has one more step below zero than above. Here
  // -32768 gives 0 and -1 gives 32766; the largest product, 32767 * 32767, still fits in 32 bits.
  if (v < 0) return (static_cast<int32_t>(v) + 32768) * 32767 / 32768;
  // Rest gives exactly kAxisCentre and 32767 gives kAxisCentre + 32768. Multiplying before
  // dividing keeps the precision.
  return kAxisCentre + static_cast<int32_t>(v) * 32768 / 32767;
}

// Hundredths of a degree, clockwise from up. A combination SDL doesn't name counts as centred.
uint32_t HatValue(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;
  }
}

// Reads succeed only while a window has the keyboard focus. Keys, buttons and axes are polled from
// SDL, while wheel and presses are collected by Watch and emptied by ReadMouse or Acquire.
class SdlSource final : public Source {
 public:
  SdlSource() { SDL_AddEventWatch(&SdlSource::Watch, this); }
  ~SdlSource() override {
    // SDL removes the watch by the same function and pointer it was added with. It goes first, so
    // that no event reaches this object while it is torn down.
    SDL_DelEventWatch(&SdlSource::Watch, this);
    for (SDL_Joystick* pad : pads_) SDL_JoystickClose(pad);
    // Only after the pads are closed, and only if ListPads started the subsystem, to balance its
    // count.
    if (joysticksInited_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // A copy would close the same joysticks twice, and the watch would know only the first object.
  SdlSource(const SdlSource&) = delete;
  SdlSource& operator=(const SdlSource&) = delete;

  bool ReadKeyboard(uint8_t (&keys)[kKeyCount]) override {
    if (!Foreground()) return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    std::fill(std::begin(keys), std::end(keys), uint8_t{0});
    for (int sc = 0; sc < count; ++sc) {
      // Released keys are skipped, not written as 0, because two SDL keys can share a code: with
      // PRINTSCREEN held and SYSREQ up, writing a 0 for the latter would clear 0xB7 again.
      if (state[sc] == 0) continue;
      if (const int code = ScanCodeFromSdl(sc); code != 0) keys[code] = 0x80;
    }
    return true;
  }

  bool ReadMouse(MouseState* out) override {
    if (!Foreground()) return false;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    int dx = 0, dy = 0;
    // SDL returns the motion since the last such call and resets it, so a second reader would
    // steal part of it.
    SDL_GetRelativeMouseState(&dx, &dy);
    *out = MouseState{};
    out->dx = dx;
    out->dy = dy;
    // The exchange reads and clears in one step, so a notch added by Watch can't fall between the
    // two.
    out->wheel = wheel_.exchange(0);
    out->buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    // The middle and right buttons change places: SDL numbers them 2 and 3, while here right is 1
    // and middle 2.
    out->buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    out->buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    for (int b = 0; b < kMouseButtons; ++b) out->pressed[b] = pressed_[b].exchange(0);
    return true;
  }

  bool Acquire() override {
    // Reading without keeping the result throws away the motion gathered so far.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_GetRelativeMouseState(nullptr, nullptr);
    wheel_.store(0);
    for (auto& p : pressed_) p.store(0);
    // The backlog is dropped even when this fails for lack of focus.
    return Foreground();
  }

  bool ListPads(std::vector<PadInfo>* out) override {
    out->clear();
    // Joysticks start with the first listing, so OpenPad fails until ListPads has succeeded once.
    if (!joysticksInited_) {
      if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
      joysticksInited_ = true;
    }
    const int count = SDL_NumJoysticks();
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
      // SDL may return null for a device without a name, hence the fallback below.
      const char* name = SDL_JoystickNameForIndex(i);
      PadInfo info;
      info.instanceName = text::Utf8ToSjis(name != nullptr ? name : "");
      info.productName = info.instanceName;
      info.kind = KindOf(SDL_JoystickGetDeviceType(i));
      out->push_back(std::move(info));
    }
    return true;
  }

  bool OpenPad(int listIndex) override {
    if (!joysticksInited_ || static_cast<int>(pads_.size()) >= kMaxPads) return false;
    SDL_Joystick* pad = SDL_JoystickOpen(listIndex);
    if (pad == nullptr) return false;
    // The position in this list is the index that ReadPad takes, whatever the listIndex was.
    pads_.push_back(pad);
    return true;
  }

  void UpdatePads() override {
    // Pads are opened once, at start: with none open, the update would only
    // look for newly plugged ones (device polls every frame) that nobody opens.
    if (joysticksInited_ && !pads_.empty()) SDL_JoystickUpdate();
  }

  bool ReadPad(int index, PadState* out) override {
    if (index < 0 || index >= static_cast<int>(pads_.size()) || !Foreground()) return false;
    SDL_Joystick* pad = pads_[static_cast<size_t>(index)];
    if (!SDL_JoystickGetAttached(pad)) return false;
    // Filled aside and copied at the end. Axes, hats and buttons the device lacks keep the
    // defaults of PadState.
    PadState s;
    // SDL axes are assigned in this order: axis 0 is x, axis 5 is rz, and 6 and 7 are the sliders.
    // Further axes are ignored.
    int32_t* axes[8] = {&s.x, &s.y, &s.z, &s.rx, &s.ry, &s.rz, &s.sliders[0], &s.sliders[1]};
    const int axisCount = std::min(SDL_JoystickNumAxes(pad), 8);
    for (int a = 0; a < axisCount; ++a) *axes[a] = AxisValue(SDL_JoystickGetAxis(pad, a));
    const int hatCount = std::min(SDL_JoystickNumHats(pad), kPadHats);
    for (int h = 0; h < hatCount; ++h) s.hats[h] = HatValue(SDL_JoystickGetHat(pad, h));
    const int buttonCount = std::min(SDL_JoystickNumButtons(pad), kPadButtons);
    for (int b = 0; b < buttonCount; ++b) s.buttons[b] = SDL_JoystickGetButton(pad, b) ? 0x80 : 0;
    *out = s;
    return true;
  }

 private:
  // The window is in front when it has the keyboard: the only window we own.
  static bool Foreground() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetKeyboardFocus() != nullptr;
  }

  // SDL calls this as events are added, possibly on another thread, hence the atomic members. The
  // return value of a watch is ignored.
  static int SDLCALL Watch(void* self, SDL_Event* e) {
    if (e->type == SDL_MOUSEBUTTONDOWN) {
      const int b = ButtonIndex(e->button.button);
      if (b >= 0) static_cast<SdlSource*>(self)->pressed_[b].store(1);
      return 0;
    }
    if (e->type != SDL_MOUSEWHEEL) return 0;
    float notches = e->wheel.preciseY;
    // With flipped scrolling SDL reports the opposite sign; turning it back gives one direction
    // for both settings.
    if (e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    auto& wheel = static_cast<SdlSource*>(self)->wheel_;
    // Fractions of a notch from fine wheels survive, as scaling comes before rounding.
    const int32_t delta = static_cast<int32_t>(std::lround(notches * kWheelNotch));
    const int32_t sum = std::clamp(wheel.load() + std::clamp(delta, -kWheelLimit, kWheelLimit),
                                   -kWheelLimit, kWheelLimit);
    wheel.store(sum);
    return 0;
  }

  // Our button order: 0 left, 1 right, 2 middle; -1 for the others.
  static int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT: return 0;
      case SDL_BUTTON_RIGHT: return 1;
      case SDL_BUTTON_MIDDLE: return 2;
      default: return -1;
    }
  }

  std::atomic<int32_t> wheel_{0};
  std::atomic<uint8_t> pressed_[kMouseButtons] = {};
  bool joysticksInited_ = false;
  std::vector<SDL_Joystick*> pads_;
};

}  // namespace

std::unique_ptr<Source> CreateSdlSource() { return std::make_unique<SdlSource>(); }

}  // namespace input
