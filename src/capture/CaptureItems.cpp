#include "capture/CaptureGame.h"

void CaptureGame::ItemsStep() {}

void CaptureGame::SpawnSparkle(float, float, float, float, int) {}

void CaptureGame::SparklesStep() {}
