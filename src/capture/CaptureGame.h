// The area-capture action game. It grows round by round; for now it holds
// the hooks the application calls and the stage it was asked to start.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/Device.h"

class CaptureGame {
 public:
  void LoadAssets(gfx::Device* device);  // one-time initialisation
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  void RenderFieldPicture();  // the reset notice
  void StartStage(const std::string& stageName);
  int Frame(int32_t elapsedMs);

  gfx::Device* device = nullptr;
  std::string stageName;
  int framesRun = 0;
  int resetNotices = 0;
};
