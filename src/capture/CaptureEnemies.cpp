// The enemies: the eight kinds' moves, their hits on the cutting marker,
// death on claimed ground and the respawn, the sparks they strike off the
// cut, and their pictures.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"

namespace {

constexpr int kRespawnMs = 10000;
constexpr int kAppearMs = 2560;
constexpr int kRespawnTries = 10000;
constexpr int kBumpCooldownMs = 500;
constexpr int kRestMs = 1000;        // kind 1 rests this long between chases
constexpr int kChaseStepMs = 300;    // kind 1 chases 0..4 times this long
constexpr int kHunterStepMs = 1000;  // kind 2 changes speed once a second
constexpr int kHunterMaxSpeed = 4;
constexpr int kAnimFrameMs = 50;
constexpr int kLastAnimFrame = 8;
constexpr float kEnemySize = 32;
// Half the side of the squares that touch: the marker's against an enemy's,
// and between two enemies that bump.
constexpr int kMarkerReach = 6;
constexpr int kEnemyReach = 3;
constexpr int kBumpReach = 4;
constexpr double kPi = 3.14159265358979323846;

int Sign(int v) { return (v > 0) - (v < 0); }
int RandomSign(MainRandom& random) { return random.Next() % 2 != 0 ? -1 : 1; }
bool IsWall(const CaptureField& field, int x, int y) { return field.At(x, y) == kCellBorder; }
// Two squares of half-sides ra and rb overlap, edges not counting.
bool SquaresOverlap(int ax, int ay, int ra, int bx, int by, int rb) {
  return std::abs(ax - bx) < ra + rb && std::abs(ay - by) < ra + rb;
}

struct Sequence {
  int length;
  int pictures[8];
};
// The pictures shown in turn, by kind and by `moving`.
// clang-format off
constexpr Sequence kSequences[8][2] = {
    {{3, {0, 1, 2}},             {3, {0, 1, 2}}},
    {{6, {0, 1, 2, 3, 4, 5}},    {6, {0, 1, 2, 3, 4, 5}}},
    {{4, {0, 1, 2, 3}},          {8, {5, 6, 7, 8, 9, 8, 7, 6}}},
    {{4, {0, 1, 2, 3}},          {4, {5, 6, 7, 8}}},
    {{4, {0, 1, 2, 3}},          {4, {5, 6, 7, 8}}},
    {{4, {0, 1, 2, 3}},          {4, {0, 1, 2, 3}}},
    {{4, {0, 1, 2, 3}},          {4, {0, 1, 2, 3}}},
    {{7, {0, 1, 2, 3, 4, 5, 6}}, {7, {7, 6, 5, 4, 3, 2, 1}}},
};
// clang-format on

bool KnownKind(int kind) { return kind >= 0 && kind <= 7; }

// Kinds 5 and 6 have slots of their own that show kind 1's pictures; kind 7
// uses the last file kind's, at 70.
size_t PictureSlot(int kind, int picture) {
  return static_cast<size_t>(kind == 7 ? 70 + picture : 10 * kind + picture);
}

// Clockwise from up, by the step signs.
float Heading(int dx, int dy) {
  if (dx > 0) return dy < 0 ? 45.0f : dy == 0 ? 90.0f : 135.0f;
  if (dx < 0) return dy > 0 ? 225.0f : dy == 0 ? -90.0f : -45.0f;
  return dy > 0 ? 180.0f : 0.0f;
}

// Live enemies allowed for the field left before a dead one may come back.
bool RespawnAllowed(int unclaimedBlocks, int live) {
  if (unclaimedBlocks < 460) return live < 2;
  if (unclaimedBlocks < 613) return live < 3;
  if (unclaimedBlocks < 766) return live <= 3;
  if (unclaimedBlocks < 1072) return live <= 5;
  return live < 10;
}

// Kind 5 keeps the wall on its left, kind 6 on its right: a wall ahead
// turns it away, the wall two cells to its side ending takes it round the
// corner. Returns with the signs and the cell set for the move.
void CrawlTurn(const CaptureField& field, EnemySlot& e) {
  const bool five = e.kind == 5;
  int& x = e.x;
  int& y = e.y;
  const auto turn = [&](int dx, int dy) {
    e.dirX = dx;
    e.dirY = dy;
  };
  if (e.dirX > 0) {
    if (IsWall(field, x + 1, y)) {
      turn(0, five ? 1 : -1);
    } else if (IsWall(field, x, five ? y - 2 : y + 2)) {
      x += 2;
      turn(0, five ? -1 : 1);
    }
  } else if (e.dirX < 0) {
    if (IsWall(field, x - 1, y)) {
      turn(0, five ? -1 : 1);
    } else if (IsWall(field, x, five ? y + 2 : y - 2)) {
      x -= 2;
      turn(0, five ? 1 : -1);
    }
  } else if (e.dirY > 0) {
    if (IsWall(field, x, y + 1)) {
      turn(five ? -1 : 1, 0);
    } else if (IsWall(field, five ? x + 2 : x - 2, y)) {
      y += 2;
      turn(five ? 1 : -1, 0);
    }
  } else if (e.dirY < 0) {
    if (IsWall(field, x, y - 1)) {
      turn(five ? 1 : -1, 0);
    } else if (IsWall(field, five ? x - 2 : x + 2, y)) {
      y -= 2;
      turn(five ? -1 : 1, 0);
    }
  }
}

}  // namespace

int CaptureGame::CountLiveEnemies() const {
  int live = 0;
  for (int e = 0; e < std::clamp(stage.enemyCount, 0, kEnemySlots); ++e) {
    live += stage.enemies[static_cast<size_t>(e)].dead ? 0 : 1;
  }
  return live;
}

void CaptureGame::ExplodeAllEnemies() {
  for (int e = 0; e < std::clamp(stage.enemyCount, 0, kEnemySlots); ++e) {
    EnemySlot& enemy = stage.enemies[static_cast<size_t>(e)];
    if (enemy.dead) continue;
    SpawnExplosion(static_cast<float>(2 * enemy.x), static_cast<float>(2 * enemy.y), 64, 64);
    enemy.dead = true;
  }
}

bool CaptureGame::RespawnEnemy(int i, MainRandom& random) {
  EnemySlot& e = stage.enemies[static_cast<size_t>(i)];
  bool found = false;
  for (int k = 0; k < kRespawnTries && !found; ++k) {
    const int x = 100 + random.Next() % 200;
    const int y = 75 + random.Next() % 150;
    if (field.At(x, y) != kCellOpen) continue;
    e.x = x;
    e.y = y;
    found = true;
  }
  if (!found) return false;
  e.appearing = true;
  e.homeX = e.x;
  e.homeY = e.y;
  e.angleDeg = 0;
  e.appearTimerMs = kAppearMs;
  switch (e.kind) {
    case 0:
      e.dirX = RandomSign(random);
      e.dirY = RandomSign(random);
      break;
    case 3:
      e.dirX = 0;
      e.dirY = RandomSign(random);
      break;
    case 4:
      e.dirY = 0;
      e.dirX = RandomSign(random);
      break;
    case 5:
    case 6:
      e.dirX = RandomSign(random);
      e.dirY = 0;
      break;
    case 7:
      e.dirX = RandomSign(random);
      e.x = e.homeX;
      e.y = e.homeY + e.dirY;  // may lie off the grid: it then dies on its first step
      e.angleDeg = 10 * (random.Next() % 36);
      break;
    default: break;
  }
  return true;
}

void CaptureGame::EnemyStep(int i, MainRandom& random) {
  if (playStopped || i < 0 || i >= kEnemySlots) return;
  EnemySlot& e = stage.enemies[static_cast<size_t>(i)];
  const bool frozen = enemiesFrozen || stopTime;

  if (e.dead) {
    if (frozen || gameState >= CaptureState::kIntroStageFadeIn) return;
    if (e.appearing) {
      e.appearTimerMs -= frameMs;
      if (e.appearTimerMs < 0) {
        e.dead = false;
        e.appearing = false;
      }
      if (device != nullptr && KnownKind(e.kind)) {
        DrawPicture(assets.enemySprites[PictureSlot(e.kind, 0)], static_cast<float>(2 * e.x - 16),
                    static_cast<float>(2 * e.y - 16), kEnemySize, kEnemySize,
                    Clamp255(256 - e.appearTimerMs / 10), 0xFFFFFF, 2);
      }
      return;
    }
    e.respawnTimerMs -= frameMs;
    if (e.respawnTimerMs < 0) {
      e.respawnTimerMs = -1;
      // Those fading in count as back already: else enemies that died
      // together (an item of kind 4) would all return at once, past the
      // limit.
      int present = CountLiveEnemies();
      for (int o = 0; o < std::clamp(stage.enemyCount, 0, kEnemySlots); ++o) {
        const EnemySlot& other = stage.enemies[static_cast<size_t>(o)];
        present += other.dead && other.appearing ? 1 : 0;
      }
      if (RespawnAllowed(unclaimedBlocks, present)) RespawnEnemy(i, random);
    }
    return;
  }

  if (!frozen) {
    if (e.bumpCooldownMs > 0) e.bumpCooldownMs -= frameMs;
    // The speed may change on the way (kind 2).
    for (int step = 0; step < e.speed; ++step) {
      const int x = e.x;
      const int y = e.y;
      // Every other live enemy near enough is kept from bumping for a while,
      // and this one turns back from it.
      const auto bump = [&] {
        if (e.bumpCooldownMs < 1) {
          bool any = false;
          for (int o = 0; o < std::clamp(stage.enemyCount, 0, kEnemySlots); ++o) {
            EnemySlot& other = stage.enemies[static_cast<size_t>(o)];
            if (o == i || other.dead) continue;
            if (!SquaresOverlap(e.x, e.y, kBumpReach, other.x, other.y, kBumpReach)) continue;
            other.bumpCooldownMs = kBumpCooldownMs;
            any = true;
          }
          if (any) {
            e.dirX = -e.dirX;
            e.dirY = -e.dirY;
          }
        }
        // Only its sign matters from here; held so a long round cannot
        // overflow it.
        e.bumpCooldownMs = std::max(e.bumpCooldownMs - frameMs, -kBumpCooldownMs);
      };

      switch (e.kind) {
        case 0:
          e.moving = 1;
          if (e.dirX == 1) {
            if (IsWall(field, x + 1, y))
              e.dirX = -1;
            else
              e.x = x + 1;
          } else if (e.dirX == -1) {
            if (IsWall(field, x - 1, y))
              e.dirX = 1;
            else
              e.x = x - 1;
          }
          if (e.dirY == 1) {
            if (IsWall(field, x, y + 1))
              e.dirY = -1;
            else
              e.y = y + 1;
          } else if (e.dirY == -1) {
            if (IsWall(field, x, y - 1))
              e.dirY = 1;
            else
              e.y = y - 1;
          }
          break;
        case 1:
          if (e.mode == 1) {
            e.moving = 1;
            if (markerX != x) e.dirX = Sign(markerX - x);
            if (markerY != y) e.dirY = Sign(markerY - y);
            bump();
            if (IsWall(field, e.x + e.dirX, e.y))
              e.dirX = 0;
            else
              e.x += e.dirX;
            if (IsWall(field, e.x, e.y + e.dirY))
              e.dirY = 0;
            else
              e.y += e.dirY;
          } else {
            e.moving = 0;
          }
          e.modeTimerMs -= frameMs;
          if (e.modeTimerMs < 1) {
            if (e.mode == 0) {
              e.modeTimerMs = kChaseStepMs * (random.Next() % 5);
              e.mode = 1;
            } else {
              e.modeTimerMs = kRestMs;
              e.mode = 0;
            }
          }
          break;
        case 2:
          if (!cutting) {
            e.mode = 0;
            e.speed = 1;
            e.moving = 0;
            break;
          }
          if (e.mode == 0) {
            e.mode = 1;
            e.modeTimerMs = kHunterStepMs;
            e.dirX = 0;
            e.dirY = 0;
            e.speed = 1;
          }
          if (e.dirX == 0 && e.dirY == 0) {
            // Along its column and row to the cut; the later finds win.
            for (int row = 0; row < kFieldRows; ++row) {
              if (field.At(x, row) != kCellCut) continue;
              if (row <= y) e.dirY = -1;
              if (row >= y) e.dirY = 1;
            }
            for (int column = 0; column < kFieldColumns; ++column) {
              if (field.At(column, y) != kCellCut) continue;
              if (column <= x) e.dirX = -1;
              if (column >= x) e.dirX = 1;
            }
          } else {
            e.moving = 1;
          }
          e.modeTimerMs -= frameMs;
          if (e.modeTimerMs < 1) {
            e.modeTimerMs = kHunterStepMs;
            if (e.mode == 1) e.speed = std::min(e.speed + 1, kHunterMaxSpeed);
            if (e.mode == 2) e.speed = std::max(e.speed - 1, 1);
          }
          bump();
          if (IsWall(field, e.x + e.dirX, e.y)) {
            e.dirX = -e.dirX;
            e.mode = 2;
          } else {
            e.x += e.dirX;
          }
          if (IsWall(field, e.x, e.y + e.dirY)) {
            e.dirY = -e.dirY;
            e.mode = 2;
          } else {
            e.y += e.dirY;
          }
          break;
        case 3:
          if (e.dirY == 1 && IsWall(field, x, y + 1))
            e.dirY = -1;
          else if (e.dirY != 1 && IsWall(field, x, y - 1))
            e.dirY = 1;
          e.y += e.dirY;
          e.moving = e.dirY >= 0 ? 1 : 0;
          break;
        case 4:
          if (e.dirX == 1 && IsWall(field, x + 1, y))
            e.dirX = -1;
          else if (e.dirX != 1 && IsWall(field, x - 1, y))
            e.dirX = 1;
          e.x += e.dirX;
          e.moving = e.dirX >= 0 ? 1 : 0;
          break;
        case 5:
        case 6:
          CrawlTurn(field, e);
          e.x += e.dirX;
          e.y += e.dirY;
          e.moving = 0;
          break;
        case 7: {
          const double a = e.angleDeg * kPi / 180.0;
          const double r = e.dirY;
          const int cx = e.homeX - static_cast<int>(std::sin(a) * r);
          const int cy = e.homeY + static_cast<int>(std::cos(a) * r);
          if (field.At(cx, cy) == kCellOpen) {
            e.x = cx;
            e.y = cy;
          } else {
            e.dirX = -e.dirX;
          }
          e.angleDeg = ((e.angleDeg + e.dirX) % 360 + 360) % 360;
          break;
        }
        default: break;
      }

      if (cutting && !captureRunning &&
          SquaresOverlap(markerX, markerY, kMarkerReach, e.x, e.y, kEnemyReach)) {
        PlayerHit();
      }
      const uint8_t cell = field.At(e.x, e.y);
      if (cell == kCellClaimed) {
        e.dead = true;
        PlayHitSound();
        e.respawnTimerMs = kRespawnMs;
      } else if (cell == kCellCut && cutting && e.bumpCooldownMs < 1) {
        StrikeSparks(e.x, e.y);
        e.bumpCooldownMs = kBumpCooldownMs;
        if (e.kind == 2) e.mode = 2;
      }
    }
  }

  if (!KnownKind(e.kind)) return;
  const Sequence& sequence = kSequences[e.kind][e.moving != 0 ? 1 : 0];
  e.animTimerMs -= frameMs;
  if (e.animTimerMs < 0) {
    ++e.animFrame;
    e.animTimerMs = kAnimFrameMs;
  }
  // Also when the row of pictures changed to a shorter one.
  if (e.animFrame > kLastAnimFrame || e.animFrame >= sequence.length || e.animFrame < 0)
    e.animFrame = 0;
  if (device == nullptr) return;
  CSprite& sprite = assets.enemySprites[PictureSlot(e.kind, sequence.pictures[e.animFrame])];
  if (sprite.texture == nullptr || !sprite.texture->valid) return;
  const bool turns = e.kind <= 2 || e.kind == 5 || e.kind == 6;
  sprite.SetAlpha(255);
  sprite.SetColor(0xFFFFFF);
  sprite.SetBlend(0);
  sprite.DrawRotated(device, static_cast<float>(2 * e.x) - kEnemySize / 2,
                     static_cast<float>(2 * e.y) - kEnemySize / 2, kEnemySize, kEnemySize,
                     turns ? Heading(e.dirX, e.dirY) : 0.0f);
}
