// Any bytes as "system.dat": the record and what start-up takes from it.
#include <cstdint>
#include <cstring>

#include "audio/SoundSettings.h"
#include "input/PadTypeSetting.h"
#include "saved/SystemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  systemRecord = SystemRecord{};
  SystemData_Load(data, size);
  const size_t kept = size < kSystemRecordBytes ? size : kSystemRecordBytes;
  if (kept > 0 && std::memcmp(&systemRecord, data, kept) != 0) __builtin_trap();

  const SoundSettings s = SystemSoundSettings();
  for (int percent : {MusicPercent(s), EffectsPercent(s), VoicePercent(s)}) {
    if (percent < 0 || percent > 98) __builtin_trap();
  }
  (void)PadTypeSetting();

  // A reset gives the defaults whatever was read, keeping the variables 8..32.
  int32_t vars[kSysVarCount];
  std::memcpy(vars, systemRecord.sysVars, sizeof vars);
  bool windowed = false;
  SystemData_Reset(&windowed);
  if (!windowed || systemRecord.windowMode != 1 || systemRecord.textSpeed != 5) __builtin_trap();
  for (int i = 0; i < kSysVarCount; ++i) {
    if (systemRecord.sysVars[i] != (i < 8 ? 0 : vars[i])) __builtin_trap();
  }
  return 0;
}
