#include "capture/CaptureGame.h"

void CaptureGame::SpawnExplosion(float, float, float, float) {}

void CaptureGame::ExplosionsStep() {}
