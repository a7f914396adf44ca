// The sparks an enemy or a boss shot strikes off the cut line: they run
// along it, turning at its corners, cost a life when they reach the marker
// and go out on the border where the cut began.
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

constexpr int kSparkSpeed = 3;  // cells per frame
constexpr int kSparkReach = 1;  // half the side of a spark's square
constexpr int kMarkerReach = 4;
constexpr float kSparkSize = 24;
constexpr uint32_t kSparkColour = 0xCC3300;
constexpr int kGlowAlpha = 64;
constexpr float kPi = 3.14159265358979f;

}  // namespace

void CaptureGame::StrikeSparks(int x, int y) {
  const bool up = field.At(x, y - 1) == kCellCut;
  const bool down = field.At(x, y + 1) == kCellCut;
  const bool left = field.At(x - 1, y) == kCellCut;
  const bool right = field.At(x + 1, y) == kCellCut;
  // A later match wins: a crossing or a corner picks its last pair.
  int first = 0;
  int second = 0;
  if (up) {
    first = kDirUp;
    second = down ? kDirDown : left ? kDirLeft : right ? kDirRight : 0;
  }
  if (down) {
    first = kDirDown;
    second = up ? kDirUp : left ? kDirLeft : right ? kDirRight : 0;
  }
  if (left) {
    first = kDirLeft;
    second = right ? kDirRight : up ? kDirUp : down ? kDirDown : 0;
  }
  if (right) {
    first = kDirRight;
    second = left ? kDirLeft : up ? kDirUp : down ? kDirDown : 0;
  }
  // The line's end has one way to go only.
  for (int dir : {first, second}) {
    if (dir == 0) continue;
    Spark& s = sparks[static_cast<size_t>(nextSpark)];
    s = Spark{true, kSparkSpeed, 1, x, y, dir};
    nextSpark = (nextSpark + 1) % kSparkCount;
  }
}

void CaptureGame::RemoveAllSparks() {
  sparks.fill(Spark{});
  nextSpark = 0;
}

void CaptureGame::SparkStep(int i) {
  if (i < 0 || i >= kSparkCount) return;
  Spark& s = sparks[static_cast<size_t>(i)];
  if (!s.active) return;
  if (!enemiesFrozen) {
    for (int step = 0; step < s.speed; ++step) {
      const Cell ahead = StepCell({s.x, s.y}, s.dir);
      if (!captureRunning && std::abs(ahead.x - markerX) < kSparkReach + kMarkerReach &&
          std::abs(ahead.y - markerY) < kSparkReach + kMarkerReach) {
        PlayerHit();
        break;
      }
      const uint8_t cell = field.At(ahead);
      if (cell >= kCellCut) {
        s.x = ahead.x;
        s.y = ahead.y;
      } else if (cell == kCellBorder) {
        s.active = false;
        return;
      } else if (s.dir == kDirUp || s.dir == kDirDown) {
        // Round the corner of the line.
        if (field.At(s.x - 1, s.y) != kCellOpen) {
          s.dir = kDirLeft;
          --s.x;
        } else if (field.At(s.x + 1, s.y) == kCellCut) {
          s.dir = kDirRight;
          ++s.x;
        }
      } else {
        if (field.At(s.x, s.y - 1) != kCellOpen) {
          s.dir = kDirUp;
          --s.y;
        } else if (field.At(s.x, s.y + 1) == kCellCut) {
          s.dir = kDirDown;
          ++s.y;
        }
      }
    }
  }

  if (device != nullptr) {
    CSprite& cell = assets.sysCells[capture_sheet::kSparkCell];
    const float cx = static_cast<float>(2 * s.x);
    const float cy = static_cast<float>(2 * s.y);
    DrawPicture(cell, cx - kSparkSize / 2, cy - kSparkSize / 2, kSparkSize, kSparkSize, 255,
                kSparkColour);
    const float glow =
        kSparkSize * (0.8f * std::sin(5.0f * static_cast<float>(s.phase) * kPi / 180.0f) + 0.2f);
    DrawPicture(cell, cx - glow / 2, cy - glow / 2, glow, glow, kGlowAlpha, 0xFFFFFF, 2);
    cell.SetColor(0xFFFFFF);
    cell.SetBlend(0);
  }
  s.phase += frameMs;
  if (s.phase > 720) s.phase %= 360;
}
