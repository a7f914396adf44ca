// Any bytes as a stage file's text: read onto settings and check that the
// tables stay within their slots.
#include <cstdint>
#include <string>

#include "capture/StageFile.h"
#include "resources/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MainRandom random;
  StageSettings settings;
  StageRequests requests;
  // The string is built from pointer and length, so zero bytes inside the input reach the loader
  // too.
  LoadStageText("STAGEDATA\\fuzz.conf", std::string(reinterpret_cast<const char*>(data), size),
                settings, requests, random);
  // Both counts are checked before the loops below use them as index bounds.
  if (settings.enemyCount < 0 || settings.enemyCount > kEnemySlots) __builtin_trap();
  if (settings.itemCount < 0 || settings.itemCount > kItemSlots) __builtin_trap();
  for (int i = 0; i < settings.enemyCount; ++i) {
    const EnemySlot& e = settings.enemies[static_cast<size_t>(i)];
    // Kind 7 must hold an angle in whole tens from 0 to 350: 350 passes, while 360, -10 and 45
    // trap.
    if (e.kind == 7 && (e.angleDeg < 0 || e.angleDeg > 350 || e.angleDeg % 10 != 0)) {
      __builtin_trap();
    }
  }
  for (int i = 0; i < settings.itemCount; ++i) {
    if (!settings.items[static_cast<size_t>(i)].present) __builtin_trap();
  }
  // The two picture names have to agree only when loading was requested.
  if (requests.loadPictures && requests.revealPictureName != settings.revealPictureName) {
    __builtin_trap();
  }
  ClearLog();
  return 0;
}
