/*
 * Paints shapes, skies and stars straight onto a Canvas and computes the repeatable noise behind
 * irregular detail. Polygons, ellipses and lines share one scheme: walk the bounding box, estimate
 * how far each pixel centre lies inside the edge, turn that into coverage and blend the faded
 * colour. Fractal noise layers smooth noise, which interpolates hashed grid corners, and the stars
 * draw their places and sizes from the same hash. No state is kept between calls, so only the
 * arguments and the order of painting matter.
 */
#include "StageArt.h"

#include <algorithm>
#include <cmath>

namespace stage_art {

namespace {

// Takes a signed distance in pixels, positive inside, and ramps over one pixel centred on the
// edge: -0.5 gives 0, 0 gives 0.5 and 0.5 gives 1.
double Cover(double inside) { return std::clamp(inside + 0.5, 0.0, 1.0); }

// Scales only the alpha byte: 0x80 at amount 0.5 becomes 0x40. The clamp keeps the result within
// the byte before it is shifted back.
uint32_t Faded(uint32_t argb, double amount) {
  const double a = (argb >> 24) * std::clamp(amount, 0.0, 1.0);
  return (static_cast<uint32_t>(std::lrint(a)) << 24) | (argb & 0xFFFFFF);
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a visible crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double Hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates and large products are fine;
  // in signed int the overflow would be undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Dividing 24 bits by 2^24 keeps the result below 1, so a star's x stays below the canvas width.
  return static_cast<double>(h & 0xFFFFFF) / 16777216.0;
}

double Noise(double x, double y, int seed) {
  // Floor, not a plain cast, keeps cells even across zero: -0.25 falls in cell -1 with remainder
  // 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Fractal(double x, double y, int seed, int octaves) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed so that the layers do not repeat one pattern.
    sum += Noise(x, y, seed + o * 101) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    weight /= 2;
  }
  // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that restores 0..1. At least one octave
  // is needed, or this is 0 / 0.
  return sum / total;
}

void FillPolygon(Canvas& canvas, std::initializer_list<Point> corners, uint32_t top,
                 uint32_t bottom) {
  const std::vector<Point> p(corners);
  if (p.size() < 3) return;
  double area = 0, x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    // Sums to twice the signed area, whose sign tells the winding; `sense` then makes inside
    // distances positive for either corner order.
    area += a.first * b.second - b.first * a.second;
    x0 = std::min(x0, a.first), x1 = std::max(x1, a.first);
    y0 = std::min(y0, a.second), y1 = std::max(y1, a.second);
  }
  const double sense = area > 0 ? 1 : -1;
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double inside = 1e9;
      for (size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % p.size()];
        const double ex = b.first - a.first, ey = b.second - a.second;
        const double length = std::hypot(ex, ey);
        if (length < 1e-9) continue;
        // The nearest edge line decides, which holds only for convex shapes. Repeated corners are
        // skipped above, as their zero length would divide here.
        inside = std::min(inside, sense * (ex * (py - a.second) - ey * (px - a.first)) / length);
      }
      if (inside <= -0.5) continue;
      const double t = y1 > y0 ? (py - y0) / (y1 - y0) : 0;
      canvas.Blend(x, y, Faded(MixColor(top, bottom, t), Cover(inside)));
    }
  }
}

void FillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, uint32_t top,
                 uint32_t bottom) {
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
    for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double r = std::hypot(dx, dy);
      // Distance to the edge in pixels, near enough for anti-aliasing.
      const double inside = (1 - r) * std::min(rx, ry);
      if (inside <= -0.5) continue;
      const double t = std::clamp((y + 0.5 - (cy - ry)) / (2 * ry), 0.0, 1.0);
      canvas.Blend(x, y, Faded(MixColor(top, bottom, t), Cover(inside)));
    }
  }
}

void DrawLine(Canvas& canvas, double x0, double y0, double x1, double y1, double width,
              uint32_t argb) {
  const double half = width / 2;
  const double ex = x1 - x0, ey = y1 - y0;
  // The floor lets a line whose ends coincide come out as a round dot instead of dividing by zero.
  const double length2 = std::max(ex * ex + ey * ey, 1e-9);
  const int left = static_cast<int>(std::min(x0, x1) - half) - 1;
  const int right = static_cast<int>(std::max(x0, x1) + half) + 1;
  const int top = static_cast<int>(std::min(y0, y1) - half) - 1;
  const int bottom = static_cast<int>(std::max(y0, y1) + half) + 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // Clamping to the segment measures pixels beyond an end from the end point, which makes the
      // ends round.
      const double t = std::clamp((px * ex + py * ey) / length2, 0.0, 1.0);
      const double d = std::hypot(px - t * ex, py - t * ey);
      if (d < half + 0.5) canvas.Blend(x, y, Faded(argb, Cover(half - d)));
    }
  }
}

void DrawGlow(Canvas& canvas, double cx, double cy, double radius, uint32_t argb) {
  for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y) {
    for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
      // The squared falloff leaves a quarter of the alpha at half the radius.
      if (d < 1) canvas.Blend(x, y, Faded(argb, (1 - d) * (1 - d)));
    }
  }
}

void FillSky(Canvas& canvas, uint32_t top, uint32_t middle, int middleY, uint32_t low, int lowY) {
  canvas.FillRect(0, 0, canvas.Width(), middleY, Paint::Vertical(top, middle));
  // Expects 0 <= middleY <= lowY; rows from lowY down are left for the caller to paint.
  canvas.FillRect(0, middleY, canvas.Width(), lowY - middleY, Paint::Vertical(middle, low));
}

void DrawStars(Canvas& canvas, int count, int bottom, double brightness, int seed) {
  for (int k = 0; k < count; ++k) {
    const double x = Hash(k, 1, seed) * canvas.Width();
    const double y = std::pow(Hash(k, 2, seed), 1.6) * bottom;  // more of them higher up
    const double size = Hash(k, 3, seed);
    const double fade = 1 - y / bottom * 0.6;
    const uint32_t colour = Faded(size > 0.8 ? 0xFFFFF4D8 : 0xFFE8F0FF, brightness * fade);
    // The glow goes down first so that the star's own disc stays crisp on top.
    if (size > 0.93) DrawGlow(canvas, x, y, 6, Faded(colour, 0.5));
    canvas.FillCircle(x, y, 0.6 + size * 0.9, colour);
  }
}

}  // namespace stage_art
