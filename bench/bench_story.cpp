// A whole story frame, CADV::Frame on the software device, in the busiest
// scene: background, characters A, B and C, the message window with three
// lines of text, and a screen effect running round after round. Each
// effect changes the picture every frame, so no frame can reuse the one
// before; the click wait shows what a still frame costs.
#include <benchmark/benchmark.h>

#include <string>

#include "support/BusyStory.h"

namespace {

// The timed frame apart, so that an instruction count can be taken of it
// alone (valgrind --tool=callgrind --toggle-collect='*TimedFrame*').
__attribute__((noinline)) void TimedFrame(testsupport::BusyStory& story) { story.Frame(); }

void StoryFrame(benchmark::State& state, const std::string& effect, bool still) {
  static int title = 0;
  testsupport::BusyStory story("bench_story" + std::to_string(title++),
                               testsupport::BusyMessage() + effect);
  if (!story.Ready()) {
    state.SkipWithError("no software device");
    return;
  }
  systemRecord.textSpeed = 7;  // the whole message at once
  for (int i = 0; i < 60; ++i) story.Frame(!still && i == 40);
  for (auto _ : state) TimedFrame(story);
  state.counters["scriptState"] = story.adv->scriptState;
}

BENCHMARK_CAPTURE(StoryFrame, quake, std::string(testsupport::kLoopedQuake), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoryFrame, raster, std::string(testsupport::kLoopedRaster), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoryFrame, fade, std::string(testsupport::kLoopedFade), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StoryFrame, click_wait, std::string(), true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
