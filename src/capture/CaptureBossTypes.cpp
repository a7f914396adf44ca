// The seven boss types: the phase program of types 0, 2, 3 and 5 (idle,
// move, charge, fire, recover) with their spirals and laser crosses, and
// the wanderers 1, 4 and 6 that feel their way through the open area and
// fire volleys.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

enum Action { kIdle, kMove, kCharge, kFire, kRecover };
// The entries match the columns of kPhaseMs. One round of the program takes 9625 ms for types 0, 3
// and 5 and 13025 ms for type 2, unless a blocked move ends early.
constexpr Action kProgram[8] = {kIdle, kMove, kIdle, kMove, kIdle, kCharge, kFire, kRecover};
// Phase durations in ms: types 0, 3, 5; type 2.
// clang-format off
constexpr int kPhaseMs[2][8] = {
    {700, 500, 700, 1000, 500, 2000, 1725, 2500},
    {1400, 1000, 1400, 2000, 1000, 2000, 1725, 2500},
};
// clang-format on
constexpr int kChargeEffect = 11;
constexpr float kShotOffset = 48;
constexpr float kWandererShotOffset = 64;
constexpr int kRingPeriodMs = 7200;
constexpr float kRingRadius = 80;
constexpr int kRingOrbs = 10;

bool LaserType(int type) { return type == 2 || type == 5; }

// fmod keeps the sign of its argument, so -30 needs the added turn to become 330, while 370 comes
// out as 10 directly.
float Wrap360(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  return degrees < 0 ? degrees + 360.0f : degrees;
}

}  // namespace

// Runs the phase timer down, acts out the current phase and turns the boss by its spin. The timer
// is set afresh at each change, so a late frame does not shorten the next phase.
void CaptureGame::PhaseBossStep(MainRandom& random) {
  BossState& b = boss;
  const float t = static_cast<float>(frameMs);
  const int program = b.type == 2 ? 1 : 0;
  const auto nextPhase = [&] {
    b.phaseIndex = (b.phaseIndex + 1) % 8;
    b.phaseTimerMs = kPhaseMs[program][b.phaseIndex];
    if (kProgram[b.phaseIndex] == kMove) {
      // The toggle makes moves alternate between vertical (0 up, 1 down) and horizontal (2 left, 3
      // right); the random number picks the direction within the pair.
      if (b.moveToggle == 0) {
        b.moveToggle = 1;
        b.moveDir = random.Next() % 2 != 0 ? 1 : 0;
      } else {
        b.moveToggle = 0;
        b.moveDir = random.Next() % 2 != 0 ? 2 : 3;
      }
    }
    // Clears the mark that the laser types set after firing, so each fire phase lets off one
    // cross.
    if (kProgram[b.phaseIndex] == kFire) b.aux = 0;
  };
  const auto animate = [&](int frames, int periodMs) {
    b.animTimerMs -= frameMs;
    if (b.animTimerMs < 0) {
      b.animTimerMs = periodMs;
      b.animFrame = (b.animFrame + 1) % frames;
    }
  };
  const int frames = LaserType(b.type) ? 8 : 7;

  b.phaseTimerMs -= frameMs;
  if (b.phaseTimerMs < 0) nextPhase();
  switch (kProgram[b.phaseIndex]) {
    case kIdle:
      b.spin = 0;
      animate(frames, LaserType(b.type) ? 50 : 400);
      b.tintR = b.tintG = b.tintB = 1.0f;
      break;
    case kMove: {
      const float step = 0.15f * t;
      float nx = b.x, ny = b.y;
      if (b.moveDir == 0) ny -= step;
      if (b.moveDir == 1) ny += step;
      if (b.moveDir == 2) nx -= step;
      if (b.moveDir == 3) nx += step;
      // The sign test comes first so that a negative position is not looked up. A step into a cell
      // that is not open is dropped and ends the move early.
      if (nx >= 0 && ny >= 0 &&
          field.At(static_cast<int>(nx / 2), static_cast<int>(ny / 2)) == kCellOpen) {
        b.x = nx;
        b.y = ny;
      } else {
        nextPhase();
      }
      b.spin = -0.005f;
      animate(frames, LaserType(b.type) ? 50 : 100);
      b.tintR = 1.0f;
      break;
    }
    case kCharge:
      // The spin reaches its limit of -10 degrees a frame after about a second of charging, holds
      // through the firing, and runs out over 2 s of the recovery.
      b.spin = std::max(b.spin - 0.01f * t, -10.0f);
      b.tintG = std::max(b.tintG - 0.01f, 0.5f);
      b.tintB = std::max(b.tintB - 0.01f, 0.5f);
      PlaySeIfIdle(kChargeEffect);
      break;
    case kFire:
      b.tintR = 1.0f;
      b.tintG = b.tintB = 0.5f;
      if (LaserType(b.type)) {
        if (b.aux == 0) {
          b.aux = 1;
          const int count = b.type == 5 ? 8 : 4;
          const float first = b.type == 5 ? 22.5f : 45.0f;
          const float speed = b.type == 5 ? 7.0f : 10.0f;
          for (int k = 0; k < count; ++k) {
            // Type 2 fires four lasers along the diagonals; type 5 fires eight, 45 degrees apart
            // and starting at 22.5.
            const float a = (first - 360.0f / static_cast<float>(count) * k) * kBossDegree;
            StartBossShot(b.x + kShotOffset * std::sin(a), b.y - kShotOffset * std::cos(a),
                          speed * std::sin(a), -speed * std::cos(a), kShotLaser);
          }
        }
      } else {
        // One slot per step of the spiral: each bullet is fired once.
        const int slot = 2 * b.phaseTimerMs / (b.type == 3 ? 150 : 300);
        const float a = -0.2f * static_cast<float>(b.phaseTimerMs) * kBossDegree;
        StartBossShot(b.x + kShotOffset * std::sin(a), b.y - kShotOffset * std::cos(a),
                      5 * std::sin(a), -5 * std::cos(a), kShotBullet, slot);
      }
      break;
    case kRecover:
      b.spin = std::min(b.spin + 0.005f * t, 0.0f);
      b.tintG = std::min(b.tintG + 0.01f, 1.0f);
      b.tintB = std::min(b.tintB + 0.01f, 1.0f);
      break;
  }
  b.heading = Wrap360(b.heading + b.spin);
}

// Moves types 1, 4 and 6 in steps of one millisecond, using two feelers 20 degrees to either side
// of the heading to turn away from claimed ground, then updates the trail and the volleys once per
// frame.
void CaptureGame::WandererStep() {
  BossState& b = boss;
  const bool ring = b.type == 6;
  const int reach = ring ? 256 : 128;
  const auto claimedAt = [&](float px, float py) {
    const int x = static_cast<int>(std::floor(px / 2));
    const int y = static_cast<int>(std::floor(py / 2));
    return CaptureField::Inside(x, y) && field.At(x, y) == kCellClaimed;
  };
  for (int ms = 0; ms < frameMs; ++ms) {
    if (!ring) {
      // Two free-running counters make the head sway.
      b.phaseTimerMs = (b.phaseTimerMs + 1) % 36000;
      b.phaseIndex = (b.phaseIndex + 1) % 36000;
      // A fast sway of about 0.63 s and a slow one of about 6.3 s, with a steady drift of 15
      // degrees a second to the left.
      b.heading += 0.06f * std::sin(0.01f * static_cast<float>(b.phaseTimerMs)) +
                   0.03f * std::cos(0.001f * static_cast<float>(b.phaseIndex)) - 0.015f;
    }
    int left = 0, right = 0;
    const float la = (b.heading - 20) * kBossDegree;
    const float ra = (b.heading + 20) * kBossDegree;
    // Samples each feeler a cell apart and counts the claimed ones, up to 64 for types 1 and 4 and
    // 128 for type 6.
    for (int d = 2; d <= reach; d += 2) {
      const float df = static_cast<float>(d);
      left += claimedAt(b.x + df * std::sin(la), b.y - df * std::cos(la));
      right += claimedAt(b.x + df * std::sin(ra), b.y - df * std::cos(ra));
    }
    if (claimedAt(b.x, b.y)) {
      // Steps back to a remembered place and turns round when the boss's centre is on claimed
      // ground.
      b.x = b.historyX[1];
      b.y = b.historyY[1];
      b.heading += 180;
    } else if (left + right > 0) {
      if (ring && left == right) {
        // Equal counts would give no turn at all, so type 6 turns by a fixed angle to get off a
        // wall it meets head on.
        b.heading += 18;
      } else {
        // Turns away from the fuller side: 10 claimed on the left and 4 on the right add 3
        // degrees, to the right.
        b.heading -= 0.5f * static_cast<float>(right - left);
      }
    }
    b.heading = Wrap360(b.heading);
    b.dirX = std::sin(b.heading * kBossDegree);
    b.dirY = -std::cos(b.heading * kBossDegree);
    const float speed = ring ? 0.05f : 0.075f;
    b.x += speed * b.dirX;
    b.y += speed * b.dirY;
  }

  b.animTimerMs -= frameMs;
  if (b.animTimerMs < 0) {
    b.animTimerMs = 100;
    b.animFrame = (b.animFrame + 1) % 7;
  }
  b.tintR = 1.0f;
  // Moves the entries one place back from the end, so that none is overwritten before it is
  // copied, and puts the current state at 0.
  const auto remember = [&] {
    for (size_t k = kBossHistory - 1; k > 0; --k) {
      b.historyX[k] = b.historyX[k - 1];
      b.historyY[k] = b.historyY[k - 1];
      b.historyHeading[k] = b.historyHeading[k - 1];
    }
    b.historyX[0] = b.x;
    b.historyY[0] = b.y;
    b.historyHeading[0] = b.heading;
  };
  if (ring) {
    remember();
    // For type 6 aux is the ring's clock, from 0 to 7199 ms, and cycleCount counts its rounds.
    b.aux += frameMs;
    if (b.aux >= kRingPeriodMs) {
      b.aux %= kRingPeriodMs;
      ++b.cycleCount;
    }
  } else {
    // Records one entry per 16 ms and keeps the remainder, so the segments' spacing does not hang
    // on the frame rate. A frame of 33 ms from 0 adds two entries and leaves 1.
    for (b.aux += frameMs; b.aux >= 16; b.aux -= 16) remember();
  }

  // Volleys.
  b.volleyTimerMs -= frameMs;
  if (b.volleyTimerMs < 0) {
    if (!ring) {
      // Added rather than set, so a late frame does not delay the rest of the series. After eight
      // volleys comes a pause of 10 s.
      b.volleyTimerMs += 400;
      b.tintG = b.tintB = 0.5f;
      const float ax = b.x + kWandererShotOffset * b.dirX;
      const float ay = b.y + kWandererShotOffset * b.dirY;
      // Type 4 fires three bullets, at -12.5, 0 and 12.5 degrees from the heading.
      const int last = b.type == 4 ? 1 : -1;  // type 1 fires the left one only
      for (int k = -1; k <= last; ++k) {
        const float a = (b.heading + 12.5f * static_cast<float>(k)) * kBossDegree;
        StartBossShot(ax, ay, 5 * std::sin(a), -5 * std::cos(a), kShotBullet);
      }
      if (++b.volleyCount >= 8) {
        b.volleyTimerMs = 10000;
        b.volleyCount = 0;
      }
    } else {
      b.volleyTimerMs += 800;
      // From the fourth round of the ring on, the orbs fire lasers, and each volley is followed by
      // the long pause instead of each third one.
      const bool lasers = b.cycleCount >= 3;
      const float speed = lasers ? 10.0f : 5.0f;
      for (int k = 0; k < kRingOrbs; ++k) {
        // Outwards from the boss through the orb.
        const ShotPoint orb = RingOrb(k);
        float dx = orb.x - b.x, dy = orb.y - b.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // A tilted orb can appear right over the boss's centre, where there is no direction to
        // divide by; it then fires upwards.
        if (len > 0.001f) {
          dx /= len;
          dy /= len;
        } else {
          dx = 0;
          dy = -1;
        }
        // Stops at the first refusal, since with no free slot the remaining orbs would fail too.
        if (!StartBossShot(orb.x, orb.y, speed * dx, speed * dy, lasers ? kShotLaser : kShotBullet))
          break;
      }
      if (++b.volleyCount >= 3 || b.cycleCount > 2) {
        b.volleyTimerMs = 7200;
        b.volleyCount = 0;
      }
    }
  }
  // Warns during the last second before a series: the count is 0 just then, so the 400 ms and 800
  // ms gaps within a series do not set it off. The tint swings between 0.5 and 1 every 180 ms.
  if (b.volleyCount == 0 && b.volleyTimerMs < 1000) {
    PlaySeIfIdle(kChargeEffect);
    b.tintG = b.tintB =
        0.75f + 0.25f * std::sin(2.0f * static_cast<float>(b.volleyTimerMs) * kBossDegree);
  } else if (b.volleyTimerMs > 1000) {
    b.tintG = std::min(b.tintG + 0.001f * static_cast<float>(frameMs), 1.0f);
    b.tintB = std::min(b.tintB + 0.001f * static_cast<float>(frameMs), 1.0f);
  }
}

// Gives orb k's place on the screen from the ring's clock; the depth z serves the tilting and is
// then dropped.
ShotPoint CaptureGame::RingOrb(int k) const {
  const BossState& b = boss;
  const float t = static_cast<float>(b.aux);
  // The row vector (0, 80, 0) turned about z, then (while the ring still
  // tilts) about x and about y.
  const float az = static_cast<float>(b.aux / 10 - 36 * k) * kBossDegree;
  float x = -kRingRadius * std::sin(az);
  float y = kRingRadius * std::cos(az);
  float z = 0;
  if (b.cycleCount < 3) {
    const float ax = 0.1f * t * kBossDegree;
    const float y1 = y * std::cos(ax) - z * std::sin(ax);
    z = y * std::sin(ax) + z * std::cos(ax);
    y = y1;
    const float ay = 25.0f * std::sin(t * 3.14159265f / 3600.0f) * kBossDegree;
    x = x * std::cos(ay) + z * std::sin(ay);
  }
  return {b.x + x, b.y + y};
}

// Starts a shot and returns whether it did. A negative slot asks for the first free one; a given
// slot must be free and in range, or nothing changes.
bool CaptureGame::StartBossShot(float x, float y, float vx, float vy, int kind, int slot) {
  if (slot >= kBossShotCount) return false;
  if (slot < 0) {
    for (int k = 0; k < kBossShotCount && slot < 0; ++k) {
      if (!bossShots[static_cast<size_t>(k)].active) slot = k;
    }
    if (slot < 0) return false;
  }
  BossShot& s = bossShots[static_cast<size_t>(slot)];
  if (s.active) return false;
  s.active = true;
  s.x = x;
  s.y = y;
  s.vx = vx;
  s.vy = vy;
  // The whole trail starts at the shot's own place, so a laser grows out of that point and shows
  // nothing of the slot's previous shot.
  s.trail.fill({x, y});
  s.trailHead = 0;
  s.spinAngle = 0;
  s.shotKind = kind;
  s.hitLine = false;
  // The flight and fade times are counted down for lasers alone.
  s.flightMs = 3000;
  s.fadeMs = 800;
  return true;
}
