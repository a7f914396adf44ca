// A copy of the built demo game under another title, for tests that play it
// while others run: the single-instance guard allows one copy per title, and
// a test's saves must not land in the shared demo directory.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "resources/PackArchive.h"
#include "resources/PackNames.h"
#include "support/GameDir.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace testsupport {

// Copies the demo into the folder `game` (made here), with `extra` entries
// (name, bytes) added to its system archive or replacing those of the same
// name. The opening movie is left out unless `withOpening`, so that the
// title shows from the first frame. False when the demo has not been built.
inline bool CopyDemoGame(const std::string& game, const std::string& titleUtf8,
                         const std::vector<std::pair<std::string, std::string>>& extra = {},
                         bool withOpening = false) {
  namespace fs = std::filesystem;
  const fs::path demo = ZONAR_DEMO_DIR;
  if (!fs::exists(demo / "system.pkd")) return false;
  std::error_code error;
  fs::create_directories(game, error);
  // What the game writes as it runs stays behind: each copy starts afresh.
  for (const fs::directory_entry& item : fs::directory_iterator(demo, error)) {
    const std::string name = item.path().filename().string();
    if (name == "system.dat" || name == "data.dat" || name == "text.dat" || name == "SAVE" ||
        (item.path().extension() == ".txt" && name != "padsetting.txt")) {
      continue;
    }
    fs::copy(item.path(), fs::path(game) / name,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  if (error) return false;
  if (!withOpening) {
    for (const char* folder : {"DATA/1", "DATA/2"}) {
      fs::remove(fs::path(game) / folder / "opening", error);
      if (error) return false;
    }
  }

  // The system archive again, with the settings file naming the new title.
  PackArchive system;
  if (!system.Open((demo / "system.pkd").string())) return false;
  const std::string settings = PackArchive::FoldName("CONFIG\\APPDATA.TXT");
  std::vector<PackEntry> entries;
  std::vector<std::string> added;
  for (const auto& [name, data] : extra) {
    PackEntry e;
    e.name = PackArchive::FoldName(name);
    e.data.assign(data.begin(), data.end());
    added.push_back(e.name);
    entries.push_back(std::move(e));
  }
  for (const auto& [folded, entry] : system.Directory()) {
    if (std::find(added.begin(), added.end(), folded) != added.end()) continue;
    PackEntry e;
    e.name = folded;
    if (folded == settings) {
      const std::string text = GameText("APP_TITLE " + titleUtf8 + "\nLOG_PREFIX test\n");
      e.data.assign(text.begin(), text.end());
    } else if (!system.ReadAll(folded, &e.data)) {
      return false;
    }
    entries.push_back(std::move(e));
  }
  std::string message;
  return SortPackEntries(&entries, &message) &&
         WritePackArchive(game + "/system.pkd", entries, &message);
}

// The demo builder's pictures, sounds and voices into dir/game, from a
// source that holds only settings with `title` and a pad file (no scripts).
inline ProcessResult BuildDemoMedia(const TempDir& dir, const std::string& title) {
  dir.Write("src/system/CONFIG/APPDATA.TXT", "APP_TITLE " + title + "\nLOG_PREFIX t\n");
  dir.Write("src/loose/padsetting.txt", MinimalPadSettings());
  return RunProcess(MKDEMO_BIN, {dir / "src", dir / "game"}, {}, 240000);
}

}  // namespace testsupport
