// The software device on a full story frame: an 800 x 600 background, three
// characters and a message window, each cut into 16 x 16 tiles from
// 256 x 256 sheets and drawn as sprite quads (one draw per tile, normal
// blending, depth test on at z 0), 5,750 tiles in all. Beside it: a memcpy
// of the same tile rows, the floor of what any device can do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/SpanKernels.h"

namespace {

using namespace gfx;

constexpr int kTile = 16;
constexpr int kSheet = 256;
constexpr int kTilesPerSheet = (kSheet / kTile) * (kSheet / kTile);

struct Tile {
  int x, y;           // screen position
  int sheet, sx, sy;  // source texel position
};

enum class Look { Opaque, Figure, Translucent };

class StoryScene {
 public:
  explicit StoryScene(Device* device) : device_(device) {
    AddLayer(Look::Opaque, 0, 0, 50, 38);  // background, 800 x 608
    for (int i = 0; i < 3; ++i)            // characters, 400 x 736
      AddLayer(Look::Figure, i * 200, -68, 25, 46);
    AddLayer(Look::Translucent, 0, 472, 50, 8);  // message window, 800 x 128
  }

  int TileCount() const { return static_cast<int>(tiles_.size()); }
  int64_t TileRowBytes() const { return int64_t{TileCount()} * kTile * kTile * 4; }

  // One frame as the engine draws it, tile by tile; clearColor lets a
  // benchmark make every frame differ from the one before.
  void Draw(uint32_t clearColor) {
    device_->BeginScene();
    device_->Clear(true, clearColor, true, 1.0f);
    Texture* bound = nullptr;
    for (const Tile& t : tiles_) {
      Texture* tex = sheets_[t.sheet].get();
      if (tex != bound) {
        device_->SetTexture(tex);
        bound = tex;
      }
      device_->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
      BatchQuad q;
      TileQuad(t, 0, 0, &q);
      device_->DrawTL(Primitive::TriangleStrip, 2, q.v);
    }
    device_->EndScene();
    device_->Present();
  }

  // The same frame under the story's wave effect, as the engine draws it:
  // each tile row shifted sideways by its own fraction of a pixel, the
  // tile's bottom edge by the next row's (sheared quads), each layer one
  // batch made anew, since the wave moves from frame to frame.
  void DrawWave(uint32_t clearColor, float phase) {
    device_->BeginScene();
    device_->Clear(true, clearColor, true, 1.0f);
    for (const Layer& layer : layers_) {
      quads_.clear();
      for (int i = layer.firstTile; i < layer.endTile; ++i) {
        const Tile& t = tiles_[static_cast<size_t>(i)];
        const int row = t.y / kTile;
        BatchQuad& q = quads_.emplace_back();
        TileQuad(t, 2.5f * std::sin(float(row) * 0.35f + phase),
                 2.5f * std::sin(float(row + 1) * 0.35f + phase), &q);
        q.texture = static_cast<uint32_t>(t.sheet - layer.firstSheet);
      }
      QuadBatch batch;
      batch.textures = batchSheets_.data() + layer.firstSheet;
      batch.textureCount = layer.endSheet - layer.firstSheet;
      batch.quads = quads_.data();
      batch.quadCount = static_cast<int>(quads_.size());
      batch.stamp = NewBatchStamp();
      device_->DrawQuadBatch(batch);
    }
    device_->EndScene();
    device_->Present();
  }

  // The same tile rows copied straight from the sheets into a frame buffer.
  void CopyTiles(std::vector<uint32_t>& frame) {
    for (const Tile& t : tiles_) {
      const uint32_t* src = pixels_[t.sheet].data() + t.sy * kSheet + t.sx;
      for (int r = 0; r < kTile; ++r) {
        int y = std::min(std::max(t.y + r, 0), 599), x = std::min(std::max(t.x, 0), 800 - kTile);
        std::memcpy(frame.data() + y * 800 + x, src + r * kSheet, kTile * 4);
      }
    }
  }

 private:
  struct Layer {
    int firstTile, endTile, firstSheet, endSheet;
  };

  // Tile t's strip with its top edge moved right by top, its bottom by bottom.
  static void TileQuad(const Tile& t, float top, float bottom, BatchQuad* q) {
    float x = float(t.x) - 0.5f, y = float(t.y) - 0.5f, s = float(kTile);
    float u0 = float(t.sx) / kSheet, v0 = float(t.sy) / kSheet;
    float u1 = float(t.sx + kTile) / kSheet, v1 = float(t.sy + kTile) / kSheet;
    q->v[0] = {x + top, y, 0, 1, 0xFFFFFFFFu, 0, u0, v0};
    q->v[1] = {x + top + s, y, 0, 1, 0xFFFFFFFFu, 0, u1, v0};
    q->v[2] = {x + bottom, y + s, 0, 1, 0xFFFFFFFFu, 0, u0, v1};
    q->v[3] = {x + bottom + s, y + s, 0, 1, 0xFFFFFFFFu, 0, u1, v1};
    q->texture = 0;
    q->src = Blend::SrcAlpha;
    q->dst = Blend::InvSrcAlpha;
  }

  void AddLayer(Look look, int x0, int y0, int cols, int rows) {
    int first = static_cast<int>(sheets_.size());
    int sheetCount = (cols * rows + kTilesPerSheet - 1) / kTilesPerSheet;
    for (int i = 0; i < sheetCount; ++i) AddSheet(look);
    layers_.push_back({static_cast<int>(tiles_.size()),
                       static_cast<int>(tiles_.size()) + cols * rows, first, first + sheetCount});
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        int index = r * cols + c;
        int cell = index % kTilesPerSheet;
        tiles_.push_back({x0 + c * kTile, y0 + r * kTile, first + index / kTilesPerSheet,
                          (cell % (kSheet / kTile)) * kTile, (cell / (kSheet / kTile)) * kTile});
      }
  }

  void AddSheet(Look look) {
    std::vector<uint32_t> px(kSheet * kSheet);
    std::mt19937 rng(static_cast<unsigned>(sheets_.size()));
    for (int y = 0; y < kSheet; ++y)
      for (int x = 0; x < kSheet; ++x) {
        uint32_t rgb = rng() & 0xFFFFFF, a = 255;
        if (look == Look::Translucent) a = 0xC0;
        if (look == Look::Figure) {
          // A figure: opaque inside an ellipse, a soft edge, clear outside.
          double dx = (x - 128) / 100.0, dy = (y - 128) / 120.0, d = dx * dx + dy * dy;
          a = d < 0.9 ? 255 : d < 1.0 ? static_cast<uint32_t>((1.0 - d) * 2550) : 0;
        }
        px[y * kSheet + x] = (a << 24) | rgb;
      }
    std::unique_ptr<Texture> tex;
    device_->CreateTexture(kSheet, kSheet, Format::A8R8G8B8, Pool::Managed, false, &tex);
    LockedRect r;
    tex->Lock(&r);
    std::memcpy(r.bits, px.data(), px.size() * 4);
    tex->Unlock();
    batchSheets_.push_back(tex.get());
    sheets_.push_back(std::move(tex));
    pixels_.push_back(std::move(px));
  }

  Device* device_;
  std::vector<Tile> tiles_;
  std::vector<std::unique_ptr<Texture>> sheets_;
  std::vector<Texture*> batchSheets_;
  std::vector<Layer> layers_;
  std::vector<BatchQuad> quads_;
  std::vector<std::vector<uint32_t>> pixels_;
};

std::unique_ptr<Device> MakeDevice() {
  DeviceConfig config;
  auto device = CreateSoftwareDevice(config);
  device->SetAlphaBlendEnable(true);
  device->SetFilter(Filter::Linear, Filter::Linear);
  return device;
}

void Report(benchmark::State& state, const StoryScene& scene) {
  state.counters["tiles"] = scene.TileCount();
  state.counters["pixels/s"] =
      benchmark::Counter(double(scene.TileCount()) * kTile * kTile * double(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Every frame differs from the last (the clear colour alternates), so every
// frame is rasterized, and after the first few the device records only the
// odd frame for reuse, as during any animation. Argument: 1 allows AVX2
// kernels, 0 keeps SSE2.
void BM_StoryFrame(benchmark::State& state) {
  SetSpanKernelsAvx2Allowed(state.range(0) != 0);
  auto device = MakeDevice();
  StoryScene scene(device.get());
  uint32_t frame = 0;
  for (auto _ : state) scene.Draw(0xFF000000u | (frame++ & 1));
  Report(state, scene);
  state.SetLabel(SpanKernelsUseAvx2() ? "avx2" : "sse2");
  SetSpanKernelsAvx2Allowed(true);
}
BENCHMARK(BM_StoryFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Every tile a sheared quad, as under the wave effect, the wave moving.
void BM_StoryFrameWave(benchmark::State& state) {
  auto device = MakeDevice();
  StoryScene scene(device.get());
  uint32_t frame = 0;
  for (auto _ : state) {
    scene.DrawWave(0xFF000000u | (frame & 1), 0.1f + 0.05f * float(frame));
    ++frame;
  }
  Report(state, scene);
}
BENCHMARK(BM_StoryFrameWave)->Unit(benchmark::kMillisecond);

// The same frame over and over, as while a message waits for a click.
void BM_StoryFrameRepeated(benchmark::State& state) {
  auto device = MakeDevice();
  StoryScene scene(device.get());
  for (auto _ : state) scene.Draw(0xFF000000u);
  Report(state, scene);
}
BENCHMARK(BM_StoryFrameRepeated)->Unit(benchmark::kMillisecond);

// A 320 x 240 movie frame in a 512 x 256 texture, stretched over the
// screen with linear filtering.
void BM_MovieFrame(benchmark::State& state) {
  auto device = MakeDevice();
  std::unique_ptr<Texture> movie;
  device->CreateTexture(512, 256, Format::X8R8G8B8, Pool::Managed, false, &movie);
  LockedRect r;
  movie->Lock(&r);
  std::mt19937 rng(1);
  for (int i = 0; i < 512 * 256; ++i) static_cast<uint32_t*>(r.bits)[i] = rng();
  movie->Unlock();
  const float u = 320.0f / 512, v = 240.0f / 256;
  VertexTL quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                      {799.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, u, 0},
                      {-0.5f, 599.5f, 0, 1, 0xFFFFFFFFu, 0, 0, v},
                      {799.5f, 599.5f, 0, 1, 0xFFFFFFFFu, 0, u, v}};
  uint32_t frame = 0;
  for (auto _ : state) {
    device->BeginScene();
    device->Clear(true, 0xFF000000u | (frame++ & 1), true, 1.0f);
    device->SetTexture(movie.get());
    device->DrawTL(Primitive::TriangleStrip, 2, quad);
    device->EndScene();
    device->Present();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(800.0 * 600 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMillisecond);

void BM_MemcpyTiles(benchmark::State& state) {
  auto device = MakeDevice();
  StoryScene scene(device.get());
  std::vector<uint32_t> frame(800 * 600);
  for (auto _ : state) {
    scene.CopyTiles(frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * scene.TileRowBytes());
  Report(state, scene);
}
BENCHMARK(BM_MemcpyTiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
