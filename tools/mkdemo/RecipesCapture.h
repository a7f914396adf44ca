// Helpers shared by the action game's recipes: numbered entry names that
// outlive the recipe list, and shapes painted pixel by pixel from distance
// functions (the canvas has no polygons), anti-aliased over one pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Recipes.h"

namespace capture_art {

inline constexpr double kPi = 3.14159265358979323846;

// The entry name made from a format with one number (or a letter and a
// number); recipes keep only the pointer, so the text lives for the run.
const char* EntryName(const char* format, int number);
const char* EntryName(const char* format, char letter, int number);

// Coverage 0..1 of a pixel whose centre lies `d` inside an edge (negative:
// outside).
inline double Cover(double d) { return std::clamp(d + 0.5, 0.0, 1.0); }

// `argb` with its alpha scaled by `amount` (0..1).
inline uint32_t Fade(uint32_t argb, double amount) {
  const double a = (argb >> 24) * std::clamp(amount, 0.0, 1.0);
  return (static_cast<uint32_t>(std::lrint(a)) << 24) | (argb & 0xFFFFFF);
}

// Calls paint(x, y) for the centre of every pixel of the rectangle and
// composites the colour it returns.
template <typename F>
void Shade(Canvas& canvas, int left, int top, int width, int height, F paint) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) canvas.Blend(x, y, paint(x + 0.5, y + 0.5));
  }
}

// Distance inside the edge of a star with `points` points around (cx, cy),
// tips at `outer`, valleys at `inner`, turned by `turn` radians.
inline double StarInside(double x, double y, double cx, double cy, int points, double outer,
                         double inner, double turn) {
  const double dx = x - cx, dy = y - cy;
  const double r = std::hypot(dx, dy);
  const double a = std::atan2(dy, dx) - turn;
  const double sector = 2 * kPi / points;
  const double t = std::fabs(std::remainder(a, sector)) / (sector / 2);  // 0 at a tip, 1 between
  const double edge = outer + (inner - outer) * std::pow(t, 0.7);
  return (edge - r) * 0.8;
}

// Distance inside a regular polygon of `sides` with corner radius `radius`.
inline double PolygonInside(double x, double y, double cx, double cy, int sides, double radius,
                            double turn) {
  const double dx = x - cx, dy = y - cy;
  const double a = std::atan2(dy, dx) - turn;
  const double sector = 2 * kPi / sides;
  const double local = std::remainder(a, sector);
  const double apothem = radius * std::cos(sector / 2);
  return apothem - std::hypot(dx, dy) * std::cos(local);
}

// A soft round glow: `argb` at the centre falling to nothing at `radius`.
inline uint32_t Glow(double x, double y, double cx, double cy, double radius, uint32_t argb) {
  const double d = std::hypot(x - cx, y - cy) / radius;
  if (d >= 1) return 0;
  return Fade(argb, (1 - d) * (1 - d));
}

// An anti-aliased disc with a vertical shine: light at the top, `dark` at
// the bottom, a white highlight up and to the left.
void Orb(Canvas& canvas, double cx, double cy, double radius, uint32_t light, uint32_t dark);

}  // namespace capture_art
