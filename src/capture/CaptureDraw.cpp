#include "capture/CaptureGame.h"

void CaptureGame::RenderFieldPicture() {
  ++fieldRedraws;
  unclaimedBlocks = CountUnclaimedBlocks();
}

void CaptureGame::DrawField() {}

void CaptureGame::DrawMarker() {}
