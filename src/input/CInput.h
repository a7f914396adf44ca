// Keyboard, mouse and pads sampled once per frame, with per key and button
// whether it is held and whether it went down since somebody last asked.
// Keys are scan codes 0..255, mouse buttons 0..2, pad buttons 0..31.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"

struct CInputPadState {
  input::PadState state;         // the raw record of the last successful read
  uint8_t buttonLatch[32] = {};  // 0x80: this press has been reported
  int32_t lastHat = -1;          // direction ConsumeHat reported last; -1 none
};

class CInput {
 public:
  // Takes the devices and enumerates the pads (each logged). False without
  // devices; the queries then answer false.
  bool Init(std::unique_ptr<input::Source> source);

  // Once per frame, in this order.
  void PollKeyboard();
  void PollMouse();
  void PollPads();
  // The window became active: take every device again.
  void Reacquire();

  bool IsKeyHeld(int code) const;
  bool ConsumeKeyPress(int code);      // true once per press
  bool IsMouseHeld(int button) const;  // this frame's raw button
  bool ConsumeMouseClick(int button);  // true once per press
  int ConsumeWheel();                  // +1 forward, -1 back, 0 none; then 5 frames' pause
  void ClearWheel();
  bool IsPadButtonHeld(int pad, int button) const;
  bool ConsumePadButton(int pad, int button);  // first ask while down, then not till released
  bool IsHatHeld(int pad, int hundredths);
  bool ConsumeHat(int pad, int hundredths);  // newly pointing there since the last report
  // X, Y, Z and Rx, Ry, Rz; 32767 each for a pad that is not there.
  void GetPadAxes(int pad, int32_t* x, int32_t* y, int32_t* z) const;
  void GetPadRotations(int pad, int32_t* rx, int32_t* ry, int32_t* rz) const;

  // Stands for the system's input object and its keyboard, mouse and pad
  // devices; released (pads first) with the object.
  std::unique_ptr<input::Source> devices;
  input::MouseState mouseState;
  uint8_t mouseHeld[3] = {};
  uint8_t keyHeld[256] = {};
  uint8_t keyRaw[256] = {};
  int32_t padCount = 0;
  CInputPadState padStates[input::kMaxPads];
  uint8_t mousePressed[3] = {};
  bool wheelDown = false;
  bool wheelUp = false;
  int32_t wheelPause = 0;
  uint8_t keyPressed[256] = {};
  bool padsReady = false;
  std::vector<std::string> padNames;

 private:
  const CInputPadState* Pad(int pad) const;
};

// The one instance, built after the application object.
extern CInput theInput;
