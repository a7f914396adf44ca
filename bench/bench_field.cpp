// The field as the action game draws it every frame: the field picture as
// one quad, then the cut line in progress over it. Beside the quad alone,
// the ratio of the two is what the cut line costs a frame; the staircase
// runs across the whole field with some 260 corners, the worst the box
// around the trail can be.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "capture/CaptureGame.h"
#include "support/CaptureCuts.h"

namespace {

struct Field {
  std::unique_ptr<gfx::Device> device = gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
  std::unique_ptr<CaptureGame> game = std::make_unique<CaptureGame>();

  explicit Field(bool withCut) {
    device->SetAlphaBlendEnable(true);
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
    LoadCapturePictures(device.get(), &game->assets);
    game->assetsLoaded = true;
    game->CreateDeviceResources(device.get());
    game->ResetField();
    game->ResetMarker();
    game->RenderFieldPicture();
    if (!withCut) return;
    // The staircase drawn up to the bottom border but not closed yet.
    const std::vector<Cell> points = testsupport::StaircaseCut(21, {2, 2, 4});
    testsupport::DrawCut(game->field, game->trail, points);
    game->field.Set(points.back(), kCellBorder);
    game->trail.count -= 1;
    game->markerX = points.back().x;
    game->markerY = points.back().y - 2;
    game->cutting = true;
  }
};

void DrawField(benchmark::State& state, bool withCut) {
  Field f(withCut);
  uint32_t clear = 0xFF000000u;
  for (auto _ : state) {
    // A different clear each frame, so no frame repeats the one before.
    f.device->BeginScene();
    f.device->Clear(true, clear++, true, 1.0f);
    f.device->SetDepthTest(false);
    f.game->DrawField();
    f.device->SetDepthTest(true);
    f.device->EndScene();
    f.device->Present();
  }
  state.counters["corners"] = f.game->trail.count;
}

BENCHMARK_CAPTURE(DrawField, quad_only, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawField, staircase_cut, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
