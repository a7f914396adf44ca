// A whole frame of the action game, CaptureGame::Frame on the software
// device, in its busiest play: the field picture, a long cut line, the
// cover's fragments falling as after a capture of half the field, items
// everywhere with the sparkles of a burst, the marker and the head-up
// display. The marker is held still (input frozen), the enemies and the
// boss too (drawn, not moving), and what moves is put back before every
// frame, outside the clock, so every frame draws the same load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "input/Actions.h"
#include "platform/gfx/SpanKernels.h"
#include "support/BusyRound.h"

namespace {

using testsupport::BusyRound;

int Snake(const CaptureGame& g) {
  const bool downward = ((g.markerX - 19) / 2) % 2 == 0;
  if (downward) return g.markerY == 295 ? ACTION_RIGHT : ACTION_DOWN;
  return g.markerY == 35 ? ACTION_RIGHT : ACTION_UP;
}

void HoldUntil(BusyRound& r, std::initializer_list<int> actions,
               const std::function<bool(const CaptureGame&)>& done, int limit) {
  r.Hold(actions);
  for (int i = 0; i < limit && !done(*r.game); ++i) r.Frame();
  r.Hold({});
}

// The timed frame apart, so that an instruction count can be taken of it
// alone (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
__attribute__((noinline)) void TimedFrame(BusyRound& r) { r.Frame(); }

void RoundFrame(benchmark::State& state, bool busy, int sparkleCount, bool everything = false,
                bool avx2 = true, bool spread = false) {
  gfx::SetSpanKernelsAvx2Allowed(avx2);
  BusyRound r;
  if (!r.Ready()) {
    state.SkipWithError("the round could not be set up");
    return;
  }
  const auto playing = [](const CaptureGame& g) { return g.gameState == 0; };
  HoldUntil(r, {}, playing, 400);
  // Enemies and the boss hold still (they are still drawn), so that no hit
  // cuts the set-up short.
  r.game->enemiesFrozen = true;
  if (busy) {
    // A strip claimed on the left, its items bursting.
    HoldUntil(
        r, {ACTION_RIGHT}, [](const CaptureGame& g) { return g.markerX == 31; }, 40);
    HoldUntil(
        r, {ACTION_DECIDE, ACTION_DOWN}, [](const CaptureGame& g) { return g.captureRunning; },
        200);
    HoldUntil(
        r, {}, [](const CaptureGame& g) { return !g.captureRunning; }, 100);
    // Along the bottom, then a long snake of a cut up and down the columns.
    HoldUntil(
        r, {ACTION_RIGHT}, [](const CaptureGame& g) { return g.markerX == 61; }, 40);
    for (int i = 0; i < 1500 && (i == 0 || r.game->cutting); ++i) {
      r.Hold({ACTION_DECIDE, Snake(*r.game)});
      r.Frame();
    }
    // The pieces of a capture of half the field, as many as their table
    // holds: 50 rectangles of 18 x 52 cells, two triangles each.
    for (int k = 0; k < kFragmentCount / 2; ++k) {
      const int x = 180 + 18 * (k % 10), y = 34 + 52 * (k / 10);
      r.game->StartFragments(x, y, x + 18, y + 52);
    }
    for (int k = 0; k < sparkleCount; ++k) {
      r.game->SpawnSparkle(static_cast<float>(200 + k), 300, 1 + k % 16, 0.2f + 0.1f * (k % 16),
                           k % 7);
    }
  }
  if (everything) {
    CaptureGame& g = *r.game;
    // The bonus's 612 stars, sparks all along the cut, explosions, and the
    // boss's volley: bullets spread round it and lasers with whole trails.
    g.StartBonusStars();
    if (spread) {
      // A few seconds on, the stars are no longer stacked at three points:
      // each is somewhere of its own over the field, at its own turn.
      for (int k = 0; k < kStarCount; ++k) {
        Star& s = g.stars[static_cast<size_t>(k)];
        if (!s.active) continue;
        s.x = static_cast<float>(24 + (k * 389) % 752);
        s.y = static_cast<float>(24 + (k * 211) % 552);
        // None so near the boss that it would hit it and not be drawn.
        if (std::hypot(s.x - g.boss.x, s.y - g.boss.y) < 80) s.x = std::fmod(s.x + 200, 800);
        s.history.fill({s.x, s.y});
        s.spinMs = (k * 137) % 3600;
      }
    }
    for (int k = 0; k + 1 < g.trail.count && k < 60; ++k) {
      const Cell a = g.trail.points[static_cast<size_t>(k)];
      const Cell b = g.trail.points[static_cast<size_t>(k + 1)];
      g.StrikeSparks((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    for (int k = 0; k < 64; ++k) {
      g.SpawnExplosion(static_cast<float>(100 + 9 * k), static_cast<float>(120 + 5 * k), 64, 64);
    }
    for (int k = 0; k < 72; ++k) {
      BossShot& shot = g.bossShots[static_cast<size_t>(k)];
      shot.active = true;
      shot.shotKind = k < 64 ? kShotBullet : kShotLaser;
      const float a = 0.098f * static_cast<float>(k);
      shot.x = g.boss.x + 120 * std::sin(a);
      shot.y = g.boss.y - 120 * std::cos(a);
      shot.vx = 0.1f * std::sin(a);
      shot.vy = -0.1f * std::cos(a);
      for (int j = 0; j < kShotTrail; ++j) {
        shot.trail[static_cast<size_t>(j)] = {shot.x - 0.3f * static_cast<float>(j) * std::sin(a),
                                              shot.y + 0.3f * static_cast<float>(j) * std::cos(a)};
      }
    }
  }
  r.game->inputFrozen = true;  // the marker stands still, the cut stays
  const auto stars = r.game->stars;
  const auto sparks = r.game->sparks;
  const auto explosions = r.game->explosions;
  const auto shots = r.game->bossShots;
  const auto fragments = r.game->fragments;
  const int fragmentCount = r.game->fragmentCount;
  const auto sparkles = r.game->sparkles;
  state.counters["cutCorners"] = r.game->trail.count;
  state.counters["fragments"] = fragmentCount;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    r.game->fragments = fragments;
    r.game->fragmentCount = fragmentCount;
    r.game->sparkles = sparkles;
    if (everything) {
      r.game->stars = stars;
      r.game->sparks = sparks;
      r.game->explosions = explosions;
      r.game->bossShots = shots;
    }
    const auto t0 = Clock::now();
    TimedFrame(r);
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  if (everything) state.counters["stars"] = r.game->starsInFlight;
  state.SetLabel(gfx::SpanKernelsUseAvx2() ? "avx2" : "sse2");
  gfx::SetSpanKernelsAvx2Allowed(true);
}

// Three items taken at once burst into 48 sparkles; all 256 is the most
// there can be.
BENCHMARK_CAPTURE(RoundFrame, busiest, true, 48)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoundFrame, all_sparkles, true, 256)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// And everything a round can show at once besides: 612 stars, sparks along
// the cut, explosions, the boss with a volley of bullets and lasers, the
// sixteen enemies.
BENCHMARK_CAPTURE(RoundFrame, everything, true, 48, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The same a few seconds later, the stars spread over the field.
BENCHMARK_CAPTURE(RoundFrame, everything_spread, true, 48, true, true, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The same on the SSE2 kernels, as on a processor without AVX2.
BENCHMARK_CAPTURE(RoundFrame, everything_sse2, true, 48, true, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoundFrame, still, false, 0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
