#include "capture/CaptureGame.h"

void CaptureGame::LoadAssets(gfx::Device* dev) { device = dev; }

void CaptureGame::CreateDeviceResources(gfx::Device* dev) { device = dev; }

void CaptureGame::ReleaseDeviceResources() {}

void CaptureGame::RenderFieldPicture() { ++resetNotices; }

void CaptureGame::StartStage(const std::string& name) { stageName = name; }

int CaptureGame::Frame(int32_t /*elapsedMs*/) {
  ++framesRun;
  return 0;
}
