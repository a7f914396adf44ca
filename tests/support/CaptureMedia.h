// The demo builder's own action-game pictures (all but the rounds' covers
// and scenes, which a test brings itself), encoded as archive entries, for
// tests and benchmarks that need a round to look as it does in the game.
#pragma once

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mkdemo/PngWriter.h"
#include "mkdemo/Recipes.h"
#include "resources/PackArchive.h"

namespace testsupport {

// Appends the pictures to `entries`, leaving out the names in `skip`. False
// (with `error` set) when one cannot be drawn or encoded.
inline bool AddCapturePictures(std::vector<PackEntry>* entries, std::string* error,
                               const std::set<std::string>& skip = {}) {
  Fonts fonts;
  for (const PictureRecipe& r : AllPictureRecipes()) {
    if (std::strncmp(r.name, "STAGEDATA\\", 10) != 0 || skip.count(r.name)) continue;
    if (std::strncmp(r.name, "STAGEDATA\\BG\\", 13) == 0) continue;
    Canvas canvas(r.width, r.height);
    PackEntry e;
    if (!r.draw(canvas, fonts, error) || !EncodePng(canvas, PngKind::Rgba, &e.data, error)) {
      *error = std::string(r.name) + ": " + *error;
      return false;
    }
    e.name = PackArchive::FoldName(r.name);
    entries->push_back(std::move(e));
  }
  return true;
}

}  // namespace testsupport
