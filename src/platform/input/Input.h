// Raw input devices: the keyboard by DirectInput scan codes, the mouse, and
// up to 16 game pads, read once per frame. The real source reads SDL's state;
// the scripted source reports a state its owner sets (input scripts, tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace input {

constexpr int kKeyCount = 256;
constexpr int kMouseButtons = 3;
constexpr int kMaxPads = 16;
constexpr int kPadButtons = 32;
constexpr int kPadHats = 4;
constexpr int32_t kAxisCentre = 32767;         // axes run 0..65535
constexpr uint32_t kHatCentred = 0xFFFFFFFFu;  // a centred hat has 0xFFFF in its low 16 bits
constexpr int32_t kWheelNotch = 120;           // wheel delta of one notch

struct MouseState {
  int32_t dx = 0, dy = 0;   // motion since the last successful read
  int32_t wheel = 0;        // wheel since the last successful read, forward positive
  uint8_t buttons[4] = {};  // 0x80 while down: 0 left, 1 right, 2 middle
  // 1 when the button went down since the last successful read, even if it
  // is up again: a tap whose press and release fall between two reads.
  uint8_t pressed[4] = {};
};

// The joystick record the engine keeps per pad (80 bytes).
struct PadState {
  int32_t x = kAxisCentre, y = kAxisCentre, z = kAxisCentre;
  int32_t rx = kAxisCentre, ry = kAxisCentre, rz = kAxisCentre;
  int32_t sliders[2] = {kAxisCentre, kAxisCentre};
  // Hundredths of a degree clockwise from up (0, 9000, 18000, 27000).
  uint32_t hats[kPadHats] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
  uint8_t buttons[kPadButtons] = {};  // 0x80 while down
};

enum class PadKind { Joystick, Gamepad, Driving, Flight, FirstPerson, Supplemental, Other };

struct PadInfo {  // names in Shift-JIS, like all engine text
  std::string instanceName;
  std::string productName;
  PadKind kind = PadKind::Other;
};

class Source {
 public:
  virtual ~Source() = default;
  // 0x80 for each held key, by scan code. False while the keyboard cannot be
  // read (window inactive); `keys` is then untouched.
  virtual bool ReadKeyboard(uint8_t (&keys)[kKeyCount]) = 0;
  // Buttons now, motion and wheel since the last successful read. False while
  // the mouse cannot be read; `out` is then untouched.
  virtual bool ReadMouse(MouseState* out) = 0;
  // Takes the devices again (after a failed read, on activation); motion and
  // wheel from the time in between are dropped. False while still unavailable.
  virtual bool Acquire() = 0;
  // The attached pads in enumeration order. False when pads cannot be listed.
  virtual bool ListPads(std::vector<PadInfo>* out) = 0;
  // Opens listed pad `listIndex` as the next opened pad (ReadPad's 0, 1, ...).
  // False when it cannot be opened.
  virtual bool OpenPad(int listIndex) = 0;
  // Brings the opened pads' states up to date: once per frame, before ReadPad.
  virtual void UpdatePads() = 0;
  // Opened pad `index`. False while it cannot be read (window inactive,
  // unplugged, no such pad); `out` is then untouched.
  virtual bool ReadPad(int index, PadState* out) = 0;
};

// The devices as SDL sees them (needs the window's video subsystem for the
// keyboard focus; pads open SDL's joystick subsystem).
std::unique_ptr<Source> CreateSdlSource();

// What a scripted source reports. Its owner changes it between frames; the
// pending motion and wheel are used up by the next mouse read.
struct ScriptedInput {
  bool readable = true;  // false: reads fail, as with an inactive window
  uint8_t keys[kKeyCount] = {};
  uint8_t mouseButtons[kMouseButtons] = {};
  // Presses since the last mouse read (set with every button-down).
  uint8_t mousePressed[kMouseButtons] = {};
  int32_t dx = 0, dy = 0, wheel = 0;
  int padCount = 0;  // pads listed, at most kMaxPads
  PadState pads[kMaxPads];
};

// `state` must outlive the source.
std::unique_ptr<Source> CreateScriptedSource(ScriptedInput* state);

}  // namespace input
