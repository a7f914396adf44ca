// When things happen in the demo's short movies, in seconds: the pictures
// and the sounds take their moments from here, so that each spark has its
// sound.
#pragma once

namespace demomovies {

constexpr int kShootingStarCount = 7;
constexpr double kShootingStarLife = 0.9;
inline double ShootingStarStart(int k) { return 0.15 + k * 0.5; }

constexpr int kFireworkCount = 5;
inline double FireworkStart(int k) { return 0.1 + k * 0.75; }

constexpr int kLanternCount = 5;

// Some bubbles started before the movie, so the water is never empty.
constexpr int kBubbleCount = 24;
inline double BubbleStart(int k) { return (k * 37 % 100) / 100.0 * 3.6 - 1.0; }

}  // namespace demomovies
