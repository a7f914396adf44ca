/*
 * Turns volume and fade percentages into a clamped device level.
 */
#include "audio/SoundLevel.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

float LevelLaw(float volume, float fadeLevel) {
  const double share = static_cast<double>(volume) / 100.0 * (100.0 - fadeLevel) / 100.0;
  // Also catches NaN, before the logarithm.
  if (!(share > 0.0)) return static_cast<float>(audio::kLevelSilent);
  // Volume 50 without fade gives share 0.5, about -1386.
  const double level = 2000.0 * std::log(share);
  return static_cast<float>(std::clamp<double>(level, audio::kLevelSilent, audio::kLevelFull));
}

int32_t BufferLevel(float level) {
  return std::clamp(static_cast<int32_t>(level), audio::kLevelSilent, audio::kLevelFull);
}
