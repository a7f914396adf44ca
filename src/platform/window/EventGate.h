// When a look for window events has to run the window system's whole event
// pump. The pump costs many system calls even when nothing is waiting;
// where a cheap look can tell that nothing is, the pump is left out, yet
// still runs every so often for what it does besides taking events
// (signals turned into quit requests, delayed focus changes, keeping the
// screen saver off).
#pragma once

#include <cstdint>

namespace window {

class EventGate {
 public:
  static constexpr int64_t kPumpAtLeastEveryUs = 250000;

  // One look at `nowUs`. waiting(): whether anything is known to wait;
  // asked only when the pump is not due anyway. Once a pump has begun,
  // every look pumps until Emptied().
  template <class Waiting>
  bool PumpNow(int64_t nowUs, Waiting&& waiting) {
    if (!draining_) {
      const bool due = !pumped_ || nowUs - lastPumpUs_ >= kPumpAtLeastEveryUs ||
                       nowUs < lastPumpUs_ || waiting();
      if (!due) return false;
      pumped_ = true;
      lastPumpUs_ = nowUs;
      draining_ = true;
    }
    return true;
  }
  // The pump had nothing more to give.
  void Emptied() { draining_ = false; }

 private:
  int64_t lastPumpUs_ = 0;
  bool pumped_ = false;
  bool draining_ = false;
};

}  // namespace window
