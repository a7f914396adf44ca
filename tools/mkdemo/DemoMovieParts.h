// The pictures and sounds of the demo's movies, one pair per movie, as the
// recipe table in DemoMovies.cpp lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Fonts.h"

namespace demomovies {

// DemoMoviePictures.cpp: one frame on a 640 x 480 or 320 x 240 canvas.
bool DrawOpening(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawLighthouse(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawWaves(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawShootingStars(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawFireworks(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawSunrise(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawLanterns(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawBubbles(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawKaleidoscope(Canvas& c, Fonts& fonts, int frame, std::string* error);
bool DrawTestPattern(Canvas& c, Fonts& fonts, int frame, std::string* error);

// DemoMovieSounds.cpp: interleaved stereo at kDemoMovieSampleRate.
std::vector<int16_t> OpeningSound(double seconds);
std::vector<int16_t> LighthouseSound(double seconds);
std::vector<int16_t> WavesSound(double seconds);
std::vector<int16_t> ShootingStarsSound(double seconds);
std::vector<int16_t> FireworksSound(double seconds);
std::vector<int16_t> SunriseSound(double seconds);
std::vector<int16_t> LanternsSound(double seconds);
std::vector<int16_t> BubblesSound(double seconds);
std::vector<int16_t> KaleidoscopeSound(double seconds);
std::vector<int16_t> TestPatternSound(double seconds);

}  // namespace demomovies
