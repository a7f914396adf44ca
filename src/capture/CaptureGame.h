// The area-capture action game. It grows round by round; for now it holds
// the hooks the application calls, the stage it was asked to start, the
// playfield and the capture of a closed cut.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/CaptureAssets.h"
#include "capture/CaptureField.h"
#include "capture/CaptureMarker.h"
#include "capture/CaptureSolver.h"
#include "capture/StageFile.h"
#include "platform/gfx/Device.h"
#include "resources/MainRandom.h"

class CaptureGame {
 public:
  // At start-up: the device and the time limit back to its default. The
  // pictures and sounds wait for the first round (start-up does only what
  // the title needs).
  void Init(gfx::Device* device);
  // Every picture and sound but the stage voices, and the time limit back to
  // its default; once, from the first StartStage. Missing files are not
  // reported.
  void LoadAssets(gfx::Device* device);
  bool assetsLoaded = false;
  // The field picture's 1024 x 1024 render target and depth surface, made
  // once the assets are loaded and after every device reset, released before
  // a reset.
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  // Stage voices 0..19 from "STAGEDATA\VOICE\STAGE<n>\", replacing the
  // previous stage's; a missing voice leaves its slot empty.
  void LoadStageVoices(int stageNumber);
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

  // The marker (CaptureMarker.cpp).
  // The marker on the border's top-left corner, no cut, no retreat, no miss
  // running, the trail empty: a round starts clean.
  void ResetMarker();
  // One step of the marker: along the border, or starting, drawing, closing
  // or running back along a cut. `items` are the round's items; present
  // kind-0 ones stop a cut.
  void PlayerStep(const MarkerInput& input, std::span<const ItemSlot> items);
  // One run-back step: the cut around the marker opens again and the marker
  // goes to the previous position; past the first, the cut is cancelled.
  void RetreatStep();
  // Takes the cut back: its cells open again, its start is border again and
  // the marker stands on it.
  void CancelCut();
  // CancelCut with the cost of a life, unless a capture is running (then
  // nothing at all happens).
  void MissCancelCut();
  // Something touched the marker or the cut: starts the miss sequence
  // (ignored while one runs).
  void PlayerHit();
  // The miss sequence, run by the frame instead of PlayerStep while `dying`:
  // explosions for a little over 2 seconds, then the cut is abandoned.
  void MissSequenceStep(int elapsedMs, MainRandom& random = MainRandomGenerator());

  int markerX = kMarkerStartX;
  int markerY = kMarkerStartY;
  int markerDir = 0;  // direction of the last successful move; 0 before the first
  int borderDir = 0;  // the way round the border the marker is following
  Cell lastMarked;    // the last position pushed on the retreat stack
  std::array<Cell, kRetreatCapacity> retreatStack{};
  int retreatIndex = 0;
  bool retreating = false;
  bool dying = false;
  int missPhase = 0;
  int missElapsedMs = 0;
  int missTickMs = 0;
  bool captureRunning = false;  // a closed cut is being captured

  // Round state owned elsewhere, as the marker reads and changes it; the
  // defaults are those of play.
  int gameState = 0;  // 0: play
  bool playStopped = false;
  bool inputFrozen = false;
  bool speedUp = false;
  int lives = 6;
  int powerLevel = 0;
  bool enemiesFrozen = false;
  MarkerEvents markerEvents;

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

  int defaultTimeMs = 180000;  // the limit when the stage file gives none
  int timeLeftMs = 180000;

  CaptureAssets assets;
  gfx::Device* device = nullptr;
  std::string stageName;
  int framesRun = 0;
  int resetNotices = 0;
};
