// The area-capture action game. It grows round by round; for now it holds
// the hooks the application calls, the stage it was asked to start, the
// playfield and the capture of a closed cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureSolver.h"
#include "platform/gfx/Device.h"

class CaptureGame {
 public:
  void LoadAssets(gfx::Device* device);  // one-time initialisation
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  void RenderFieldPicture();  // the reset notice
  void StartStage(const std::string& stageName);
  int Frame(int32_t elapsedMs);

  CaptureGame();

  // The round's starting grid and block grid.
  void ResetField() { field.ResetField(); }
  // Chooses the side of the closed cut in `trail` and copies the chosen path
  // into `capturePath`; `cutting` becomes false either way. False when the
  // border could not be walked (logged): the capture is cancelled, nothing
  // is copied, and the cut is to be taken back as at the end of a retreat.
  bool ChooseSide();
  // Claims the chosen side and returns the blocks newly claimed; the trail
  // is emptied. -1, with nothing changed, without a chosen side.
  int FillCapture();
  int CountUnclaimedBlocks() const { return field.CountUnclaimedBlocks(); }

  CaptureField field;
  CaptureSolver solver;
  CutTrail trail;
  int cutStartDir = kDirDown;
  int lastCutDir = kDirDown;
  bool cutting = false;
  // The chosen border path, for the dot that runs along it.
  std::vector<Cell> capturePath;
  std::vector<int> captureDirs;
  int capturePathCount = 0;  // index of the last corner (the cut's start)
  int capturePathLength = 0;

  gfx::Device* device = nullptr;
  std::string stageName;
  int framesRun = 0;
  int resetNotices = 0;
};
