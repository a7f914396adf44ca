#include "screens/CADV.h"

#include <cmath>

void CADV::Init(gfx::Device* dev) {
  device = dev;
  engineReady = true;
}

void CADV::CreateDeviceResources(gfx::Device* dev) { device = dev; }

void CADV::ReleaseDeviceResources() {}

bool CADV::SkipToToken(const std::string& word) { return ::SkipToToken(script, word); }

int CADV::Frame(int32_t elapsedMs) {
  if (!engineReady) return -1;
  ++framesRun;
  DeviceCheck_Flip(elapsedMs);
  if (displayToggle) {
    displayToggle = false;
    return 1;
  }
  return 0;
}

// Until the story's scenes exist, the engine shows what the device can do:
// a gradient backdrop, the four blend modes side by side and a turning quad.
void CADV::DeviceCheck_Flip(int32_t elapsedMs) {
  if (device == nullptr) return;
  turnDegrees = std::fmod(turnDegrees + 0.09f * static_cast<float>(elapsedMs), 360.0f);

  sprite.SetPlain(0, 0, 800, 600);
  sprite.color[0] = 0x20305A;
  sprite.color[1] = 0x20305A;
  sprite.color[2] = 0x0A0A14;
  sprite.color[3] = 0x0A0A14;
  sprite.Draw(device, 0, 0, 800, 600);

  // One bright band under all four samples, so each mode shows its effect.
  sprite.SetPlain(0, 0, 800, 40);
  sprite.SetColor(0xD0D0D0);
  sprite.Draw(device, 60, 250, 680, 40);

  const uint32_t colours[4] = {0xE04040, 0x40E040, 0x4060E0, 0xE0C040};
  for (int mode = 0; mode < 4; ++mode) {
    sprite.SetPlain(0, 0, 140, 140);
    sprite.SetColor(colours[mode]);
    sprite.SetAlpha(160);
    sprite.SetCornerAlpha(3, 255);
    sprite.SetBlend(mode);
    sprite.Draw(device, 80.0f + 170.0f * static_cast<float>(mode), 200, 140, 140);
  }

  sprite.SetPlain(0, 0, 120, 60);
  sprite.SetColor(0xFFFFFF);
  sprite.color[1] = 0xFF8000;
  sprite.color[2] = 0x0080FF;
  sprite.SetAlpha(220);
  sprite.DrawRotated(device, 340, 440, 120, 60, turnDegrees);
}
