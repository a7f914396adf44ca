/*
 * Builds the demo's game folder from a source folder and from pictures, sounds and movies made in
 * code. BuildDemo first collects archive entries and loose files in one Output, while errors
 * gather in the report. If there are none, it writes the four archives, then the loose files, and
 * last the synthesised sounds and voices. Pictures are drawn on several threads and movies on
 * another, but their results are added on the calling thread in a fixed order.
 */
#include "DemoBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "DemoBitmapFont.h"
#include "DemoCaptureSounds.h"
#include "DemoMovies.h"
#include "DemoSounds.h"
#include "DemoVoices.h"
#include "GameText.h"
#include "PngWriter.h"
#include "Recipes.h"
#include "resources/PackArchive.h"
#include "resources/PackNames.h"

namespace fs = std::filesystem;

namespace {

// The order must agree with the values of Target, which index Output::archives: entry a of that
// array is written as the archive named here at a.
const char* const kArchiveFolders[4] = {"system", "bg", "chr", "thumb"};

struct LooseFile {
  std::string path;  // relative, '/'-separated, UTF-8
  std::vector<uint8_t> data;
};

// Everything gathered before the first write; the order within each list is the order of adding
// until the archives are sorted.
struct Output {
  std::vector<PackEntry> archives[4];
  std::vector<LooseFile> loose;
};

// An empty file is a success with no bytes.
bool ReadBytes(const fs::path& file, std::vector<uint8_t>* data) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the target and renames, so the target is either the old
// file or the whole new one.
bool WriteBytes(const fs::path& file, const std::vector<uint8_t>& data, std::string* error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    *error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The temporary file sits in the target's own folder, so the rename does not have to cross file
  // systems.
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Closing flushes the last bytes, so the test below also sees a late write error, as well as a
    // failed open. It has to come before the rename.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      *error = "cannot write " + file.string();
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// The bytes a source file contributes: converted text or the file itself.
bool LoadSource(const fs::path& file, const std::string& label, std::vector<uint8_t>* data,
                std::string* error) {
  // The label is used only for conversion errors; a failed read names the file itself.
  if (!ReadBytes(file, data)) {
    *error = "cannot read " + file.string();
    return false;
  }
  if (!IsGameTextFile(file.filename().string())) return true;
  std::string sjis;
  if (!ConvertGameText(std::string(data->begin(), data->end()), label, &sjis, error)) return false;
  data->assign(sjis.begin(), sjis.end());
  return true;
}

// Every regular file below `folder`, as '/'-separated relative paths in a
// fixed order, dot-files and dot-folders left out.
bool ListFiles(const fs::path& folder, std::vector<std::string>* out, std::string* error) {
  std::error_code ec;
  // A missing folder is no error and simply adds nothing, so a source tree need not have all of
  // them.
  if (!fs::exists(folder, ec)) return true;
  if (!fs::is_directory(folder, ec)) {
    *error = folder.string() + " is not a folder";
    return false;
  }
  fs::recursive_directory_iterator it(folder, ec), end;
  // A failed step sets ec, which ends the loop and is reported after it.
  for (; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(".")) {
      // Skipping the entry alone would still walk into a dot-folder, so descent is turned off too.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (fs::is_regular_file(it->path(), ec)) {
      out->push_back(it->path().lexically_relative(folder).generic_string());
    }
  }
  if (ec) {
    *error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no promised order; sorting makes it the same on every machine.
  std::sort(out->begin(), out->end());
  return true;
}

// A bad file or folder is recorded and the rest still read, so one run reports as many mistakes as
// it can.
void GatherSources(const fs::path& source, Output* output, BuildReport* report) {
  for (int a = 0; a < 4; ++a) {
    const fs::path folder = source / kArchiveFolders[a];
    std::vector<std::string> files;
    std::string error;
    if (!ListFiles(folder, &files, &error)) {
      report->errors.push_back(error);
      continue;
    }
    for (const std::string& relative : files) {
      PackEntry entry;
      const fs::path file = folder / relative;
      // The name is checked first, so a file whose name is refused is not read.
      if (!PackEntryName(relative, &entry.name, &error) ||
          !LoadSource(file, file.string(), &entry.data, &error)) {
        report->errors.push_back(error);
        continue;
      }
      output->archives[a].push_back(std::move(entry));
    }
  }

  const fs::path loose = source / "loose";
  std::vector<std::string> files;
  std::string error;
  if (!ListFiles(loose, &files, &error)) {
    report->errors.push_back(error);
    return;
  }
  for (const std::string& relative : files) {
    // Loose files keep their relative path as it is, without the naming step that archive entries
    // go through.
    LooseFile file{relative, {}};
    if (!LoadSource(loose / relative, (loose / relative).string(), &file.data, &error)) {
      report->errors.push_back(error);
      continue;
    }
    output->loose.push_back(std::move(file));
  }
}

// Runs work(i) for i in 0..count-1 on a few threads. Each item writes only
// its own result, so the order of the work never shows in the output.
template <typename F>
void ForEachInParallel(size_t count, F work) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each index to exactly one thread, and a thread that finishes
    // early takes the next one.
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well: with 12 cores the limit is 8, so 7
  // threads are started here.
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

void DrawRecipes(Output* output, BuildReport* report) {
  const std::vector<PictureRecipe> recipes = AllPictureRecipes();
  struct Drawn {
    std::vector<uint8_t> png;
    std::string error;
    bool ok = false;
  };
  // Sized before the threads start, so each writes its own element and the vector never moves
  // under them.
  std::vector<Drawn> drawn(recipes.size());
  // Faces belong to one thread each: a face renders on one thread at a time.
  std::mutex fontsMutex;
  std::map<std::thread::id, Fonts> fontsByThread;
  ForEachInParallel(recipes.size(), [&](size_t i) {
    Fonts* fonts;
    {
      std::lock_guard<std::mutex> lock(fontsMutex);
      // Map nodes stay put when other threads insert, so the pointer remains good after the lock
      // is released. The lock guards only the lookup, not the drawing.
      fonts = &fontsByThread[std::this_thread::get_id()];
    }
    const PictureRecipe& recipe = recipes[i];
    // Pictures without alpha start opaque black, those with alpha fully transparent.
    Canvas canvas(recipe.width, recipe.height, recipe.alpha ? 0x00000000 : 0xFF000000);
    drawn[i].ok = recipe.draw(canvas, *fonts, &drawn[i].error) &&
                  EncodePng(canvas, recipe.alpha ? PngKind::Rgba : PngKind::Rgb, &drawn[i].png,
                            &drawn[i].error);
  });
  // Back on one thread and in recipe order, so neither entries nor errors depend on which picture
  // finished first.
  for (size_t i = 0; i < recipes.size(); ++i) {
    const PictureRecipe& recipe = recipes[i];
    std::string error = drawn[i].error;
    if (!drawn[i].ok) {
      report->errors.push_back(std::string("picture ") + recipe.name + ": " + error);
      continue;
    }
    std::string relative = recipe.name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (recipe.target == Target::Loose) {
      output->loose.push_back({relative, std::move(drawn[i].png)});
      continue;
    }
    PackEntry entry;
    if (!PackEntryName(relative, &entry.name, &error)) {
      report->errors.push_back(std::string("picture ") + recipe.name + ": " + error);
      continue;
    }
    entry.data = std::move(drawn[i].png);
    // The target's value is the archive index; Loose was dealt with above.
    output->archives[static_cast<int>(recipe.target)].push_back(std::move(entry));
  }
}

// A cleared round hands its scene to the story as the background, and the
// story reads backgrounds from bg.pkd: the scenes go there as well.
void ShareStageScenes(Output* output) {
  const std::vector<std::string> scenes = StageScenePictures();
  // The scenes are looked up among the system entries, so DrawRecipes must have run. Matching
  // entries are copied under the same name and stay in the system archive too.
  std::vector<PackEntry> copies;
  for (const PackEntry& entry : output->archives[static_cast<int>(Target::System)]) {
    for (const std::string& scene : scenes) {
      if (PackArchive::FoldName(entry.name) == PackArchive::FoldName(scene))
        copies.push_back(entry);
    }
  }
  auto& bg = output->archives[static_cast<int>(Target::Bg)];
  bg.insert(bg.end(), copies.begin(), copies.end());
}

void AddBitmapFont(Output* output, BuildReport* report) {
  Fonts fonts;
  PackEntry entry;
  std::string error;
  // Runs on the calling thread with its own Fonts, apart from those of the picture threads.
  if (!DrawDemoBitmapFont(fonts, &entry.data, &error) ||
      !PackEntryName("textbox/circled.bmp", &entry.name, &error)) {
    report->errors.push_back(std::string("bitmap font: ") + error);
    return;
  }
  output->archives[static_cast<int>(Target::System)].push_back(std::move(entry));
}

// Loose files are found in the game directory without regard to ASCII case,
// so two that differ only in case, or one that would replace an archive,
// are mistakes in the sources.
void CheckLoose(const Output& output, BuildReport* report) {
  // Folded name to the name as written. The archives' names go in first, so a loose file called
  // "BG.PKD" clashes with "bg.pkd".
  std::map<std::string, std::string> folded;
  for (const char* folder : kArchiveFolders) {
    const std::string name = std::string(folder) + ".pkd";
    folded.emplace(PackArchive::FoldName(name), name);
  }
  for (const LooseFile& file : output.loose) {
    // emplace leaves an existing entry alone, so on a clash "it" still holds the earlier name for
    // the message.
    const auto [it, fresh] = folded.emplace(PackArchive::FoldName(file.path), file.path);
    if (!fresh) report->errors.push_back("loose file " + file.path + " clashes with " + it->second);
  }
}

// The action game's effects are loose files; its stage voices are read
// from the system archive.
void AddCaptureSounds(Output* output, BuildReport* report) {
  for (SoundFileBytes& file : CaptureEffectFiles()) {
    output->loose.push_back({file.name, std::move(file.data)});
  }
  for (SoundFileBytes& voice : CaptureVoiceEntries()) {
    PackEntry entry;
    std::string relative = voice.name, error;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (!PackEntryName(relative, &entry.name, &error)) {
      report->errors.push_back("stage voice " + voice.name + ": " + error);
      continue;
    }
    entry.data = std::move(voice.data);
    output->archives[static_cast<int>(Target::System)].push_back(std::move(entry));
  }
}

// The movies, loose files under DATA\, are encoded beside the pictures.
struct Movies {
  // The thread is the last member, so files, error and ok are already constructed when it begins
  // to write them. Moving it up would break that.
  Movies() : thread([this] { ok = DemoMovieFiles(&files, &error); }) {}
  ~Movies() {
    // Covers leaving BuildDemo before AddTo, for instance by an exception: destroying a thread
    // that is still joinable ends the program.
    if (thread.joinable()) thread.join();
  }
  void AddTo(Output* output, BuildReport* report) {
    // The results belong to the thread until this join, so none of them may be read earlier. AddTo
    // can be called once only, since a second join would fail.
    thread.join();
    if (!ok) report->errors.push_back(error);
    for (MovieFileBytes& movie : files)
      output->loose.push_back({movie.name, std::move(movie.data)});
  }

  std::vector<MovieFileBytes> files;
  std::string error;
  bool ok = false;
  std::thread thread;
};

}  // namespace

bool BuildDemo(const std::string& sourceDir, const std::string& gameDir, BuildReport* report) {
  const fs::path source(sourceDir), game(gameDir);
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    report->errors.push_back("source folder not found: " + sourceDir);
    return false;
  }

  // Encoding starts here and overlaps the gathering and drawing below; AddTo waits for it.
  Movies movies;
  Output output;
  GatherSources(source, &output, report);
  DrawRecipes(&output, report);
  ShareStageScenes(&output);
  AddBitmapFont(&output, report);
  AddCaptureSounds(&output, report);
  movies.AddTo(&output, report);
  // Sorting comes after the last step that adds archive entries, so files, pictures, scene copies,
  // the font and voices are ordered together.
  for (auto& entries : output.archives) {
    std::string error;
    if (!SortPackEntries(&entries, &error)) report->errors.push_back(error);
  }
  CheckLoose(output, report);
  // Up to here the game folder has not been touched, so mistakes in the sources leave an earlier
  // build as it was.
  if (!report->errors.empty()) return false;

  fs::create_directories(game, ec);
  // Creating a folder that already exists is fine; what counts is that a folder is there
  // afterwards.
  if (!fs::is_directory(game, ec)) {
    report->errors.push_back("cannot create the game folder " + gameDir);
    return false;
  }
  for (int a = 0; a < 4; ++a) {
    const fs::path target = game / (std::string(kArchiveFolders[a]) + ".pkd");
    // Each archive is written whole beside its target and then renamed over it. If a later one
    // fails, those already renamed stay in place.
    const fs::path temp = target.string() + ".tmp";
    std::string error;
    if (!WritePackArchive(temp.string(), output.archives[a], &error)) {
      fs::remove(temp, ec);
      report->errors.push_back(error);
      return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
      fs::remove(temp, ec);
      report->errors.push_back("cannot write " + target.string() + ": " + ec.message());
      return false;
    }
    report->archiveEntries[a] = static_cast<int>(output.archives[a].size());
  }
  for (const LooseFile& file : output.loose) {
    std::string error;
    if (!WriteBytes(game / file.path, file.data, &error)) {
      report->errors.push_back(error);
      return false;
    }
    ++report->looseFiles;
  }
  // The demo's sounds and music are synthesised, not kept as files.
  std::string error;
  // These go straight into the game folder, after the loose files, and are not part of the
  // looseFiles count.
  if (!WriteDemoSounds(gameDir, &error)) {
    report->errors.push_back(error);
    return false;
  }
  if (!WriteDemoVoices(gameDir, &error)) {
    report->errors.push_back(error);
    return false;
  }
  return true;
}
