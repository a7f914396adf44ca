// Painting helpers for the action game's full-screen pictures (the covers
// and the scenes they hide): deterministic noise, and shapes the canvas
// lacks (convex polygons, ellipses, thick lines), anti-aliased over a pixel.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Fonts.h"

namespace stage_art {

using Point = std::pair<double, double>;

// 0..1, the same for the same arguments on every build.
double Hash(int x, int y, int seed);
// Smooth value noise 0..1 over cells of one unit.
double Noise(double x, double y, int seed);
// Noise summed over `octaves`, each at twice the frequency and half the
// weight of the one before; 0..1.
double Fractal(double x, double y, int seed, int octaves);

// A convex polygon (corners in either order) in one colour, or shaded
// from `top` to `bottom` across its height.
void FillPolygon(Canvas& canvas, std::initializer_list<Point> corners, uint32_t top,
                 uint32_t bottom);
inline void FillPolygon(Canvas& canvas, std::initializer_list<Point> corners, uint32_t argb) {
  FillPolygon(canvas, corners, argb, argb);
}
// An axis-aligned ellipse, shaded from `top` to `bottom`.
void FillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, uint32_t top,
                 uint32_t bottom);
// A line `width` pixels thick with round ends.
void DrawLine(Canvas& canvas, double x0, double y0, double x1, double y1, double width,
              uint32_t argb);
// A soft round light: `argb` at the centre fading out by `radius`.
void DrawGlow(Canvas& canvas, double cx, double cy, double radius, uint32_t argb);
// A sky of three colours: `top` at 0, `middle` at `middleY`, `low` at `lowY`.
void FillSky(Canvas& canvas, uint32_t top, uint32_t middle, int middleY, uint32_t low, int lowY);
// `count` stars above `bottom`, brighter with `brightness` (0..1).
void DrawStars(Canvas& canvas, int count, int bottom, double brightness, int seed);

// The scenes a round reveals (RecipesCaptureScenes.cpp).
bool DrawHarbourDusk(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawHarbourEvening(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawHarbourNight(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawLighthouseDusk(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawLighthouseNight(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawLighthouseDawn(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawFestivalDusk(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawFestivalNight(Canvas& canvas, Fonts& fonts, std::string* error);
bool DrawFestivalFinale(Canvas& canvas, Fonts& fonts, std::string* error);

}  // namespace stage_art
