// The application's side of input: reading the pad settings and taking the
// devices at start-up, the per-frame polling, and the mouse snapshot.
#include "app/Application.h"
#include "app/Globals.h"
#include "input/CInput.h"
#include "input/PadSettings.h"
#include "platform/os/Os.h"

bool Application::InitInput() {
  if (!LoadPadSettings("padsetting.txt")) {
    os::ShowMessageBox("padsetting.txt not found. Initialize failed.", appTitle,
                       os::MessageIcon::None);
    initFailureCode = -1;
    return false;
  }

  // A script drives the devices wholly; a headless run has no others.
  std::unique_ptr<input::Source> devices;
  if (runOptions.headless || !runOptions.inputScript.empty()) {
    inputPlayer = std::make_unique<input::ScriptPlayer>(runOptions.inputEvents);
    scriptedInput = input::ScriptedInput{};
    scriptedInput.padCount = inputPlayer->PadCount();
    devices = input::CreateScriptedSource(&scriptedInput);
  } else {
    devices = input::CreateSdlSource();
  }
  // Without devices the game still runs; the queries answer false.
  theInput.Init(std::move(devices));
  return true;
}

void Application::PollInput() {
  if (inputPlayer) inputPlayer->Apply(framesRun - 1, &scriptedInput, mainWindow.get());
  theInput.PollKeyboard();
  theInput.PollMouse();
  theInput.PollPads();
}

void Application::UpdateMouse() {
  if (!windowActive) {
    leftClick = false;
    rightClick = false;
    return;
  }
  leftClick = theInput.ConsumeMouseClick(0);
  rightClick = theInput.ConsumeMouseClick(1);
  for (int i = 0; i < 8; ++i) prevPadAxes[i] = padAxes[i];
  theInput.GetPadAxes(0, &padAxes[0], &padAxes[1], &padAxes[2]);
  theInput.GetPadRotations(0, &padAxes[3], &padAxes[4], &padAxes[5]);
}

CInput& Application::Input() { return theInput; }

MouseSnapshot Application::Mouse() const {
  MouseSnapshot m;
  m.x = cursorPos[0];
  m.y = cursorPos[1];
  m.inside = mouseInside;
  m.leftClick = leftClick;
  m.rightClick = rightClick;
  return m;
}

void Application::WarpCursor(int x, int y) {
  if (mainWindow != nullptr) mainWindow->SetCursorPos(x, y);
}
