// The loops of the sound threads (effect fades, music and voice streams) end
// each turn with SoundTurns::Pause. Before a clocked device (silent or
// capturing) mixes, it lets every sound thread take one turn at the current
// clock; what it mixes then depends on the clock alone, not on how the
// threads happened to be scheduled. With a sound card nobody steps and Pause
// is a plain sleep that Wake can cut short.
#pragma once

#include <cstdint>

namespace audio {

class SoundTurns {
 public:
  SoundTurns() = default;
  SoundTurns(const SoundTurns&) = delete;
  SoundTurns& operator=(const SoundTurns&) = delete;

  // When the sound thread is about to start (from the thread that starts it)
  // and as it ends (from the thread itself).
  void Enter();
  void Leave();
  // On the sound thread: ends a turn. Returns after `ms`, or sooner when the
  // mixer steps or another thread calls Wake.
  void Pause(int ms);
  // From another thread: the paused thread takes its next turn now.
  void Wake();

 private:
  friend void StepSoundThreads();
  // Guarded by the registry's mutex.
  uint64_t turnGeneration = 0;  // the step during which the current turn began
  uint64_t doneGeneration = 0;  // the step of the last finished turn
  bool woken = false;
};

// Lets every sound thread finish a turn begun at the current clock. Waits at
// most 2000 ms, so a stuck thread cannot stop the program.
void StepSoundThreads();

}  // namespace audio
