#include "capture/CaptureGame.h"

#include <cstdio>

#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

void CaptureGame::Init(gfx::Device* dev) {
  device = dev;
  timeLeftMs = defaultTimeMs;
}

void CaptureGame::LoadAssets(gfx::Device* dev) {
  device = dev;
  LoadCapturePictures(dev, &assets);
  LoadCaptureSounds();
  timeLeftMs = defaultTimeMs;
  assetsLoaded = true;
  CreateDeviceResources(dev);
}

void CaptureGame::CreateDeviceResources(gfx::Device* dev) {
  device = dev;
  ReleaseDeviceResources();
  // Nothing to draw into before the first round.
  if (dev == nullptr || !assetsLoaded) return;
  if (gfx::Failed(dev->CreateTexture(kFieldTargetSize, kFieldTargetSize, gfx::Format::X8R8G8B8,
                                     gfx::Pool::Default, true, &assets.fieldTarget))) {
    assets.fieldTarget.reset();
    Log(kLogFailure, "the field picture's render target could not be created");
  }
  if (gfx::Failed(
          dev->CreateDepthSurface(kFieldTargetSize, kFieldTargetSize, &assets.fieldDepth))) {
    assets.fieldDepth.reset();
    Log(kLogFailure, "the field picture's depth surface could not be created");
  }
}

void CaptureGame::ReleaseDeviceResources() {
  assets.fieldTarget.reset();
  assets.fieldDepth.reset();
}

void CaptureGame::LoadStageVoices(int stageNumber) {
  for (int k = 0; k < kGameSeSlots; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "STAGEDATA\\VOICE\\STAGE%d\\v%02d.wav", stageNumber, k);
    gameStageVoices[k].LoadWavFromArchive(name, systemArchive);
  }
}

void CaptureGame::RenderFieldPicture() { ++resetNotices; }

void CaptureGame::StartStage(const std::string& name) {
  if (!assetsLoaded) LoadAssets(device);
  stageName = name;
}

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
