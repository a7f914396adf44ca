/*
 * Keeps the sound threads in step with a clocked mixer through a shared generation number.
 * StepSoundThreads raises it and waits until each registered thread has finished a turn begun in
 * that generation; Pause reports the finished turn and sleeps until the next.
 */
#include "platform/audio/SoundTurns.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace audio {
namespace {

struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t generation = 1;
  std::vector<SoundTurns*> threads;
};

// Never destroyed: sound objects with static storage end their threads
// during the program's exit, after function-local statics may be gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void SoundTurns::Enter() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  turnGeneration = r.generation;
  doneGeneration = r.generation - 1;
  woken = false;
  r.threads.push_back(this);
}

void SoundTurns::Leave() {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threads.erase(std::remove(r.threads.begin(), r.threads.end(), this), r.threads.end());
  }
  // A stepper may be waiting for this thread alone, so it must look at the list again.
  r.changed.notify_all();
}

void SoundTurns::Pause(int ms) {
  Registry& r = TheRegistry();
  std::unique_lock<std::mutex> lock(r.mutex);
  // Records when the turn began, not the present: a turn begun in generation 5 that ends after a
  // step to 6 reports 5, returns at once and takes another turn.
  doneGeneration = turnGeneration;
  r.changed.notify_all();
  r.changed.wait_for(lock, std::chrono::milliseconds(ms),
                     [&] { return woken || r.generation != doneGeneration; });
  woken = false;
  turnGeneration = r.generation;
}

void SoundTurns::Wake() {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    woken = true;
  }
  r.changed.notify_all();
}

void StepSoundThreads() {
  Registry& r = TheRegistry();
  std::unique_lock<std::mutex> lock(r.mutex);
  if (r.threads.empty()) return;
  const uint64_t step = ++r.generation;
  r.changed.notify_all();
  // Waiting releases the mutex, which the threads need to report their turns.
  r.changed.wait_for(lock, std::chrono::milliseconds(2000), [&] {
    for (const SoundTurns* t : r.threads) {
      if (t->doneGeneration != step) return false;
    }
    return true;
  });
}

}  // namespace audio
