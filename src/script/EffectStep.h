// How far a transition moves in one frame, the one rule every layer change
// and screen effect of the script scene follows: the frame's milliseconds,
// doubled at effect speed 1; kEffectToEnd at speed 2 or while skip is held
// (so it ends at once). The ending always runs at the plain frame time.
#pragma once

#include <cstdint>

constexpr int32_t kEffectToEnd = 1 << 28;

inline int32_t EffectAdvanceMs(int32_t frameMs, int effectSpeed, bool skipHeld, bool endingMode) {
  if (endingMode) return frameMs;
  if (effectSpeed == 2 || skipHeld) return kEffectToEnd;
  return effectSpeed == 1 ? 2 * frameMs : frameMs;
}
