#include "capture/CaptureGame.h"

namespace {

constexpr int kExplosionFrameMs = 100;
constexpr int kLastExplosionFrame = 3;
constexpr int kAdditive = 2;  // CSprite's source-alpha-plus-destination mode

}  // namespace

void CaptureGame::SpawnExplosion(float x, float y, float w, float h) {
  Explosion& e = explosions[static_cast<size_t>(nextExplosion)];
  e = {.active = true,
       .x = x,
       .y = y,
       .w = w,
       .h = h,
       .frame = 0,
       .frameTimerMs = kExplosionFrameMs};
  // A full ring overwrites the oldest, which has long burnt out.
  nextExplosion = (nextExplosion + 1) % kExplosionCount;
}

void CaptureGame::ExplosionsStep() {
  for (Explosion& e : explosions) {
    if (!e.active) continue;
    CSprite& picture = assets.explosions[static_cast<size_t>(e.frame)];
    // A hot core and a wider, dimmer halo.
    DrawPicture(picture, e.x - e.w / 2, e.y - e.h / 2, e.w, e.h, 0xE0, 0xFFB060, kAdditive);
    const float hw = 1.5f * e.w, hh = 1.5f * e.h;
    DrawPicture(picture, e.x - hw / 2, e.y - hh / 2, hw, hh, 0x80, 0xCC3300, kAdditive);
    e.frameTimerMs -= frameMs;
    if (e.frameTimerMs < 0) {
      if (++e.frame > kLastExplosionFrame) e.active = false;
      e.frameTimerMs = kExplosionFrameMs;
    }
  }
}
