// Puts the engine's input back to rest between in-process frames: no key or
// button down, sticks centred, the cursor at (0, 0) inside an active window.
#pragma once

#include <cstdint>

#include "app/Application.h"
#include "input/CInput.h"

namespace testsupport {

inline void ClearEngineInput() {
  for (int k = 0; k < 256; ++k) theInput.keyHeld[k] = theInput.keyPressed[k] = 0;
  for (uint8_t& b : theInput.mouseState.buttons) b = 0;
  for (int i = 0; i < 8; ++i) theApp.padAxes[i] = theApp.prevPadAxes[i] = 32767;
  theApp.leftClick = theApp.rightClick = false;
  theApp.mouseInside = true;
  theApp.windowActive = true;
  theApp.cursorPos[0] = theApp.cursorPos[1] = 0;
}

}  // namespace testsupport
