// The stars: one per claimed block (and 612 from the three-piece bonus),
// homing on the boss and taking its HP when they arrive.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

// Pixels between a star and the boss at which it counts as arrived; StarsStep compares squares
// (2500), so no root is needed.
constexpr float kHitDistance = 50;
constexpr int kStarSoundGapMs = 50;
constexpr int kAdditive = 2;
constexpr int kStarCellRow = 8;  // sysCells of the second row
constexpr int kBonusStarsPerPiece = 204;
constexpr int kBonusStarLevel = 4;
constexpr float kBonusStarRadius = 128;
// clang-format off
constexpr int kDamage[6] = {10, 11, 12, 14, 16, 20};
constexpr uint32_t kLevelTint[6] = {0x5599FF, 0x7799DD, 0x9999BB, 0xBB9999, 0xDD9977, 0xFF9955};
// clang-format on
constexpr int kBonusLevel = 5;

// Keeps a level inside the six-entry tables kDamage and kLevelTint, and the sprite index inside
// its six cells.
int Level(int level) { return std::clamp(level, 0, 5); }

}  // namespace

// Takes the next slot of a ring, so once every slot has been used the oldest start is overwritten,
// even if that star is still flying. The history is filled with the start point so that no
// positions of the slot's previous star remain in it.
void CaptureGame::StartStar(float x, float y, float vx, float vy, int level) {
  Star& s = stars[static_cast<size_t>(nextStar)];
  nextStar = (nextStar + 1) % kStarCount;
  s.active = true;
  s.x = x;
  s.y = y;
  s.history.fill({x, y});
  s.spinMs = 0;
  s.vx = vx;
  s.vy = vy;
  s.level = level;
}

void CaptureGame::StartBonusStars() {
  nextStar = 0;
  for (int p = 0; p < 3; ++p) {
    const float a = (bonusAngle + 120.0f * static_cast<float>(p)) * kBossDegree;
    const float px = boss.x + kBonusStarRadius * std::sin(a);
    const float py = boss.y - kBonusStarRadius * std::cos(a);
    // Successive stars are 5 units of angle apart and 360 / 5 = 72, so 204 stars go round the
    // circle more than twice. Star 0 leaves with velocity (0, -0.55), straight up the screen.
    for (int k = 0; k < kBonusStarsPerPiece; ++k) {
      const float d = static_cast<float>(5 * k) * kBossDegree;
      StartStar(px, py, 0.55f * std::sin(d), -0.55f * std::cos(d), kBonusStarLevel);
    }
  }
}

void CaptureGame::StarSoundCooldown() {
  if (starSoundCooldownMs >= 0) starSoundCooldownMs -= frameMs;
}

void CaptureGame::StarsStep() {
  // Velocities are pixels per millisecond, so a move scales with the frame time, while the pull of
  // 0.05 below is added once per call whatever the frame took.
  const float t = static_cast<float>(frameMs);
  const int cell = kStarCellRow + (threePieceBonus ? kBonusLevel : Level(powerLevel));
  CSprite& sprite = assets.sysCells[static_cast<size_t>(cell)];
  const bool drawing = device != nullptr && sprite.texture != nullptr && sprite.texture->valid;
  if (drawing) {
    sprite.SetAlpha(255);
    sprite.SetBlend(kAdditive);
  }
  int flying = 0;
  for (Star& s : stars) {
    if (!s.active) continue;
    float dx = boss.x - s.x, dy = boss.y - s.y;
    if (dx * dx + dy * dy < 80000 && s.vx > 0.5f && s.vy > 0.5f) {
      s.vx /= 2;
      s.vy /= 2;
    }
    s.vx = std::min(s.vx + (boss.x > s.x ? 0.05f : -0.05f), 0.5f);
    s.vy = std::min(s.vy + (boss.y > s.y ? 0.05f : -0.05f), 0.5f);
    // Shifts the trail one place towards the end, which drops the oldest point. The ranges
    // overlap, so the copy has to run from the back; entry 0 then takes the position before this
    // move.
    std::copy_backward(s.history.begin(), s.history.end() - 1, s.history.end());
    s.history[0] = {s.x, s.y};
    s.x += t * s.vx;
    s.y += t * s.vy;
    if (s.x < 0 || s.x > 800 || s.y < 0 || s.y > 600) {
      s.vx *= 0.9f;
      s.vy *= 0.9f;
    }
    // Measured again because the star has moved since the first dx and dy.
    dx = boss.x - s.x;
    dy = boss.y - s.y;
    if (dx * dx + dy * dy >= kHitDistance * kHitDistance) {
      ++flying;
      s.spinMs -= frameMs;
      // The spin runs down through 3600 ms and is drawn at a tenth of that in degrees: one turn in
      // 3.6 seconds.
      if (s.spinMs < 0) s.spinMs += 3600;
      if (drawing) {
        sprite.SetColor(kLevelTint[threePieceBonus ? kBonusLevel : Level(s.level)]);
        sprite.DrawRotated(device, s.x - 16, s.y - 16, 32, 32,
                           static_cast<float>(s.spinMs) / 10.0f);
      }
      continue;
    }
    s.active = false;
    // Stars arriving within the gap make no sound, but they still explode, score and do damage.
    if (starSoundCooldownMs <= 0) {
      PlayHitSound();
      starSoundCooldownMs = kStarSoundGapMs;
    }
    SpawnExplosion(s.x, s.y, 32, 32);
    score += 5 * s.level + 5;
    // HP is tested before damage is taken, so it may drop below zero in the other branch; a later
    // arrival then sets it to 0 and blows up the enemies.
    if (boss.hp < 1) {
      boss.hp = 0;
      ExplodeAllEnemies();
    } else {
      // Damage follows the power level at arrival, whereas the score above uses the level the star
      // was started with.
      boss.hp -= threePieceBonus ? kDamage[kBonusLevel] : kDamage[Level(powerLevel)];
    }
  }
  starsInFlight = flying;
  if (drawing) {
    // The cell belongs to the shared sheet, so its tint and blend are put back for whoever draws
    // it next.
    sprite.SetColor(0xFFFFFF);
    sprite.SetBlend(0);
  }
}
