// Frame pacing: at most one frame per display refresh, the time between
// frames slept away rather than spun.
#pragma once

#include <cstdint>

namespace os {

// Microseconds of a monotonic clock (the real one, even when the frame
// clock is fixed).
int64_t MonotonicUs();
// Sleeps until MonotonicUs() reaches `deadlineUs`; returns at once when it
// already has.
void SleepUntilUs(int64_t deadlineUs);

// When the next frame may start. Pure: the caller reads the clock.
class FramePacer {
 public:
  static constexpr int kDefaultRefreshHz = 60;
  // Rates outside this range are taken for a wrong report.
  static constexpr int kMinRefreshHz = 24;
  static constexpr int kMaxRefreshHz = 500;

  // hz: the display's refresh rate; 0 (unknown) or out of range means 60.
  void SetRefreshRate(int hz);
  int64_t PeriodUs() const { return periodUs_; }

  // A frame has ended at `nowUs`. displayPaced: its present was meant to
  // wait for the display's refresh, which then sets the phase. Returns the
  // time the next frame starts; at or before `nowUs` means at once. Frames
  // never start closer together than a period on average.
  int64_t NextFrameStart(int64_t nowUs, bool displayPaced);

 private:
  int64_t periodUs_ = 1000000 / kDefaultRefreshHz;
  int64_t next_ = 0;
  bool started_ = false;
};

}  // namespace os
