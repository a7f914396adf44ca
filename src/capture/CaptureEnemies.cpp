#include "capture/CaptureGame.h"

void CaptureGame::ExplodeAllEnemies() {
  for (int e = 0; e < stage.enemyCount; ++e) {
    EnemySlot& enemy = stage.enemies[static_cast<size_t>(e)];
    if (enemy.dead) continue;
    SpawnExplosion(static_cast<float>(2 * enemy.x), static_cast<float>(2 * enemy.y), 64, 64);
    enemy.dead = true;
  }
}
