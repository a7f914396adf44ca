// Events for handing over between threads: set, reset and waited for with a
// timeout. A manual-reset event stays set until Reset; an automatic one is
// cleared again by the wait that it releases.
#pragma once

#include <condition_variable>
#include <mutex>

namespace audio {

class Event {
 public:
  explicit Event(bool manualReset, bool initiallySet = false)
      : manual(manualReset), set(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was set within `timeoutMs` (0: just look; negative:
  // wait for ever). An automatic event is cleared by a successful wait.
  bool Wait(int timeoutMs);

 private:
  const bool manual;
  bool set;
  std::mutex mutex;
  std::condition_variable changed;
};

}  // namespace audio
