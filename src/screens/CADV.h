// The story engine. It grows scene by scene; for now it owns its script
// reader and shows the device check until its scenes exist.
#pragma once

#include <cstdint>
#include <string>

#include "app/CSprite.h"
#include "platform/gfx/Device.h"
#include "script/CSCRIPT.h"

class CADV {
 public:
  // One-time initialisation, with the device.
  void Init(gfx::Device* device);
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  // One frame; 1 asks the application to switch window / full screen.
  int Frame(int32_t elapsedMs);

  bool SkipToToken(const std::string& word);

  CSCRIPT script;
  gfx::Device* device = nullptr;
  bool engineReady = false;
  // Set by Alt+Enter or the options screen: the frame asks for a display switch.
  bool displayToggle = false;
  int framesRun = 0;

 private:
  void DeviceCheck_Flip(int32_t elapsedMs);
  CSprite sprite;
  float turnDegrees = 0.0f;
};
