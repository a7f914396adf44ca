// The faces recipes draw with, each opened once per run.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/text/FontFace.h"

class Fonts {
 public:
  // The face for family, pixel size and style; the characters a recipe
  // needs are checked when it draws. nullptr with a reason when no
  // installed face fits.
  const text::FontFace* Get(const std::string& family, int pixelSize, bool bold, bool italic,
                            std::string* error);

 private:
  std::map<std::tuple<std::string, int, bool, bool>, text::FontFace> faces_;
};
