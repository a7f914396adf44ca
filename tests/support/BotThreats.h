// What can kill the marker, as a player sees it on the screen and guesses
// where it goes: the enemies (their places, frame by frame, and so their
// speed and heading), the boss (its place, and its colour going red as it
// charges a volley) and the boss's bullets. Each is turned into a danger
// zone for the coming frames: a predicted centre with a radius that grows
// with the guess's doubt.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "capture/CaptureGame.h"
#include "support/BotField.h"

namespace testsupport {

// How far ahead the guesses go, in frames.
constexpr int kBotHorizon = 320;

struct ThreatTrack {
  // Predicted centre (cells) and doubt radius for each coming frame.
  std::array<float, kBotHorizon + 1> x{}, y{}, r{};
  int frames = kBotHorizon;  // guessed this far; beyond it the threat is gone (a bullet)
  float markerReach = 9;     // touching the cutting marker within this (Chebyshev, cells)
  float lineReach = 1;       // touching a cut cell within this strikes sparks
  // Ground of its own it never leaves (an orbit): the frames ahead are this box.
  bool boxed = false;
  int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  // Kind 2 goes for a cut only when one crosses its row or column.
  bool watchesLines = false;
  int watchX = 0, watchY = 0;
  bool boss = false;
  int kind = -1;  // the enemy's kind; -1 for the boss and its shots
};

// How far kind 2 gets in `frames` once it has set off: a cell a frame,
// one more each second, up to four.
inline float HunterTravel(int frames) {
  float d = 0;
  for (int i = 0; i < frames; ++i) d += static_cast<float>(std::min(4, 1 + i / 62));
  return d;
}

// The first frame (1-based) at which a threat reaches the marker or the
// cut, and which threat; frame 0 when none does.
struct Danger {
  int frame = 0;
  int track = -1;
};

class ThreatWatch {
 public:
  // Takes this frame's picture of the field. Call once a frame.
  void Observe(const CaptureGame& g) {
    tracks_.clear();
    const CaptureField& f = g.field;
    for (int i = 0; i < std::clamp(g.stage.enemyCount, 0, kEnemySlots); ++i) {
      const EnemySlot& e = g.stage.enemies[static_cast<size_t>(i)];
      Seen& seen = enemies_[static_cast<size_t>(i)];
      const bool visible = !e.dead || e.appearing;
      if (!visible) {
        seen = Seen{};
        continue;
      }
      const Cell now{e.x, e.y};
      Cell v{0, 0};
      if (seen.valid) v = {now.x - seen.last.x, now.y - seen.last.y};
      if (std::abs(v.x) > 8 || std::abs(v.y) > 8) v = {0, 0};  // a jump: a new place
      seen.history[static_cast<size_t>(seen.historyNext)] = now;
      seen.historyNext = (seen.historyNext + 1) % kHistory;
      seen.historyCount = std::min(seen.historyCount + 1, kHistory);
      seen.last = now;
      seen.valid = true;
      if (v.x != 0 || v.y != 0) seen.lastMove = v;
      if (e.appearing) seen.lastMove = {0, 0};
      tracks_.push_back(EnemyTrack(f, e, seen, v));
    }
    BossTracks(g);
    ShotTracks(g);
  }

  const std::vector<ThreatTrack>& Tracks() const { return tracks_; }

 private:
  static constexpr int kHistory = 400;
  struct Seen {
    bool valid = false;
    Cell last;
    Cell lastMove;
    std::array<Cell, kHistory> history{};
    int historyNext = 0;
    int historyCount = 0;
  };

  // A bouncer's way ahead: straight on, turning back at the border as the
  // player has seen it do.
  static void Bounce(const CaptureField& f, int kind, Cell c, Cell v, ThreatTrack* t) {
    const int speed = std::max(std::abs(v.x), std::abs(v.y));
    int dx = v.x > 0 ? 1 : (v.x < 0 ? -1 : 0);
    int dy = v.y > 0 ? 1 : (v.y < 0 ? -1 : 0);
    const auto wall = [&f](int x, int y) { return f.At(x, y) == kCellBorder; };
    for (int k = 1; k <= kBotHorizon; ++k) {
      for (int s = 0; s < speed; ++s) {
        const Cell start = c;
        if (kind != 3 && dx != 0) {
          if (wall(start.x + dx, start.y)) {
            dx = -dx;
          } else {
            c.x += dx;
          }
        }
        if (kind != 4 && dy != 0) {
          if (wall(start.x, start.y + dy)) {
            dy = -dy;
          } else {
            c.y += dy;
          }
        }
      }
      t->x[static_cast<size_t>(k)] = static_cast<float>(c.x);
      t->y[static_cast<size_t>(k)] = static_cast<float>(c.y);
      t->r[static_cast<size_t>(k)] = 1.0f + 0.04f * static_cast<float>(k);
    }
  }

  static ThreatTrack EnemyTrack(const CaptureField& f, const EnemySlot& e, const Seen& seen,
                                Cell v) {
    ThreatTrack t;
    t.kind = e.kind;
    t.x[0] = static_cast<float>(e.x);
    t.y[0] = static_cast<float>(e.y);
    t.r[0] = 1;
    const bool still = v.x == 0 && v.y == 0;
    // How fast it may go when the guess is only a circle round it.
    float spread = 1.0f;
    switch (e.kind) {
      case 0:
      case 3:
      case 4:
        if (!still) {
          Bounce(f, e.kind, {e.x, e.y}, v, &t);
          return t;
        }
        // Standing (frozen, or just appeared): it will set off one way or
        // another, as fast as it went before.
        spread =
            static_cast<float>(std::max({1, std::abs(seen.lastMove.x), std::abs(seen.lastMove.y)}));
        break;
      case 2:
        // Still until a cut crosses its row or column, then faster and
        // faster.
        if (still && !e.appearing) {
          t.watchesLines = true;
          t.watchX = e.x;
          t.watchY = e.y;
        }
        spread = 1.6f;
        break;
      case 7:
        if (seen.historyCount >= 360) {
          t.boxed = true;
          t.boxLeft = t.boxRight = e.x;
          t.boxTop = t.boxBottom = e.y;
          for (int k = 0; k < seen.historyCount; ++k) {
            const Cell c = seen.history[static_cast<size_t>(k)];
            t.boxLeft = std::min(t.boxLeft, c.x);
            t.boxRight = std::max(t.boxRight, c.x);
            t.boxTop = std::min(t.boxTop, c.y);
            t.boxBottom = std::max(t.boxBottom, c.y);
          }
        }
        spread = 1.3f;
        break;
      default: spread = 1.0f; break;
    }
    for (int k = 1; k <= kBotHorizon; ++k) {
      t.x[static_cast<size_t>(k)] = static_cast<float>(e.x);
      t.y[static_cast<size_t>(k)] = static_cast<float>(e.y);
      t.r[static_cast<size_t>(k)] = 1.0f + spread * static_cast<float>(k);
    }
    return t;
  }

  void BossTracks(const CaptureGame& g) {
    const BossState& b = g.boss;
    if (!b.present) {
      bossValid_ = false;
      return;
    }
    const float cx = b.x / 2, cy = b.y / 2;
    float vx = 0, vy = 0;
    if (bossValid_) {
      vx = cx - bossLastX_;
      vy = cy - bossLastY_;
      if (std::abs(vx) > 4 || std::abs(vy) > 4) vx = vy = 0;
    }
    // Reddening (or staying red) means a volley is coming; growing pale
    // again means it is over.
    const bool charging = b.tintG < 0.99f && !(bossValid_ && b.tintG > bossLastTint_);
    bossValid_ = true;
    bossLastX_ = cx;
    bossLastY_ = cy;
    bossLastTint_ = b.tintG;

    ThreatTrack body;
    body.boss = true;
    body.markerReach = 22;
    body.lineReach = -100;  // it never touches the line itself
    for (int k = 0; k <= kBotHorizon; ++k) {
      const auto fk = static_cast<float>(k);
      body.x[static_cast<size_t>(k)] = cx + vx * std::min(fk, 40.0f);
      body.y[static_cast<size_t>(k)] = cy + vy * std::min(fk, 40.0f);
      body.r[static_cast<size_t>(k)] = 2 + 0.6f * fk;
    }
    tracks_.push_back(body);
    if (b.relocating) {
      ThreatTrack there = body;
      for (int k = 0; k <= kBotHorizon; ++k) {
        there.x[static_cast<size_t>(k)] = b.relocX / 2;
        there.y[static_cast<size_t>(k)] = b.relocY / 2;
        there.r[static_cast<size_t>(k)] = 4 + 0.6f * static_cast<float>(k);
      }
      tracks_.push_back(there);
    }
    if (charging) {
      // The volley's bullets spread from it two cells a frame.
      ThreatTrack volley;
      volley.markerReach = 8;
      volley.lineReach = 4;
      for (int k = 0; k <= kBotHorizon; ++k) {
        volley.x[static_cast<size_t>(k)] = cx;
        volley.y[static_cast<size_t>(k)] = cy;
        volley.r[static_cast<size_t>(k)] = 30 + 2.2f * static_cast<float>(k);
      }
      tracks_.push_back(volley);
    }
  }

  void ShotTracks(const CaptureGame& g) {
    const CaptureField& f = g.field;
    for (const BossShot& s : g.bossShots) {
      if (!s.active) continue;
      ThreatTrack t;
      t.markerReach = 8;
      t.lineReach = 4;
      // Cells per frame: the shot moves 0.05 of its speed each millisecond.
      const float vx = s.vx * 0.05f * 16 / 2, vy = s.vy * 0.05f * 16 / 2;
      float x = s.x / 2, y = s.y / 2;
      t.x[0] = x;
      t.y[0] = y;
      t.r[0] = 1;
      t.frames = kBotHorizon;
      for (int k = 1; k <= kBotHorizon; ++k) {
        x += vx;
        y += vy;
        t.x[static_cast<size_t>(k)] = x;
        t.y[static_cast<size_t>(k)] = y;
        t.r[static_cast<size_t>(k)] = 1 + 0.02f * static_cast<float>(k);
        // A bullet ends on anything but open ground; a laser bounces, and is
        // guessed no further than that.
        const uint8_t v = f.At(static_cast<int>(x), static_cast<int>(y));
        if (v != kCellOpen) {
          t.frames = s.shotKind == kShotBullet ? k : std::min(kBotHorizon, k + 20);
          if (s.shotKind == kShotBullet) break;
        }
      }
      tracks_.push_back(t);
    }
  }

  std::vector<ThreatTrack> tracks_;
  std::array<Seen, kEnemySlots> enemies_{};
  bool bossValid_ = false;
  float bossLastX_ = 0, bossLastY_ = 0, bossLastTint_ = 1;
};

// When the marker running `path` (one place a frame, starting `delay`
// frames from now, the cut already holding `laid` and each place passed
// joining it) first comes within reach of a threat. Places and cut cells are
// checked every other cell, which the reaches allow for.
inline Danger FirstDanger(const std::vector<ThreatTrack>& tracks, const std::vector<Cell>& path,
                          const std::vector<Cell>& laid, int delay, float margin) {
  Danger first;
  const int steps = static_cast<int>(path.size());
  const auto note = [&first](int k, size_t track) {
    if (first.frame == 0 || k < first.frame) first = {k, static_cast<int>(track)};
  };
  for (size_t ti = 0; ti < tracks.size(); ++ti) {
    const ThreatTrack& t = tracks[ti];
    if (t.boxed) {
      // Ground it never leaves: only where the cut goes matters, not when.
      const auto inBox = [&t](Cell c, int reach) {
        return c.x > t.boxLeft - reach && c.x < t.boxRight + reach && c.y > t.boxTop - reach &&
               c.y < t.boxBottom + reach;
      };
      bool hit = false;
      for (const Cell c : laid) hit = hit || inBox(c, 4);
      if (hit) note(1, ti);
      for (int j = 0; !hit && j < steps; ++j) {
        if (inBox(path[static_cast<size_t>(j)], 12)) {
          note(j + 1, ti);
          break;
        }
      }
      continue;
    }
    // A watcher wakes once the cut crosses its row or column, then comes
    // for it faster and faster.
    int wake = -1;
    if (t.watchesLines) {
      const auto crosses = [&t](Cell c) {
        return std::abs(c.x - t.watchX) <= 3 || std::abs(c.y - t.watchY) <= 3;
      };
      for (const Cell c : laid) wake = wake < 0 && crosses(c) ? 0 : wake;
      for (int j = 0; wake < 0 && j < steps; ++j) {
        if (crosses(path[static_cast<size_t>(j)])) wake = j + 1;
      }
      if (wake < 0) continue;
    }
    for (int k = 1; k <= steps; ++k) {
      const int at = std::min(k + delay, kBotHorizon);
      if (at > t.frames) break;
      if (first.frame != 0 && k >= first.frame) break;
      float r = t.r[static_cast<size_t>(at)] + margin;
      if (t.watchesLines) {
        if (k <= wake) continue;
        r = 1 + HunterTravel(k - wake) + margin;
      }
      const float cx = t.x[static_cast<size_t>(at)], cy = t.y[static_cast<size_t>(at)];
      const auto near = [cx, cy](Cell c, float reach) {
        return std::max(std::abs(static_cast<float>(c.x) - cx),
                        std::abs(static_cast<float>(c.y) - cy)) < reach;
      };
      bool hit = near(path[static_cast<size_t>(k - 1)], t.markerReach + r);
      if (!hit && t.lineReach > -50) {
        const float reach = t.lineReach + r + 1;
        for (int j = 0; !hit && j < k; ++j) hit = near(path[static_cast<size_t>(j)], reach);
        for (size_t j = 0; !hit && j < laid.size(); j += 2) hit = near(laid[j], reach);
      }
      if (hit) {
        note(k, ti);
        break;
      }
    }
  }
  return first;
}

}  // namespace testsupport
