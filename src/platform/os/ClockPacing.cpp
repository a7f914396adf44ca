#include "platform/os/ClockPacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace os {

int64_t MonotonicUs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

void SleepUntilUs(int64_t deadlineUs) {
  const int64_t wait = deadlineUs - MonotonicUs();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

void FramePacer::SetRefreshRate(int hz) {
  if (hz < kMinRefreshHz || hz > kMaxRefreshHz) hz = kDefaultRefreshHz;
  periodUs_ = 1000000 / hz;
}

int64_t FramePacer::NextFrameStart(int64_t nowUs, bool displayPaced) {
  if (!started_) {
    started_ = true;
    next_ = nowUs;
    return nowUs;
  }
  const int64_t grid = next_ + periodUs_;
  if (displayPaced) {
    // A present that waited for the display's refresh ends just after it:
    // the next frame starts at once, in the display's phase. One that came
    // back early (a driver that ignores vsync) still waits for the grid.
    next_ = std::max(grid, nowUs);
    return next_;
  }
  next_ = grid;
  // A frame that ran late by less than a period keeps the phase, so the
  // rate holds on average; later than that the lost time is not caught up.
  if (next_ + periodUs_ <= nowUs) next_ = nowUs;
  return next_;
}

}  // namespace os
