// The animation sequencer's table and its timing.
#include "script/Animation.h"

bool Animation::Set(int entry, int picture, int wait) {
  if (entry < 0 || entry >= kEntries) return false;
  table[entry].picture = picture;
  table[entry].wait = wait;
  return true;
}

void Animation::Start(uint32_t now) {
  playing = true;
  paused = false;
  entryIndex = 0;
  lastSwitch = now;
}

void Animation::Pause() { paused = true; }

void Animation::Play(uint32_t now) {
  // Resuming restarts the current entry's wait in full; if nothing was paused, the timing is left
  // alone.
  if (paused) lastSwitch = now;
  paused = false;
}

void Animation::Stop() {
  playing = false;
  entryIndex = 0;
}

void Animation::Step(uint32_t now) {
  if (!playing || paused) return;
  const Entry& current = table[entryIndex];
  // The sum is made in 64 bits so that it cannot wrap. The wait must be exceeded: switched at 1000
  // with a wait of 100, the entry changes at 1101.
  if (static_cast<int64_t>(lastSwitch) + current.wait >= static_cast<int64_t>(now)) return;
  lastSwitch = now;
  const int next = entryIndex + 1;
  // The bound is tested first, so table[next] is not read past the end.
  entryIndex = (next >= kEntries || table[next].picture < 0) ? 0 : next;
}

bool Animation::CurrentPicture(int* slot, int* buffer) const {
  const int32_t n = table[entryIndex].picture;
  if (n < 0 || n > 3) return false;
  *slot = n / 2 + 1;
  *buffer = n % 2;
  return true;
}
