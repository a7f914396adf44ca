// FillCapture next to writing the same claimed cells once with memset, on
// the same grid: the ratio of the two is the fill's overhead. The staircase
// claims about half the field through a cut of some 260 corners; the
// straight cut is the simplest capture. Only the fill is timed; the grid is
// put back between iterations outside the clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "capture/CaptureField.h"
#include "capture/CaptureSolver.h"
#include "support/CaptureCuts.h"

namespace {

struct Setup {
  std::unique_ptr<CaptureField> before = std::make_unique<CaptureField>();
  std::unique_ptr<CaptureField> field = std::make_unique<CaptureField>();
  std::unique_ptr<CutTrail> trail = std::make_unique<CutTrail>();
  std::unique_ptr<CaptureSolver> solver = std::make_unique<CaptureSolver>();
  testsupport::DrawnCut cut;
  // The cells the fill claims, as runs down each column.
  struct Run {
    int x, first, count;
  };
  std::vector<Run> runs;
  int claimedCells = 0;
  bool ok = false;

  explicit Setup(const std::vector<Cell>& points) {
    before->ResetField();
    cut = testsupport::DrawCut(*before, *trail, points);
    *field = *before;
    if (!solver->ChooseSide(*field, *trail, cut.lastCutDir)) return;
    if (solver->FillCapture(*field, *trail, cut.cutStartDir, cut.lastCutDir) < 0) return;
    for (int x = 0; x < kFieldColumns; ++x) {
      for (int y = 0; y < kFieldRows;) {
        const auto claimedHere = [&](int yy) {
          return field->At(x, yy) == kCellClaimed && before->At(x, yy) != kCellClaimed;
        };
        if (!claimedHere(y)) {
          ++y;
          continue;
        }
        const int first = y;
        while (y < kFieldRows && claimedHere(y)) ++y;
        runs.push_back({x, first, y - first});
        claimedCells += y - first;
      }
    }
    ok = true;
  }
  void Restore() {
    *field = *before;
    solver->sideChosen = true;  // the choice made once above stands
  }
};

std::vector<Cell> Staircase() { return testsupport::StaircaseCut(21, {2, 2, 4}); }
std::vector<Cell> Straight() { return {{101, kBorderTop}, {101, kBorderBottom}}; }

template <class Work>
void Timed(benchmark::State& state, Setup& s, Work work) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    s.Restore();
    const auto t0 = Clock::now();
    work();
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(s.field->cells.data());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["claimedCells"] = s.claimedCells;
  state.counters["corners"] = s.trail->count;
}

void FillCapture(benchmark::State& state, std::vector<Cell> (*cut)()) {
  Setup s(cut());
  if (!s.ok) {
    state.SkipWithError("the cut could not be captured");
    return;
  }
  int blocks = 0;
  Timed(state, s, [&] {
    blocks = s.solver->FillCapture(*s.field, *s.trail, s.cut.cutStartDir, s.cut.lastCutDir);
  });
  state.counters["blocks"] = blocks;
}

void WriteClaimedCells(benchmark::State& state, std::vector<Cell> (*cut)()) {
  Setup s(cut());
  if (!s.ok) {
    state.SkipWithError("the cut could not be captured");
    return;
  }
  Timed(state, s, [&] {
    for (const Setup::Run& r : s.runs) {
      std::memset(s.field->Column(r.x) + r.first, kCellClaimed, static_cast<size_t>(r.count));
    }
  });
}

BENCHMARK_CAPTURE(FillCapture, staircase, Staircase)->UseManualTime();
BENCHMARK_CAPTURE(WriteClaimedCells, staircase, Staircase)->UseManualTime();
BENCHMARK_CAPTURE(FillCapture, straight, Straight)->UseManualTime();
BENCHMARK_CAPTURE(WriteClaimedCells, straight, Straight)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
