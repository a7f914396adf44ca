#include "capture/CaptureGame.h"

void CaptureGame::DrawHud() {}
