// The boss's bullets and lasers: flight once per ms, the marker hit, the
// cut line struck (two sparks), bullets ending on claimed ground or the
// border, lasers bouncing off claimed cells and fading, and their drawing.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

constexpr int kShotReach = 4;    // cells round the shot searched for the cut
constexpr int kMarkerReach = 4;  // the marker's square, cells
constexpr uint32_t kBulletTint = 0xCCCC55;
constexpr uint32_t kBulletCoreTint = 0x55CC66;
constexpr int kAdditive = 2;
constexpr int kLaserPoints = 800;
constexpr int kLaserStep = 20;

}  // namespace

// Moves each shot in steps of one millisecond, then draws it. The small steps keep the path
// independent of the frame rate and stop a shot from jumping over cells. While time is stopped the
// shots stay in place and are still drawn.
void CaptureGame::BossShotsStep() {
  for (BossShot& s : bossShots) {
    for (int ms = 0; ms < frameMs && s.active && !stopTime; ++ms) {
      // The trail is a ring written backwards, so the newest point is at trailHead and older ones
      // follow it.
      s.trailHead = (s.trailHead + kShotTrail - 1) % kShotTrail;
      s.trail[static_cast<size_t>(s.trailHead)] = {s.x, s.y};
      // A velocity of 5 is 0.25 pixels per ms, or 250 pixels a second; a laser at 10 covers twice
      // that.
      s.x += 0.05f * s.vx;
      s.y += 0.05f * s.vy;
      // The angle is kept in tenths of a degree, so 4 per ms makes one turn in 900 ms.
      s.spinAngle = (s.spinAngle + 4) % 3600;
      const bool laser = s.shotKind == kShotLaser;
      if (laser) {
        // A laser flies for about 3 s, then fades for up to 800 ms while still moving. Bullets
        // have no time limit and end on what they meet.
        if (s.flightMs >= 0) {
          --s.flightMs;
        } else if (--s.fadeMs <= 0) {
          s.active = false;
          break;
        }
      }
      if (s.x < -32 || s.y < -32 || s.x > 832 || s.y > 632) {
        s.active = false;
        break;
      }
      // The shot's square of 16 pixels in cells. floor rounds down for negative positions too,
      // where a plain cast would round towards zero.
      const int x1 = static_cast<int>(std::floor((s.x - 8) / 2));
      const int x2 = static_cast<int>(std::floor((s.x + 8) / 2));
      const int y1 = static_cast<int>(std::floor((s.y - 8) / 2));
      const int y2 = static_cast<int>(std::floor((s.y + 8) / 2));
      if (cutting && !captureRunning && x1 <= markerX + kMarkerReach &&
          x2 >= markerX - kMarkerReach && y1 <= markerY + kMarkerReach &&
          y2 >= markerY - kMarkerReach) {
        // A fading laser goes through without a hit, but goes.
        if (!(laser && s.flightMs < 0)) PlayerHit();
        s.active = false;
        break;
      }
      const int cx = static_cast<int>(std::floor(s.x / 2));
      const int cy = static_cast<int>(std::floor(s.y / 2));
      if (!s.hitLine) {
        bool stop = false;
        // Scans 8 x 8 cells column by column, and the first cell that is not open decides. A cut
        // cell ends either kind of shot and throws sparks; another kind of cell ends a bullet,
        // while a laser just stops searching and goes on to the bounce test.
        for (int dx = -kShotReach; dx < kShotReach && !stop; ++dx) {
          // The clamp keeps the lookup within columns 8 to 392 and rows 8 to 292 when the shot is
          // outside the field.
          const int col = std::clamp(cx + dx, 8, 392);
          for (int dy = -kShotReach; dy < kShotReach && !stop; ++dy) {
            const int row = std::clamp(cy + dy, 8, 292);
            const uint8_t v = field.At(col, row);
            if (v == kCellCut) {
              s.hitLine = true;
              s.active = false;
              StrikeSparks(col, row);
              ++cutLineStrikes;
              stop = true;
            } else if (v != kCellOpen) {
              if (!laser) s.active = false;
              stop = true;
            }
          }
        }
        if (!s.active) break;
      }
      if (laser) {
        if (!CaptureField::Inside(cx, cy)) {
          s.active = false;
          break;
        }
        // The two axes are tested separately, so a laser meeting claimed cells on both turns
        // straight back.
        if (field.At(cx - 1, cy) == kCellClaimed || field.At(cx + 1, cy) == kCellClaimed)
          s.vx = -s.vx;
        if (field.At(cx, cy - 1) == kCellClaimed || field.At(cx, cy + 1) == kCellClaimed)
          s.vy = -s.vy;
      }
    }
    if (!s.active || device == nullptr) continue;

    if (s.shotKind == kShotBullet) {
      CSprite& cell = assets.sysCells[capture_sheet::kBulletCell];
      if (cell.texture == nullptr || !cell.texture->valid) continue;
      const float turn = static_cast<float>(s.spinAngle) / 10.0f;
      cell.SetAlpha(255);
      cell.SetColor(kBulletTint);
      cell.SetBlend(0);
      cell.DrawRotated(device, s.x - 16, s.y - 16, 32, 32, turn);
      cell.SetColor(kBulletCoreTint);
      cell.SetBlend(kAdditive);
      cell.DrawRotated(device, s.x - 8, s.y - 8, 16, 16, -turn);
      // The cell belongs to the shared sheet, so colour and blend are put back for whoever draws
      // it next.
      cell.SetColor(0xFFFFFF);
      cell.SetBlend(0);
      continue;
    }
    if (s.fadeMs < 2) continue;
    // The laser: a strip along its trail, narrowing and darkening to the tail.
    const auto point = [&s](int j) { return j == 0 ? ShotPoint{s.x, s.y} : s.TrailAt(j - 1); };
    const auto unit = [](ShotPoint from, ShotPoint to) {
      const float dx = to.x - from.x, dy = to.y - from.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      // Two equal points give a zero direction instead of a division by zero. A fresh shot's trail
      // is full of its starting point, so those cross-sections shrink to nothing.
      return len > 0.0001f ? ShotPoint{dx / len, dy / len} : ShotPoint{0, 0};
    };
    // The opacity falls from 192 at the start of the fade to 32 at its end, and so stays within
    // its byte.
    const uint32_t alpha = static_cast<uint32_t>(32 + s.fadeMs / 5) << 24;
    gfx::VertexTL strip[2 + 2 * (kLaserPoints / kLaserStep + 1)] = {};
    int n = 0;
    const auto vertex = [&](float x, float y, uint32_t gb) {
      strip[n++] = {x, y, 0.5f, 1.0f, alpha | 0xFF0000u | (gb << 8) | gb, 0, 0, 0};
    };
    const ShotPoint head = point(0);
    const ShotPoint ahead = unit(point(1), head);
    vertex(head.x + 5 * ahead.x, head.y + 5 * ahead.y, 255);
    // While fadeMs is 800 the cross-sections start at the head; at 400 they start 400 points back.
    // The loop ends at j = 798 at the latest, so point(j + 1) reads no further than trail entry
    // 798.
    for (int j = kLaserPoints - s.fadeMs;; j += kLaserStep) {
      const ShotPoint p = point(j);
      const ShotPoint d = unit(point(j + 1), p);
      // Half the strip's width, from 5 pixels at the head to nothing at point 800. Green and blue
      // fall with j while red stays full, so the white head turns to red.
      const float w = 5.0f - 0.00625f * static_cast<float>(j);
      const uint32_t gb = static_cast<uint32_t>(std::max(0, 254 - j / 4));
      vertex(p.x + w * d.y, p.y - w * d.x, gb);
      vertex(p.x - w * d.y, p.y + w * d.x, gb);
      if (j >= kLaserPoints - kLaserStep - 1) break;
    }
    device->SetTexture(nullptr);
    // Keeps the recorded texture in step with the device, which has just had its texture removed.
    boundTexture = nullptr;
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::One);
    // A strip of n vertices makes n - 2 triangles.
    device->DrawTL(gfx::Primitive::TriangleStrip, n - 2, strip);
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
  }
}
