// Movie playback on one core: a frame of the demo's opening decoded,
// converted to 24-bit rows and copied into the movie texture (the movie
// thread's work per frame shown), its parts apart, and a whole second of
// movie with its sound, which is the player's share of a core. Beside them,
// a copy of one story frame's bytes as the machine's yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/CMovieTexture.h"
#include "mkdemo/DemoMovies.h"
#include "platform/gfx/Device.h"
#include "platform/movie/Movie.h"

namespace {

// The opening at one size, encoded once per run.
const std::vector<uint8_t>& Opening(int width) {
  static std::vector<uint8_t> movies[2];
  std::vector<uint8_t>& bytes = movies[width >= 640 ? 0 : 1];
  if (bytes.empty()) {
    const MovieRecipe* recipe = FindDemoMovie("opening");
    std::string error;
    const std::vector<int16_t> sound =
        recipe->sound(static_cast<double>(recipe->frames) / kDemoMovieRate);
    EncodeDemoMovie(*recipe, width, width * 3 / 4, sound, &bytes, &error, 4);
  }
  return bytes;
}

// A movie read from the start again whenever it runs out.
class Playback {
 public:
  explicit Playback(int width) : bytes_(Opening(width)) {
    device_ = gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
    source_ = movie::MemorySource(bytes_.data(), bytes_.size());
    Restart();
    ok_ = texture_.SetMediaType(device_.get(), picture_.Width(), picture_.Height()) == 0;
  }
  bool ok() const { return ok_; }

  void Restart() {
    movie::Problem problem;
    std::string detail;
    ok_ = picture_.Open(source_.get(), &problem, &detail) &&
          sound_.Open(source_.get(), &problem, &detail);
  }
  // The next picture; from the start again at the end (untimed).
  void Next(benchmark::State& state) {
    int64_t time = 0;
    std::string detail;
    if (picture_.Next(&time, &detail) == movie::PictureReader::Step::Frame) return;
    state.PauseTiming();
    Restart();
    picture_.Next(&time, &detail);
    state.ResumeTiming();
  }
  void Show() { texture_.RenderSample(picture_.Convert()); }
  void Sound(size_t bytes) {
    bool failed = false;
    std::string detail;
    pcm_.resize(bytes);
    if (sound_.Read(pcm_.data(), bytes, &failed, &detail) < bytes) {
      movie::Problem problem;
      sound_.Open(source_.get(), &problem, &detail);
    }
  }

 private:
  const std::vector<uint8_t>& bytes_;
  std::unique_ptr<gfx::Device> device_;
  std::unique_ptr<movie::Source> source_;
  movie::PictureReader picture_;
  movie::SoundReader sound_;
  CMovieTexture texture_;
  std::vector<uint8_t> pcm_;
  bool ok_ = false;
};

void BM_MovieFrame(benchmark::State& state) {
  Playback playback(static_cast<int>(state.range(0)));
  if (!playback.ok()) return state.SkipWithError("no movie");
  for (auto _ : state) {
    playback.Next(state);
    playback.Show();
  }
}
BENCHMARK(BM_MovieFrame)->Arg(640)->Arg(320)->Unit(benchmark::kMillisecond);

void BM_MovieDecodeOnly(benchmark::State& state) {
  Playback playback(static_cast<int>(state.range(0)));
  if (!playback.ok()) return state.SkipWithError("no movie");
  for (auto _ : state) playback.Next(state);
}
BENCHMARK(BM_MovieDecodeOnly)->Arg(640)->Unit(benchmark::kMillisecond);

// Converting one decoded picture into rows and the texture, over and over.
void BM_MovieConvertOnly(benchmark::State& state) {
  Playback playback(static_cast<int>(state.range(0)));
  if (!playback.ok()) return state.SkipWithError("no movie");
  playback.Next(state);
  for (auto _ : state) playback.Show();
}
BENCHMARK(BM_MovieConvertOnly)->Arg(640)->Unit(benchmark::kMillisecond);

// One second of movie: 25 pictures shown and a second of its sound. The
// time per iteration is the share of a core that playing takes.
void BM_MovieSecond(benchmark::State& state) {
  Playback playback(static_cast<int>(state.range(0)));
  if (!playback.ok()) return state.SkipWithError("no movie");
  for (auto _ : state) {
    for (int i = 0; i < kDemoMovieRate; ++i) {
      playback.Next(state);
      playback.Show();
    }
    playback.Sound(kDemoMovieSampleRate * 4);
  }
  state.counters["cpu_per_movie_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovieSecond)->Arg(640)->Arg(320)->Unit(benchmark::kMillisecond);

// The yardstick: one 800 x 600 frame's bytes copied.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint32_t> from(800 * 600, 0x12345678u), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
