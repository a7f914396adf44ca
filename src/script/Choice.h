// What the choice and clickable-region code shares with the dispatcher and
// the tests.
#pragma once

#include <cstdint>
#include <string>

#include "audio/SoundObjects.h"
#include "script/ScriptCommands.h"

// "@select" and "@battle_select".
CommandResult RunChoiceCommand(ScriptPlay& adv, const std::string& word);

// Vertical offset of plain entry `index` of `count` (1..4) from the origin.
int ChoiceRowOffset(int count, int index);
inline constexpr int kChoiceBarWidth = 512;
inline constexpr int kChoiceBarHeight = 28;

// The timed choice's countdown: segments 0..29, spent once elapsed passes
// their share of the limit.
inline constexpr int kCountdownSegments = 30;
inline bool SegmentSpent(int32_t timeLimit, int segment, int32_t elapsed) {
  return static_cast<int64_t>(timeLimit) * segment / kCountdownSegments < elapsed;
}
