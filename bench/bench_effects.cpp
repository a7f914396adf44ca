// The software device on the action game's heaviest effects, one kind at a
// time, each as a whole frame over a cleared 800 x 600 back buffer: the
// bonus's 612 turned stars, the explosions' 64 halos stretched to one and a
// half times their picture, and 100 fragments of the field picture turned
// in three dimensions. Every frame differs from the last (the clear colour
// alternates), so every frame is rasterized.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/SpanKernels.h"
#include "platform/gfx/StandardMatrices.h"

namespace {

using namespace gfx;

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<Device> MakeDevice() {
  DeviceConfig config;
  auto device = CreateSoftwareDevice(config);
  device->SetAlphaBlendEnable(true);
  device->SetFilter(Filter::Linear, Filter::Linear);
  device->SetDepthTest(false);
  return device;
}

// A texture of w x h whose texel (x, y) is f(x, y).
template <typename F>
std::unique_ptr<Texture> MakeTexture(Device* device, int w, int h, Format format, F f) {
  std::unique_ptr<Texture> tex;
  device->CreateTexture(w, h, format, Pool::Managed, false, &tex);
  LockedRect r;
  tex->Lock(&r);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
    for (int x = 0; x < w; ++x) row[x] = f(x, y);
  }
  tex->Unlock();
  return tex;
}

// A soft round glow of radius `radius` about (cx, cy) with a brighter core:
// clear outside, as the game's stars and fireballs are.
uint32_t Glow(double x, double y, double cx, double cy, double radius) {
  const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
  if (d >= 1.0) return 0;
  const auto a = static_cast<uint32_t>(255.0 * (1.0 - d * d));
  const auto c = static_cast<uint32_t>(255.0 * (1.0 - 0.5 * d));
  return (a << 24) | (c << 16) | (c << 8) | 0xC0u;
}

void Frame(Device* device, uint32_t frame, const std::function<void()>& draw) {
  device->BeginScene();
  device->Clear(true, 0xFF000000u | (frame & 1), true, 1.0f);
  draw();
  device->EndScene();
  device->Present();
}

void Pixels(benchmark::State& state, double perFrame) {
  state.counters["pixels/s"] =
      benchmark::Counter(perFrame * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(SpanKernelsUseAvx2() ? "avx2" : "sse2");
  SetSpanKernelsAvx2Allowed(true);
}

// 612 stars of 32 x 32 from cells of a 256 x 256 sheet (none at its edges,
// as the game's are not), each turned by its own angle, tinted and added to
// the target (source alpha, one).
void BM_TurnedStars(benchmark::State& state) {
  SetSpanKernelsAvx2Allowed(state.range(0) != 0);
  auto device = MakeDevice();
  auto sheet = MakeTexture(device.get(), 256, 256, Format::A8R8G8B8,
                           [](int x, int y) { return Glow(x % 32, y % 32, 16, 16, 15); });
  struct Star {
    float x, y, angle;
    int cell;
  };
  std::vector<Star> stars;
  std::mt19937 rng(3);
  for (int k = 0; k < 612; ++k)
    stars.push_back({float(rng() % 760) + float(rng() % 256) / 256.0f,
                     float(rng() % 560) + float(rng() % 256) / 256.0f, float(rng() % 3600) / 10.0f,
                     int(9 + rng() % 6 + 8 * (rng() % 6))});
  uint32_t frame = 0;
  for (auto _ : state) {
    Frame(device.get(), frame++, [&] {
      device->SetTexture(sheet.get());
      device->SetBlend(Blend::SrcAlpha, Blend::One);
      for (const Star& s : stars) {
        const float u0 = float(s.cell % 8) / 8, v0 = float(s.cell / 8) / 8, step = 1.0f / 8;
        const float c = std::cos(s.angle * float(kPi) / 180),
                    n = std::sin(s.angle * float(kPi) / 180);
        const float offsets[4][2] = {{-16, -16}, {16, -16}, {-16, 16}, {16, 16}};
        VertexTL v[4];
        for (int i = 0; i < 4; ++i) {
          const float dx = offsets[i][0], dy = offsets[i][1];
          v[i] = {s.x + 16 + dx * c - dy * n - 0.5f,
                  s.y + 16 + dx * n + dy * c - 0.5f,
                  0,
                  1,
                  0xFFDD9977u,
                  0,
                  u0 + (i & 1 ? step : 0),
                  v0 + (i & 2 ? step : 0)};
        }
        device->DrawTL(Primitive::TriangleStrip, 2, v);
      }
    });
  }
  Pixels(state, 612.0 * 32 * 32);
}
BENCHMARK(BM_TurnedStars)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 64 halos: a 64 x 64 fireball stretched over 96 x 96, tinted, half alpha,
// added to the target.
void BM_ScaledHalos(benchmark::State& state) {
  SetSpanKernelsAvx2Allowed(state.range(0) != 0);
  auto device = MakeDevice();
  auto fireball = MakeTexture(device.get(), 64, 64, Format::A8R8G8B8,
                              [](int x, int y) { return Glow(x, y, 32, 32, 26); });
  uint32_t frame = 0;
  for (auto _ : state) {
    Frame(device.get(), frame++, [&] {
      device->SetTexture(fireball.get());
      device->SetBlend(Blend::SrcAlpha, Blend::One);
      for (int k = 0; k < 64; ++k) {
        const float x = float(100 + 9 * k) - 48 - 0.5f, y = float(120 + 5 * k) - 48 - 0.5f;
        const uint32_t tint = 0x80CC3300u;
        VertexTL v[4] = {{x, y, 0, 1, tint, 0, 0, 0},
                         {x + 96, y, 0, 1, tint, 0, 1, 0},
                         {x, y + 96, 0, 1, tint, 0, 0, 1},
                         {x + 96, y + 96, 0, 1, tint, 0, 1, 1}};
        device->DrawTL(Primitive::TriangleStrip, 2, v);
      }
    });
  }
  Pixels(state, 64.0 * 96 * 96);
}
BENCHMARK(BM_ScaledHalos)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 100 fragments of a 1024 x 1024 picture: triangles of 36 x 104 pixels
// turned about all three axes, translucent, normally blended.
void BM_TurnedFragments(benchmark::State& state) {
  SetSpanKernelsAvx2Allowed(state.range(0) != 0);
  auto device = MakeDevice();
  auto picture = MakeTexture(device.get(), 1024, 1024, Format::X8R8G8B8,
                             [](int x, int y) { return uint32_t(x * 0x010203 + y * 0x030201); });
  struct Fragment {
    Matrix world;
    float u, v;
  };
  std::vector<Fragment> fragments;
  for (int k = 0; k < 100; ++k) {
    const float rx = float(k % 3) * 0.35f + 0.1f, ry = float(k % 5) * 0.2f, rz = float(k) * 0.3f;
    Matrix world = MatrixMultiply(MatrixRotationX(rx), MatrixRotationY(ry));
    world = MatrixMultiply(world, MatrixRotationZ(rz));
    const float cx = float(180 + 36 * (k % 10)) + 18, cy = float(68 + 52 * (k / 10)) + 52;
    world = MatrixMultiply(world, MatrixTranslation(cx, cy, 0.1f));
    fragments.push_back({world, (cx - 18) / 1024, (cy - 52) / 1024});
  }
  const Matrix view = MatrixLookAtLH(400, 300, 1, 400, 300, 0, 0, -1, 0);
  uint32_t frame = 0;
  for (auto _ : state) {
    Frame(device.get(), frame++, [&] {
      device->SetTexture(picture.get());
      device->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
      device->SetTransform(TransformKind::View, view);
      device->SetTransform(TransformKind::Projection, OrthoProjection());
      for (const Fragment& f : fragments) {
        const float cornersX[3] = {-18, 18, -18}, cornersY[3] = {-52, -52, 52};
        VertexXYZ v[3];
        for (int c = 0; c < 3; ++c)
          v[c] = {cornersX[c],
                  cornersY[c],
                  0.0f,
                  0xC0FFFFFFu,
                  0,
                  f.u + (cornersX[c] + 18) / 1024,
                  f.v + (cornersY[c] + 52) / 1024};
        device->SetTransform(TransformKind::World, f.world);
        device->DrawXYZ(Primitive::TriangleList, 1, v);
      }
    });
  }
  Pixels(state, 100.0 * 36 * 104 / 2);
}
BENCHMARK(BM_TurnedFragments)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
