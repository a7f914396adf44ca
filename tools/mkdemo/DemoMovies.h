// The demo's movies: an opening of fifteen seconds and nine short ones for
// movie mode, drawn frame by frame and given synthesised sound here, and
// encoded as MPEG-1 movies (MPEG audio layer II, in a program stream). Each
// goes to "DATA\1\" at 640 x 480 and to "DATA\2\" at 320 x 240, under its
// name without an extension ("opening", "f1add" .. "f9add").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Fonts.h"

constexpr int kDemoMovieRate = 25;  // frames per second
constexpr int kDemoMovieSampleRate = 44100;

struct MovieRecipe {
  const char* name;
  int frames;
  // Draws one frame on a canvas of 640 x 480 or 320 x 240 (the recipes draw
  // in 640 x 480 units, scaled). False with a reason.
  bool (*draw)(Canvas& canvas, Fonts& fonts, int frame, std::string* error);
  // The sound, interleaved stereo at kDemoMovieSampleRate, `seconds` long.
  std::vector<int16_t> (*sound)(double seconds);
};

// The ten movies: "opening" first, then "f1add" to "f9add".
std::vector<MovieRecipe> DemoMovieRecipes();
// The recipe of that name, or null.
const MovieRecipe* FindDemoMovie(const std::string& name);

// One movie at one size, with its sound (recipe.sound), its frames drawn on
// `drawThreads` threads. False with a reason.
bool EncodeDemoMovie(const MovieRecipe& recipe, int width, int height,
                     const std::vector<int16_t>& sound, std::vector<uint8_t>* out,
                     std::string* error, int drawThreads = 1);

struct MovieFileBytes {
  std::string name;  // '/'-separated path in the game folder: "DATA/1/opening"
  std::vector<uint8_t> data;
};
// Every movie at both sizes, encoded on several threads.
bool DemoMovieFiles(std::vector<MovieFileBytes>* out, std::string* error);

// ---- the test pattern ("f9add") ----
//
// Eight colour bars across the top (kTestPatternBars, left to right), the
// frame number in digits below them, and along the bottom the frame number
// in kTestPatternBits cells, the highest bit at the left, white for 1 and
// black for 0. Every second starts with a 1 kHz beep over a steady 440 Hz
// tone. In 640 x 480 units:
constexpr int kTestPatternBarsBottom = 320;
constexpr int kTestPatternCodeTop = 400;
constexpr int kTestPatternBits = 10;
constexpr int kTestPatternBeepMs = 100;
inline constexpr uint32_t kTestPatternBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                                 0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
