// The millisecond clock: real (monotonic) or advancing a fixed step per frame
// so that runs with scripted input repeat exactly.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/Os.h"

namespace os {
namespace {

// A fixed clock starts away from 0 so code that takes 0 to mean "not yet"
// behaves as it does with the real clock.
constexpr uint32_t kFixedClockStart = 1000;

// Sound threads read the clock too, hence atomics.
std::atomic<uint32_t> g_fixedStep{0};
std::atomic<uint32_t> g_fixedNow{kFixedClockStart};

uint32_t RealMs() {
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

uint32_t TimeMs() {
  if (g_fixedStep.load() != 0) return g_fixedNow.load();
  return RealMs();
}

void UseFixedFrameClock(uint32_t msPerFrame) {
  // Changing the step of a running fixed clock keeps its time, so no frame
  // ever sees the clock go back.
  if (msPerFrame != 0 && g_fixedStep.load() == 0) g_fixedNow.store(kFixedClockStart);
  g_fixedStep.store(msPerFrame);
}

bool FixedFrameClock() { return g_fixedStep.load() != 0; }

void AdvanceFrame() {
  const uint32_t step = g_fixedStep.load();
  if (step != 0) g_fixedNow.fetch_add(step);
}

void SleepMs(int ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace os
