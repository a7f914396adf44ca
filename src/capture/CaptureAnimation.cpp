#include "capture/CaptureGame.h"

void CaptureGame::StartCaptureAnimation() { captureAnimating = true; }

void CaptureGame::CaptureAnimationStep() {}

int CaptureGame::FillCapture() {
  const int claimed = solver.FillCapture(field, trail, cutStartDir, lastCutDir);
  if (claimed < 0) return claimed;  // the trail stays, for taking the cut back
  trail.Clear();
  cutting = false;
  return claimed;
}

void CaptureGame::FragmentsStep() {}

void CaptureGame::StartFragments(int, int, int, int) {}
