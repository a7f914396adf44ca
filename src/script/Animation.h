// The character animation: a table of pictures (slot B or C, buffer 0 or 1)
// with waits, stepped once per frame while it plays.
#pragma once

#include <cstdint>

struct Animation {
  static constexpr int kEntries = 33;
  struct Entry {
    int32_t picture = 0;  // n: slot n / 2 + 1, buffer n % 2; negative ends the loop
    int32_t wait = 0;     // milliseconds
  };

  bool playing = false;
  bool paused = false;
  int32_t entryIndex = 0;
  uint32_t lastSwitch = 0;
  Entry table[kEntries] = {};

  // Stores one entry; false (nothing stored) for an entry outside 0..32.
  bool Set(int entry, int picture, int wait);
  void Start(uint32_t now);
  void Pause();
  void Play(uint32_t now);
  void Stop();
  // One frame at time `now` while playing and not paused: past the current
  // entry's wait the next entry shows, or entry 0 when the next picture is
  // negative (or the table ends).
  void Step(uint32_t now);
  // The slot (1 or 2) and buffer of the current entry's picture; false when
  // it names no picture of slot B or C.
  bool CurrentPicture(int* slot, int* buffer) const;
};
