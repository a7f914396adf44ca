/*
 * A flag under a mutex and a condition variable: Set wakes all waiters, but Wait clears an
 * automatic event under the same lock, so one Set lets one of them through.
 */
#include "platform/audio/Event.h"

#include <chrono>

namespace audio {

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    set = true;
  }
  changed.notify_all();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex);
  set = false;
}

bool Event::Wait(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex);
  if (timeoutMs < 0) {
    changed.wait(lock, [this] { return set; });
  } else if (!changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return set; })) {
    return false;
  }
  if (!manual) set = false;
  return true;
}

}  // namespace audio
