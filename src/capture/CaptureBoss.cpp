#include "capture/CaptureGame.h"

void CaptureGame::PlaceBoss(int type, MainRandom& random) {
  boss.present = true;
  boss.x = static_cast<float>(200 + 10 * (random.Next() % 40));
  boss.y = static_cast<float>(100 + 10 * (random.Next() % 30));
  boss.maxHp = kBossMaxHp;
  if (stage.bossHpReset) boss.hp = boss.shownHp = kBossMaxHp;
  boss.moveDir = random.Next() % 4;
  boss.type = type;
  boss.relocating = false;
  boss.relocTimerMs = 0;
}
