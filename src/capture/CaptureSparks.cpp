#include "capture/CaptureGame.h"

void CaptureGame::StrikeSparks(int, int) {}

void CaptureGame::RemoveAllSparks() {}
