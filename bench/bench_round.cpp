// A whole frame of the action game, CaptureGame::Frame on the software
// device, in its busiest play: the field picture, a long cut line, the
// cover's fragments falling, items everywhere with their sparkles, the
// marker and the head-up display. The marker is held still (input frozen)
// and the falling pieces are put back before every frame, outside the
// clock, so every frame draws the same load.
#include <benchmark/benchmark.h>

#include <chrono>

#include "input/Actions.h"
#include "support/BusyRound.h"

namespace {

using testsupport::BusyRound;

int Snake(const CaptureGame& g) {
  const bool downward = ((g.markerX - 19) / 2) % 2 == 0;
  if (downward) return g.markerY == 295 ? ACTION_RIGHT : ACTION_DOWN;
  return g.markerY == 35 ? ACTION_RIGHT : ACTION_UP;
}

void RoundFrame(benchmark::State& state, bool busy) {
  BusyRound r;
  if (!r.Ready()) {
    state.SkipWithError("the round could not be set up");
    return;
  }
  for (int i = 0; i < 400 && r.game->gameState != 0; ++i) r.Frame();
  // A strip claimed on the left: fragments and sparkles start.
  r.Hold({ACTION_RIGHT});
  for (int i = 0; i < 20; ++i) r.Frame();  // along the top border to (57, 33)
  r.Hold({ACTION_DECIDE, ACTION_DOWN});
  for (int i = 0; i < 200 && !r.game->captureRunning; ++i) r.Frame();
  r.Hold({});
  for (int i = 0; i < 40 && r.game->captureRunning; ++i) r.Frame();
  const auto fragments = r.game->fragments;
  const int fragmentCount = r.game->fragmentCount;
  const auto sparkles = r.game->sparkles;
  if (busy) {
    // Back along the border, then a long snake of a cut.
    r.Hold({ACTION_LEFT});
    for (int i = 0; i < 40; ++i) r.Frame();
    r.Hold({ACTION_RIGHT});
    for (int i = 0; i < 40 && r.game->markerX != 59; ++i) r.Frame();
    for (int i = 0; i < 1500 && r.game->cutting == (i > 0); ++i) {
      r.Hold({ACTION_DECIDE, Snake(*r.game)});
      r.Frame();
    }
  }
  r.game->inputFrozen = true;
  state.counters["cutting"] = r.game->cutting;
  state.counters["fragments"] = fragmentCount;

  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    if (busy) {
      r.game->fragments = fragments;
      r.game->fragmentCount = fragmentCount;
      r.game->sparkles = sparkles;
    }
    const auto t0 = Clock::now();
    r.Frame();
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

BENCHMARK_CAPTURE(RoundFrame, busiest, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoundFrame, still, false)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
