#include "capture/CaptureGame.h"

void CaptureGame::StartStage(const std::string& name) {
  if (!assetsLoaded) LoadAssets(device);
  stageName = name;
}

int CaptureGame::Frame(int32_t /*elapsedMs*/) {
  ++framesRun;
  return 0;
}

void CaptureGame::ActOnMarkerEvents() { markerEvents = MarkerEvents{}; }
