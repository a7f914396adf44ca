// Frame pacing: when the next frame starts, given the display's refresh
// rate, when the last frame ended and whether its present waited for vsync.
#include <gtest/gtest.h>

#include "platform/os/ClockPacing.h"

namespace {

TEST(FramePacer, RefreshRateSetsThePeriodAndWrongRatesMean60) {
  struct Case {
    int hz;
    int64_t periodUs;
  } cases[] = {{0, 16666},  {60, 16666}, {144, 6944}, {75, 13333},  {-5, 16666},
               {23, 16666}, {24, 41666}, {500, 2000}, {501, 16666}, {1 << 30, 16666}};
  for (const Case& c : cases) {
    os::FramePacer pacer;
    pacer.SetRefreshRate(c.hz);
    EXPECT_EQ(pacer.PeriodUs(), c.periodUs) << c.hz << " Hz";
  }
}

TEST(FramePacer, QuickFramesStartOnePeriodApartWithoutDrift) {
  os::FramePacer pacer;
  const int64_t period = pacer.PeriodUs();
  // The first frame sets the phase; each later frame ends 2 ms after it
  // started and the next one still starts on the period's grid.
  int64_t start = pacer.NextFrameStart(1000, false);
  EXPECT_EQ(start, 1000);
  for (int i = 1; i <= 600; ++i) {
    start = pacer.NextFrameStart(start + 2000, false);
    ASSERT_EQ(start, 1000 + i * period) << "frame " << i;
  }
}

TEST(FramePacer, ALateFrameKeepsThePhaseUntilAWholePeriodIsLost) {
  os::FramePacer pacer;
  const int64_t period = pacer.PeriodUs();
  ASSERT_EQ(pacer.NextFrameStart(0, false), 0);
  // Ends after its successor's start: that one starts at once (its start
  // lies in the past), the one after it back on the grid.
  const int64_t late = pacer.NextFrameStart(period + 5000, false);
  EXPECT_EQ(late, period);
  EXPECT_EQ(pacer.NextFrameStart(period + 6000, false), 2 * period);
  // A frame that ran more than a period over starts the grid anew from its
  // end rather than running a burst of frames to catch up.
  const int64_t end = 2 * period + 3 * period;
  EXPECT_EQ(pacer.NextFrameStart(end, false), end);
  EXPECT_EQ(pacer.NextFrameStart(end + 1000, false), end + period);
}

TEST(FramePacer, FramesPacedByTheDisplayStartAtOnceAndSkippedOnesFollowItsPhase) {
  os::FramePacer pacer;
  const int64_t period = pacer.PeriodUs();
  EXPECT_EQ(pacer.NextFrameStart(500, true), 500);
  EXPECT_EQ(pacer.NextFrameStart(500 + period, true), 500 + period);
  // An unchanged frame is not presented and so waits for nobody: the next
  // start is one period after the last vsync.
  EXPECT_EQ(pacer.NextFrameStart(500 + period + 1500, false), 500 + 2 * period);
  // A present that should have waited but came back at once (vsync ignored
  // by the driver) does not let frames run faster than the refresh.
  EXPECT_EQ(pacer.NextFrameStart(500 + 2 * period + 800, true), 500 + 3 * period);
  EXPECT_EQ(pacer.NextFrameStart(500 + 3 * period + 800, true), 500 + 4 * period);
  // One that waited past the grid moves the phase to the display's.
  const int64_t vsync = 500 + 5 * period + 3000;
  EXPECT_EQ(pacer.NextFrameStart(vsync, true), vsync);
  EXPECT_EQ(pacer.NextFrameStart(vsync + 2000, false), vsync + period);
}

}  // namespace
