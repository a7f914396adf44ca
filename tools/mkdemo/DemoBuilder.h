// Builds a complete game directory from the demo's sources:
//
//   SOURCE/system, bg, chr, thumb   packed into system.pkd, bg.pkd, chr.pkd, thumb.pkd
//   SOURCE/loose                    copied into the game directory
//   the recipes (Recipes.h)         drawn into the archives or the game directory
//
// Text files are converted on the way (GameText.h); other files go as they
// are. Names starting with '.' are left out. Nothing is written unless every
// source converts and every recipe draws; each file is written beside its
// place and renamed over it, so a failed run leaves the last build whole.
// Files the game writes there (saves, settings) are left alone.
#pragma once

#include <string>
#include <vector>

struct BuildReport {
  std::vector<std::string> errors;  // UTF-8, one per problem
  int archiveEntries[4] = {0, 0, 0, 0};
  int looseFiles = 0;
};

bool BuildDemo(const std::string& sourceDir, const std::string& gameDir, BuildReport* report);
