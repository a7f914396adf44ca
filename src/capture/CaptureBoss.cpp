// The boss's placing, its step each frame (the round's HP threshold, the
// relocation after being enclosed, contact with the marker), its pictures
// and its death sequence. The types' own behaviour is in CaptureBossTypes.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

constexpr int kThresholdReachedEffect1 = 12;
constexpr int kThresholdReachedEffect2 = 13;
constexpr int kDeathEffect = 14;
constexpr int kRelocationFrameMs = 200;
// Cells are 2 pixels wide, so 22 cells are 44 pixels between the two centres. The comparison is
// strict: 21 cells apart touches, 22 does not.
constexpr int kContactReach = 16 + 6;  // boss square plus marker square, cells
constexpr int kDeathStepMs = 50;
constexpr int kDeathExplosions = 30;
constexpr int kDeathScatter = 80;
constexpr int kBossSize = 128;
constexpr int kSegmentSize = 48;
constexpr int kSegments = 10;
constexpr int kOrbSize = 32;
constexpr int kOrbs = 10;

// The picture set a type's body (and its death) is drawn with.
int BodySet(int type) {
  switch (type) {
    case 2:
    case 5: return 1;
    case 1:
    case 4: return 3;
    case 6: return 4;
    default: return 0;
  }
}

// Packs the three factors as 0xRRGGBB. Factors of 1 give 0xFFFFFF, which leaves the picture's
// colours as they are.
uint32_t Tint(float r, float g, float b) {
  const auto c = [](float f) { return static_cast<uint32_t>(Clamp255(255.0f * f)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

}  // namespace

// Puts the boss on a random place in a 10-pixel grid, x from 200 to 590 and y from 100 to 390, and
// clears its shots. The random numbers are drawn in the order x, y, direction and, for types 1 and
// 4, heading, so moving a draw changes what the others receive.
void CaptureGame::PlaceBoss(int type, MainRandom& random) {
  BossState& b = boss;
  b.present = true;
  b.x = static_cast<float>(200 + 10 * (random.Next() % 40));
  b.y = static_cast<float>(100 + 10 * (random.Next() % 30));
  b.maxHp = kBossMaxHp;
  // Without the stage's reset flag the boss keeps the hit points it had left, so damage carries
  // over from the round before.
  if (stage.bossHpReset) b.hp = b.shownHp = kBossMaxHp;
  b.moveDir = random.Next() % 4;
  b.type = type;
  b.heading = 0;
  b.dirX = b.dirY = 0;
  if (type == 1 || type == 4) {
    b.heading = static_cast<float>(10 * (random.Next() % 36));
    // Heading 0 points up the screen and 90 to the right, because y grows downwards: 90 gives the
    // direction (1, 0).
    b.dirX = std::sin(b.heading * kBossDegree);
    b.dirY = -std::cos(b.heading * kBossDegree);
  }
  // Filling the whole history with the starting place keeps the segments from being drawn along an
  // old trail.
  b.historyX.fill(b.x);
  b.historyY.fill(b.y);
  b.historyHeading.fill(b.heading);
  b.spin = 0;
  // For the phase program this is a first idle of 4.5 s in phase 0. Types 1 and 4 use the same two
  // fields as counters for their sway.
  b.phaseTimerMs = 4500;
  b.phaseIndex = 0;
  b.aux = 0;
  b.volleyTimerMs = 5000;
  b.volleyCount = 0;
  b.relocating = false;
  b.relocTimerMs = 0;
  b.animFrame = b.animTimerMs = 0;
  b.tintR = b.tintG = b.tintB = 1.0f;
  for (BossShot& s : bossShots) {
    s.active = false;
    s.shotKind = kShotBullet;
    s.flightMs = 3000;
  }
}

void CaptureGame::BossStep(MainRandom& random) {
  BossState& b = boss;
  // A round already lost (time up, game over) cannot be won by a star still
  // in flight; a death sequence that had begun goes on to the clear.
  const bool lost =
      gameState == CaptureState::kGameOverLetters || gameState == CaptureState::kGameOverWait ||
      gameState == CaptureState::kTimeUpSetUp || gameState == CaptureState::kTimeUpLetters;
  if (b.hp <= BossThreshold() && !(lost && b.present)) {
    // `present` serves as the latch: the first frame at the threshold clears it, so the set-up
    // runs once, and later frames go straight to BossDeathStep until that sets playStopped.
    if (b.present && gameState != CaptureState::kClearSetUp) {
      b.deathTimerMs = 500;
      b.deathCount = 0;
      b.present = false;
      PlaySe(kThresholdReachedEffect1);
      PlaySe(kThresholdReachedEffect2);
      inputFrozen = true;
      ExplodeAllEnemies();
    }
    if (!playStopped) BossDeathStep(random);
    // Leaves before BossShotsStep, so shots neither fly nor are drawn while the boss is dying.
    return;
  }
  const bool hasBehaviour = b.type >= 0 && b.type <= 6;
  if (b.present) {
    if (b.relocating) {
      // A cross-fade from the old place to the new one; nothing else moves.
      b.tintR = std::max(0.5f, b.tintR - 0.01f * static_cast<float>(frameMs));
      b.relocTimerMs -= frameMs;
      b.animTimerMs -= frameMs;
      if (b.animTimerMs < 0) {
        b.animTimerMs = kRelocationFrameMs;
        b.animFrame = (b.animFrame + 1) % 4;
      }
      const float oldX = b.x, oldY = b.y;
      // The timer is ten times the opacity. At 1280 ms both places are drawn at 128; at 0 the old
      // one is gone and the new one is at 255.
      const int fading = std::clamp(b.relocTimerMs / 10, 0, 255);
      DrawBoss(fading);
      // DrawBoss takes its place from the boss itself, so the position is swapped for the second
      // drawing and then put back for the next frame's fade.
      b.x = b.relocX;
      b.y = b.relocY;
      DrawBoss(std::clamp(256 - b.relocTimerMs / 10, 0, 255));
      b.x = oldX;
      b.y = oldY;
      if (b.relocTimerMs < 0) {
        b.x = b.relocX;
        b.y = b.relocY;
        b.relocating = false;
      }
      // Gathers the segments on the boss's present place, which is the new one once the fade has
      // ended, so the body does not stretch across the field.
      if (b.type == 1 || b.type == 4) {
        b.historyX.fill(b.x);
        b.historyY.fill(b.y);
      }
    } else if (hasBehaviour) {
      if (!enemiesFrozen && !stopTime) {
        if (b.type == 1 || b.type == 4 || b.type == 6) {
          WandererStep();
        } else {
          PhaseBossStep(random);
        }
        // The boss's square of cells against the marker's, strictly.
        const int bx = static_cast<int>(b.x / 2);
        const int by = static_cast<int>(b.y / 2);
        // Contact counts while the marker is cutting and no capture is running. It is tested once
        // a frame after the movement, and not at all while the boss is frozen.
        if (cutting && !captureRunning && std::abs(bx - markerX) < kContactReach &&
            std::abs(by - markerY) < kContactReach) {
          PlayerHit();
        }
      }
      DrawBoss(255);
    }
  }
  BossShotsStep();
}

// Without a device nothing is drawn and the rest of the step still works. The sprites are shared
// between parts, so colour and opacity are set back to neutral after each drawing.
void CaptureGame::DrawBoss(int alpha) {
  if (device == nullptr) return;
  const BossState& b = boss;
  const auto draw = [&](int set, int frame, float x, float y, float size, float degrees) {
    const int slot = set == 0 ? frame : 8 * set + frame;
    if (slot < 0 || slot >= kBossSlots) return;
    CSprite& s = assets.bossSprites[static_cast<size_t>(slot)];
    if (s.texture == nullptr || !s.texture->valid) return;
    s.SetAlpha(alpha);
    s.SetColor(Tint(b.tintR, b.tintG, b.tintB));
    s.SetBlend(0);
    s.DrawRotated(device, x - size / 2, y - size / 2, size, size, degrees);
    s.SetColor(0xFFFFFF);
    s.SetAlpha(255);
  };
  switch (b.type) {
    case 0:
    case 3: draw(0, b.animFrame, b.x, b.y, kBossSize, b.heading); break;
    case 2:
    case 5: draw(1, b.animFrame, b.x, b.y, kBossSize, 360 - b.heading); break;
    case 1:
    case 4:
      // The body's segments trail the head, oldest first.
      for (int k = kSegments; k >= 1; --k) {
        // History entry 0 is the newest. Segment 1 reads entry 15 and segment 10 entry 159, so the
        // history must hold at least 160 entries. At one entry per 16 ms, neighbouring segments
        // are 256 ms of travel apart.
        const size_t h = static_cast<size_t>(16 * k - 1);
        draw(3, b.animFrame, b.historyX[h], b.historyY[h], kSegmentSize, b.historyHeading[h]);
      }
      draw(2, b.animFrame, b.x, b.y, b.type == 1 ? 96.0f : kBossSize, b.heading);
      break;
    case 6:
      draw(4, b.animFrame, b.x, b.y, kBossSize, b.heading);
      for (int k = 0; k < kOrbs; ++k) {
        // RingOrb measures from the boss's current position, so the orbs follow the swapped place
        // during a cross-fade.
        const ShotPoint orb = RingOrb(k);
        draw(3, b.animFrame, orb.x, orb.y, kOrbSize, 0);
      }
      break;
    default: break;
  }
}

// Advances the death by at most one explosion a frame: thirty small ones, 50 ms or more apart,
// then the final burst that starts the clear.
void CaptureGame::BossDeathStep(MainRandom& random) {
  BossState& b = boss;
  const int type = b.type >= 0 && b.type <= 6 ? b.type : 0;
  b.deathTimerMs -= frameMs;
  if (b.deathTimerMs < 0) {
    b.deathTimerMs = kDeathStepMs;
    ++b.deathCount;
    if (b.deathCount <= kDeathExplosions) {
      const float size = static_cast<float>(24 * (random.Next() % 4));
      // The remainder of 161 less 80 gives an offset from -80 to 80, both ends included.
      const float dx = static_cast<float>(random.Next() % (2 * kDeathScatter + 1) - kDeathScatter);
      const float dy = static_cast<float>(random.Next() % (2 * kDeathScatter + 1) - kDeathScatter);
      SpawnExplosion(b.x + dx, b.y + dy, size, size);
      if (type != 0 && type != 3) PlayHitSound();
    } else {
      // Stops further calls from BossStep. The return below also skips the drawing, so the boss is
      // gone in the frame of the final burst.
      playStopped = true;
      b.present = false;
      PlaySe(type == 6 ? kThresholdReachedEffect2 : kDeathEffect);
      SpawnExplosion(b.x, b.y, 256, 256);
      SpawnExplosion(b.x, b.y, 192, 256);
      SpawnExplosion(b.x, b.y, 256, 192);
      SpawnExplosion(b.x, b.y, 64, 64);
      SpawnExplosion(b.x, b.y, 512, 512);
      gameState = CaptureState::kClearSetUp;
      return;
    }
  }
  // Counting at double speed changes the picture about every 100 ms although the period is set to
  // 200.
  b.animTimerMs -= 2 * frameMs;
  if (b.animTimerMs < 0) {
    b.animTimerMs = kRelocationFrameMs;
    b.animFrame = (b.animFrame + 1) % 4;
  }
  if (device == nullptr) return;
  const int set = BodySet(type);
  const int slot = set == 0 ? b.animFrame : 8 * set + b.animFrame;
  CSprite& s = assets.bossSprites[static_cast<size_t>(slot)];
  if (s.texture == nullptr || !s.texture->valid) return;
  s.SetAlpha(255);
  s.SetColor(0xFFFFFF);
  s.SetBlend(0);
  s.Draw(device, b.x - kBossSize / 2, b.y - kBossSize / 2, kBossSize, kBossSize);
}
