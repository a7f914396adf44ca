// When a look for window events runs the whole pump: whenever anything is
// known to wait, on every look until the pump is emptied, and at least
// every so often even when the cheap look sees nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/window/EventGate.h"

namespace {

constexpr int64_t kGap = window::EventGate::kPumpAtLeastEveryUs;

TEST(EventGate, PumpsWhenSomethingWaitsOrThePumpIsDue) {
  struct Step {
    int64_t nowUs;
    bool waiting;
    bool pump;
    bool emptied;  // the pump (if it ran) had nothing more
  } steps[] = {
      {1000, false, true, true},  // the first look always pumps
      {2000, false, false, false},
      {3000, true, true, false},   // something waits: taken at once
      {3100, false, true, false},  // and the pump runs on until emptied
      {3200, false, true, true},
      {3300, false, false, false},
      {3000 + kGap - 1, false, false, false},
      {3000 + kGap, false, true, true},  // due, with nothing seen waiting
      {3000 + kGap + 10, false, false, false},
      {2000, false, true, true},  // a clock that went back: pump, and start over from there
      {2500, false, false, false},
  };
  window::EventGate gate;
  int line = 0;
  for (const Step& s : steps) {
    ++line;
    int asked = 0;
    const bool pump = gate.PumpNow(s.nowUs, [&] {
      ++asked;
      return s.waiting;
    });
    EXPECT_EQ(pump, s.pump) << "step " << line;
    EXPECT_LE(asked, 1) << "step " << line;
    if (pump && s.emptied) gate.Emptied();
  }
}

TEST(EventGate, TheCheapLookIsLeftOutWhileThePumpRunsOrIsDue) {
  window::EventGate gate;
  int asked = 0;
  auto waiting = [&] {
    ++asked;
    return false;
  };
  EXPECT_TRUE(gate.PumpNow(0, waiting));   // first look
  EXPECT_TRUE(gate.PumpNow(10, waiting));  // draining
  gate.Emptied();
  EXPECT_TRUE(gate.PumpNow(kGap, waiting));  // due
  EXPECT_EQ(asked, 0);
  gate.Emptied();
  EXPECT_FALSE(gate.PumpNow(kGap + 1, waiting));
  EXPECT_EQ(asked, 1);
}

}  // namespace
