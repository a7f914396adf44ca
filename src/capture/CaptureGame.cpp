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

CaptureGame::CaptureGame() : capturePath(kPathCapacity), captureDirs(kPathCapacity) {}

bool CaptureGame::ChooseSide() {
  cutting = false;
  capturePathCount = 0;
  capturePathLength = 0;
  if (!solver.ChooseSide(field, trail, lastCutDir)) return false;
  const PathCorner* path = solver.ChosenPath();
  const int count = solver.ChosenCount();
  for (int k = 0; k < count; ++k) {
    capturePath[static_cast<size_t>(k)] = path[k].cell;
    captureDirs[static_cast<size_t>(k)] = path[k].dir;
  }
  capturePathCount = count - 1;
  capturePathLength = solver.ChosenLength();
  return true;
}

int CaptureGame::FillCapture() {
  const int claimed = solver.FillCapture(field, trail, cutStartDir, lastCutDir);
  if (claimed < 0) return claimed;  // the trail stays, for taking the cut back
  trail.Clear();
  cutting = false;
  return claimed;
}
