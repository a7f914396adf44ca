/*
 * Turns the table of movie recipes into encoded movies held in memory, each at both sizes. The
 * soundtracks are synthesised first, once per recipe, and both sizes then read the same samples.
 * Threads take the encoding jobs from a shared counter, and inside a job the frames are drawn in
 * batches and handed to the encoder in order. Sorting the jobs by name at the end keeps the
 * result, and the choice of reported error, independent of the threads' timing.
 */
#include "DemoMovies.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "DemoMovieParts.h"
#include "platform/movie/MovieEncoder.h"

namespace {

constexpr int kShortMovie = 4 * kDemoMovieRate;
// Frames drawn ahead of the encoder at a time.
constexpr int kBatch = 8;

struct Size {
  const char* folder;
  int width, height;
};
constexpr Size kSizes[2] = {{"DATA/1/", 640, 480}, {"DATA/2/", 320, 240}};

// Runs work(i) for i in 0..count-1 on `threads` threads (this one among
// them). Each item writes only its own result.
template <typename F>
void ForEachInParallel(size_t count, size_t threads, F work) {
  // Each next++ hands out an index once, so no item runs twice; a thread that gets count or more
  // stops.
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  // Counting from 1 leaves a place for the calling thread, and a count of 0 or 1 starts no extra
  // thread.
  for (size_t t = 1; t < std::min(threads, count); ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

// hardware_concurrency may return 0 when the number is unknown, and the clamp turns that into 1.
size_t Cores() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8); }

}  // namespace

std::vector<MovieRecipe> DemoMovieRecipes() {
  using namespace demomovies;
  return {
      {"opening", 15 * kDemoMovieRate, DrawOpening, OpeningSound},
      {"f1add", kShortMovie, DrawLighthouse, LighthouseSound},
      {"f2add", kShortMovie, DrawWaves, WavesSound},
      {"f3add", kShortMovie, DrawShootingStars, ShootingStarsSound},
      {"f4add", kShortMovie, DrawFireworks, FireworksSound},
      {"f5add", kShortMovie, DrawSunrise, SunriseSound},
      {"f6add", kShortMovie, DrawLanterns, LanternsSound},
      {"f7add", kShortMovie, DrawBubbles, BubblesSound},
      {"f8add", kShortMovie, DrawKaleidoscope, KaleidoscopeSound},
      {"f9add", kShortMovie, DrawTestPattern, TestPatternSound},
  };
}

const MovieRecipe* FindDemoMovie(const std::string& name) {
  // Static, so that the returned pointers stay valid until the program ends.
  static const std::vector<MovieRecipe> recipes = DemoMovieRecipes();
  for (const MovieRecipe& recipe : recipes) {
    if (name == recipe.name) return &recipe;
  }
  return nullptr;
}

bool EncodeDemoMovie(const MovieRecipe& recipe, int width, int height,
                     const std::vector<int16_t>& sound, std::vector<uint8_t>* out,
                     std::string* error, int drawThreads) {
  movie::EncodeSettings settings;
  settings.width = width;
  settings.height = height;
  settings.framesPerSecond = kDemoMovieRate;
  settings.sampleRate = kDemoMovieSampleRate;
  settings.channels = 2;
  // The small movies are the low-quality ones: a coarser quantiser.
  settings.quality = width >= 640 ? 5 : 7;
  movie::MovieEncoder encoder;
  if (!encoder.Begin(settings, sound, error)) return false;

  const size_t threads = static_cast<size_t>(std::max(drawThreads, 1));
  std::vector<Fonts> fonts(threads);
  std::vector<Canvas> canvases(kBatch, Canvas(width, height));
  std::vector<std::string> errors(kBatch);
  // Chars rather than a vector of bool, whose packed bits would let threads writing neighbouring
  // frames disturb each other.
  std::vector<char> drawn(kBatch);
  for (int first = 0; first < recipe.frames; first += kBatch) {
    const int count = std::min(kBatch, recipe.frames - first);
    // Share t draws every threads-th frame with faces of its own, so that a
    // face renders on one thread at a time.
    ForEachInParallel(threads, threads, [&](size_t t) {
      // With 3 threads and a full batch, share 1 draws frames 1, 4 and 7; a share numbered count
      // or more draws nothing.
      for (size_t i = t; i < static_cast<size_t>(count); i += threads) {
        canvases[i].Clear(0xFF000000);
        drawn[i] = recipe.draw(canvases[i], fonts[t], first + static_cast<int>(i), &errors[i]);
      }
    });
    // All drawing of the batch has ended here, so the encoder gets its pictures from one thread
    // and in frame order.
    for (int i = 0; i < count; ++i) {
      if (!drawn[i]) {
        *error = "frame " + std::to_string(first + i) + ": " + errors[i];
        return false;
      }
      if (!encoder.AddPicture(canvases[i].Pixels().data(), error)) return false;
    }
  }
  return encoder.Finish(out, error);
}

bool DemoMovieFiles(std::vector<MovieFileBytes>* out, std::string* error) {
  const std::vector<MovieRecipe> recipes = DemoMovieRecipes();
  std::vector<std::vector<int16_t>> sounds(recipes.size());
  ForEachInParallel(recipes.size(), Cores(), [&](size_t i) {
    sounds[i] = recipes[i].sound(static_cast<double>(recipes[i].frames) / kDemoMovieRate);
  });

  struct Job {
    size_t recipe;
    const Size* size;
    MovieFileBytes file;
    std::string error;
    bool ok = false;
  };
  std::vector<Job> jobs;
  for (size_t r = 0; r < recipes.size(); ++r) {
    for (const Size& size : kSizes) {
      jobs.push_back({r, &size, {std::string(size.folder) + recipes[r].name, {}}, {}, false});
    }
  }
  // The longest first, with helpers for its drawing, so that it does not
  // end up last on its own.
  std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
    // Frames times width ranks the work: 375 * 640 = 240000 puts the large opening first, then the
    // small one with 120000, then the large short ones with 64000.
    return recipes[a.recipe].frames * a.size->width > recipes[b.recipe].frames * b.size->width;
  });
  const size_t cores = Cores();
  ForEachInParallel(jobs.size(), cores, [&](size_t i) {
    Job& job = jobs[i];
    // Job 0 draws on half the cores, 4 of 8, and the other jobs on their own thread alone.
    const int helpers = i == 0 ? static_cast<int>(std::max<size_t>(cores / 2, 1)) : 1;
    job.ok = EncodeDemoMovie(recipes[job.recipe], job.size->width, job.size->height,
                             sounds[job.recipe], &job.file.data, &job.error, helpers);
  });
  // The same order whatever the threads did.
  std::sort(jobs.begin(), jobs.end(),
            [](const Job& a, const Job& b) { return a.file.name < b.file.name; });
  // On a failure, the files that sort before it have already been moved to out.
  for (Job& job : jobs) {
    if (!job.ok) {
      *error = "movie " + job.file.name + ": " + job.error;
      return false;
    }
    out->push_back(std::move(job.file));
  }
  return true;
}
