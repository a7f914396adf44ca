// The pictures of the demo's movies: simple animations of the demo's places
// (the harbour, the lighthouse, the festival) and a test pattern. Every
// frame is a function of its number alone, drawn in 640 x 480 units and
// scaled to the canvas.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CanvasText.h"
#include "DemoMovieParts.h"
#include "DemoMovieTimes.h"
#include "DemoMovies.h"

namespace demomovies {
namespace {

// Draws one movie frame from its number alone. A Draw function wraps the canvas in a Pen, turns
// the number into seconds where things move, and paints from back to front, so later shapes hide
// earlier ones. Positions that look random are remainders of an index, which keeps a star or
// bubble on its course from frame to frame with no state between calls. Start times shared with
// DemoMovieSounds.cpp tie stars, bursts and bubbles to their sounds. Only DrawOpening uses the
// fonts and can return false.
constexpr double kPi = 3.14159265358979323846;
const char* const kFace = "ＭＳ ゴシック";

double Seconds(int frame) { return static_cast<double>(frame) / kDemoMovieRate; }

// Eases from 0 at `from` to 1 at `to`, flat at both ends, and holds those values outside the
// range. Smooth(3, 12, 7.5) is 0.5. The two times must differ, since their distance is the
// divisor.
double Smooth(double from, double to, double t) {
  const double x = std::clamp((t - from) / (to - from), 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// Replaces whatever alpha `rgb` carries. The clamp matters to callers: DrawSunrise passes a
// negative visibility once its stars have faded, and without it the alpha byte would come out
// wrong.
uint32_t WithAlpha(uint32_t rgb, double alpha) {
  const int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  return static_cast<uint32_t>(a) << 24 | (rgb & 0x00FFFFFFu);
}

// Drawing in 640 x 480 units on a canvas of any size.
struct Pen {
  // The scale comes from the width alone, so the canvas must be 4:3 for the picture to fit: 320 x
  // 240 gives s = 0.5.
  explicit Pen(Canvas& canvas) : c(canvas), s(canvas.Width() / 640.0) {}

  int At(double v) const { return static_cast<int>(std::lround(v * s)); }
  void Rect(double x, double y, double w, double h, const Paint& paint) const {
    // The size is the difference of two rounded edges, not a rounded size, so neighbouring
    // rectangles meet without a gap or overlap. At least one pixel is drawn, which keeps one-unit
    // lines visible on the half-size canvas.
    const int x0 = At(x), y0 = At(y);
    c.FillRect(x0, y0, std::max(1, At(x + w) - x0), std::max(1, At(y + h) - y0), paint);
  }
  // A vertical gradient as one solid row after another: the same colours as
  // a gradient fill, at a fraction of its cost.
  void Bands(double x, double y, double w, double h, uint32_t top, uint32_t bottom) const {
    const int x0 = At(x), y0 = At(y), x1 = At(x + w), y1 = At(y + h);
    for (int row = y0; row < y1; ++row) {
      // Dividing by the row count less one gives the first row exactly `top` and the last exactly
      // `bottom`. A single row would divide by zero, so it takes `top`.
      const double t = y1 - y0 > 1 ? static_cast<double>(row - y0) / (y1 - y0 - 1) : 0.0;
      c.FillRect(x0, row, x1 - x0, 1, MixColor(top, bottom, t));
    }
  }
  void Circle(double x, double y, double r, const Paint& paint) const {
    // Unlike Rect, the centre is passed on unrounded. The least radius keeps small stars visible:
    // 0.8 units on a 320-wide canvas would be 0.4 pixels and becomes 0.6.
    c.FillCircle(x * s, y * s, std::max(0.6, r * s), paint);
  }
  void Ring(double x, double y, double r, double thickness, const Paint& paint) const {
    c.StrokeCircle(x * s, y * s, std::max(1.0, r * s), std::max(1.0, thickness * s), paint);
  }
  void Round(double x, double y, double w, double h, double radius, const Paint& paint) const {
    const int x0 = At(x), y0 = At(y);
    c.FillRoundRect(x0, y0, std::max(1, At(x + w) - x0), std::max(1, At(y + h) - y0), radius * s,
                    paint);
  }

  // A reference, so const methods can still draw; the canvas must outlive the pen.
  Canvas& c;
  const double s;
};

void Stars(const Pen& pen, double t, double visible, int count, double maxY) {
  for (int k = 0; k < count; ++k) {
    // Fixed by k alone, so a star stays put while only its alpha changes with t: k = 7 is at x =
    // 692 % 640 = 52.
    const double x = (k * 97 + 13) % 640, y = std::fmod(k * 53.0 + 7, maxY);
    const double twinkle = 0.5 + 0.5 * std::sin(t * 3.0 + k * 1.7);
    pen.Circle(x, y, 0.8 + (k % 3) * 0.4, WithAlpha(0xFFFFF0, visible * (0.45 + 0.5 * twinkle)));
  }
}

// Short strokes drifting sideways on the sea, denser towards the horizon.
void WaveStrokes(const Pen& pen, double t, double horizon, uint32_t rgb, double alpha) {
  for (int row = 0; row < 9; ++row) {
    // The spacing grows with the square of the row, as perspective would have it: row 0 lies 8
    // units below the horizon, row 8 lies 172.8 below.
    const double y = horizon + 8 + row * row * 2.2 + row * 3;
    for (int k = 0; k < 12; ++k) {
      // Nearer rows drift faster, from 14 units a second in row 0 to 54 in row 8. The strokes wrap
      // round a 720-unit span that begins 40 units left of the picture.
      const double x = std::fmod(k * 70.0 + t * (14 + row * 5) + row * 31, 720.0) - 40;
      pen.Rect(x, y, 24 + row * 4, 2, WithAlpha(rgb, alpha * (0.3 + row * 0.06)));
    }
  }
}

// The lighthouse on its rock, lamp centre at (x + 15, y - 9); its beam
// turned to `angle`, flattened as seen from the side.
void Lighthouse(const Pen& pen, double x, double y, double angle, double beam) {
  const double lampX = x + 15, lampY = y - 9;
  // The beam is painted before the tower, which therefore stands in front of it. An angle of 0
  // points right and a quarter turn points at the viewer.
  if (beam > 0) {
    const double dx = std::cos(angle), dy = std::sin(angle) * 0.22;
    const double facing = std::max(0.0, std::sin(angle));  // towards the viewer
    // Circles 20 units apart, widening from radius 4.2 to 29.4 while their alpha falls, blend into
    // a cone. Facing the viewer dims them to 0.4 of their strength, as the glare rings below take
    // over.
    for (int i = 1; i <= 22; ++i) {
      pen.Circle(lampX + dx * i * 20, lampY + dy * i * 20, 3 + i * 1.2,
                 WithAlpha(0xFFF4C0, beam * (0.18 - i * 0.006) * (1.0 - 0.6 * facing)));
    }
    for (int ring = 3; ring >= 1; --ring)
      pen.Circle(lampX, lampY, 6 + ring * 9 * facing, WithAlpha(0xFFF4C0, beam * 0.14 * facing));
  }
  pen.Round(x - 70, y + 112, 170, 56, 26, 0xFF121822);  // the rock under the tower
  pen.Rect(x, y, 30, 120, Paint::Horizontal(0xFFE8E4DC, 0xFF9C988E));
  for (int k = 0; k < 3; ++k) pen.Rect(x, y + 14 + k * 36, 30, 12, 0xFFB83030);
  pen.Rect(x - 5, y - 18, 40, 18, 0xFF2A2A32);
  pen.Circle(lampX, lampY, 6, 0xFFFFF0A0);
}

void Sea(const Pen& pen, double horizon, uint32_t top, uint32_t bottom) {
  pen.Bands(0, horizon, 640, 480 - horizon, top, bottom);
}

// A seven-segment digit, `h` high, its top left at (x, y).
void Digit(const Pen& pen, double x, double y, double h, int digit, uint32_t argb) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // At h = 56 a digit is 30.8 wide, so the 48-unit step in DrawTestPattern leaves a gap of about
  // 17.
  const double w = h * 0.55, t = h * 0.13, half = h / 2;
  const uint8_t on = kSegments[digit % 10];
  if (on & 0x01) pen.Rect(x, y, w, t, argb);                    // a: top
  if (on & 0x02) pen.Rect(x + w - t, y, t, half, argb);         // b: upper right
  if (on & 0x04) pen.Rect(x + w - t, y + half, t, half, argb);  // c: lower right
  if (on & 0x08) pen.Rect(x, y + h - t, w, t, argb);            // d: bottom
  if (on & 0x10) pen.Rect(x, y + half, t, half, argb);          // e: lower left
  if (on & 0x20) pen.Rect(x, y, t, half, argb);                 // f: upper left
  if (on & 0x40) pen.Rect(x, y + half - t / 2, w, t, argb);     // g: middle
}

bool Text(const Pen& pen, Fonts& fonts, const char* utf8, double x, double baseline, int size,
          uint32_t argb, std::string* error) {
  // The size is scaled like the positions, so 48 units load a 24-pixel face on a 320-wide canvas.
  // `x` is the middle of the line. A null face stops the && below before it is dereferenced.
  const text::FontFace* face = fonts.Get(kFace, pen.At(size), true, false, error);
  return face != nullptr &&
         DrawText(pen.c, *face, utf8, pen.At(x), pen.At(baseline), argb, Align::Center, error);
}

}  // namespace

// Night over the harbour turning to dawn, the lighthouse's beam sweeping,
// the sun coming up out of the sea, then the demo's name.
bool DrawOpening(Canvas& c, Fonts& fonts, int frame, std::string* error) {
  const Pen pen(c);
  const double t = Seconds(frame), dawn = Smooth(3, 12, t);
  const double horizon = 300;
  pen.Bands(0, 0, 640, horizon, MixColor(0xFF0A0E2A, 0xFF3A4C8C, dawn),
            MixColor(0xFF1C2450, 0xFFF2A878, dawn));
  Stars(pen, t, 1.0 - dawn, 70, 280);
  if (t > 7) {
    // The centre rises 13 units a second, from 330 at 7 s to 265 at 12 s. The sea is painted
    // afterwards and hides whatever is still below the horizon at 300.
    const double sunY = horizon + 30 - (t - 7) * 13;
    for (int ring = 3; ring >= 1; --ring)
      pen.Circle(200, sunY, 34 + ring * 14, WithAlpha(0xFFD8A0, 0.09 * dawn));
    pen.Circle(200, sunY, 34, WithAlpha(0xFFE6B8, 0.4 + 0.6 * dawn));
  }
  Sea(pen, horizon, MixColor(0xFF101838, 0xFF4A5A8A, dawn), MixColor(0xFF060A1C, 0xFF1A2244, dawn));
  // The reflection narrows from 60 units to 25 towards the viewer. Each left edge moves right by 3
  // while the width shrinks by 5, which keeps the strokes nearly centred under the sun at x = 200.
  for (int k = 0; k < 8 && t > 8; ++k)
    pen.Rect(170 + k * 3 - std::sin(t * 2 + k) * 6, horizon + 6 + k * 16, 60 - k * 5, 2,
             WithAlpha(0xFFD8A0, 0.5 * dawn));
  WaveStrokes(pen, t, horizon, 0xFFFFFF, 0.5);
  Lighthouse(pen, 540, 190, t * 1.3, 1.0 - 0.7 * dawn);
  const double title = Smooth(10, 12, t), subtitle = Smooth(11.5, 13, t);
  // No font is asked for until the title starts to fade in after 10 s, so a missing face fails
  // only the later frames. The dark copy, offset by 2 units, goes first as a shadow.
  if (title > 0) {
    if (!Text(pen, fonts, "ゾナー・デモ", 322, 152, 48, WithAlpha(0x101428, 0.6 * title), error) ||
        !Text(pen, fonts, "ゾナー・デモ", 320, 150, 48, WithAlpha(0xFFFFFF, title), error))
      return false;
  }
  if (subtitle > 0 &&
      !Text(pen, fonts, "夜明けの港", 320, 196, 24, WithAlpha(0xFFF0D8, subtitle), error))
    return false;
  return true;
}

// The beam going once round, glaring as it passes the viewer.
bool DrawLighthouse(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Bands(0, 0, 640, 320, 0xFF060818, 0xFF1A2040);
  Stars(pen, t, 1.0, 60, 300);
  Sea(pen, 320, 0xFF0C1230, 0xFF04060E);
  WaveStrokes(pen, t, 320, 0xFFE0E8FF, 0.35);
  // One turn takes 4 s. The offset makes the beam face the viewer at 1.5 s, when LighthouseSound
  // strikes its second bell; a change to either must be matched in the other.
  Lighthouse(pen, 300, 200, kPi * 0.5 * t - kPi * 0.25, 1.0);
  return true;
}

// Rows of swell rolling in at dusk, each with foam on its crest.
bool DrawWaves(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Bands(0, 0, 640, 480, 0xFF2A3A70, 0xFFE0A080);
  static const uint32_t kLayers[6] = {0xFF3A5A8A, 0xFF2E4C7C, 0xFF24406C,
                                      0xFF1A345C, 0xFF12284C, 0xFF0A1C3C};
  // Far rows come first, so each nearer one covers the lower edge of the row behind.
  for (int layer = 0; layer < 6; ++layer) {
    const double base = 230 + layer * 42, height = 8 + layer * 4;
    for (int x = 0; x < 640; x += 8) {
      // Adding t to the phase moves the crests left, and nearer rows move faster: about 67 units a
      // second at layer 0 and 164 at layer 5.
      const double y = base + std::sin(x * 0.018 + t * (1.2 + layer * 0.35) + layer) * height;
      // The next row covers all below this one's trough.
      pen.Rect(x, y, 8, layer == 5 ? 480 - y : 2 * height + 60, kLayers[layer]);
      pen.Circle(x + 4, y, 3 + layer * 0.6, WithAlpha(0xFFFFFF, 0.10 + layer * 0.03));
    }
  }
  return true;
}

bool DrawShootingStars(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Bands(0, 0, 640, 480, 0xFF04040E, 0xFF18183A);
  Stars(pen, t, 0.8, 90, 470);
  for (int k = 0; k < kShootingStarCount; ++k) {
    const double age = t - ShootingStarStart(k);
    if (age < 0 || age > kShootingStarLife) continue;
    const double x0 = 180 + (k * 137) % 420, y0 = 30 + (k * 61) % 140;
    // The star falls to the left. Its tail below steps 9.3 right and 4 up, nearly the same slope
    // as 420 to 180, so it lies along the path already flown.
    const double x = x0 - age * 420, y = y0 + age * 180;
    const double fade = 1.0 - age / kShootingStarLife;
    for (int i = 0; i < 16; ++i) {
      pen.Circle(x + i * 9.3, y - i * 4.0, 2.6 - i * 0.13,
                 WithAlpha(0xFFFFE8, fade * (1 - i / 16.0)));
    }
  }
  return true;
}

// Bursts over the festival's lanterns, each a ring of sparks that spreads,
// falls and fades.
bool DrawFireworks(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Bands(0, 0, 640, 480, 0xFF050614, 0xFF1C1430);
  static const uint32_t kColours[5] = {0xFFD060, 0xFF6080, 0x80E0FF, 0xA0FF90, 0xFFFFFF};
  for (int b = 0; b < kFireworkCount; ++b) {
    const double age = t - FireworkStart(b);
    if (age < 0 || age > 1.6) continue;
    // FireworksSound pans each bang with the same remainder, (b * 173) % 400, so sound and picture
    // agree on the side; change both together.
    const double cx = 120 + (b * 173) % 400, cy = 110 + (b * 71) % 120;
    // The ring bursts out fast and then slows, while the fall grows with the square of the age: at
    // 0.5 s the sparks are about 120 units out and 10 down.
    const double spread = 150 * (1 - std::exp(-3.2 * age)), fall = 40 * age * age;
    const double fade = 1.0 - age / 1.6;
    for (int i = 0; i < 28; ++i) {
      // Adding b turns each ring by a different angle, so the bursts don't look alike.
      const double a = 2 * kPi * i / 28 + b;
      pen.Circle(cx + std::cos(a) * spread, cy + std::sin(a) * spread + fall, 2.8 * fade + 0.8,
                 WithAlpha(kColours[b % 5], fade));
    }
    if (age < 0.15) pen.Circle(cx, cy, 30 * (1 - age / 0.15), WithAlpha(0xFFFFFF, 0.5));
  }
  // Painted after the bursts, because late sparks can fall this low and must pass behind the
  // ground and lanterns.
  pen.Rect(0, 420, 640, 60, 0xFF0A0812);
  pen.Rect(0, 396, 640, 2, 0xFF302028);
  for (int k = 0; k < 12; ++k) {
    pen.Round(18 + k * 52, 398, 22, 28, 9, 0xFFE0602C);
    pen.Circle(29 + k * 52, 412, 16, WithAlpha(0xFFA040, 0.18));
  }
  return true;
}

bool DrawSunrise(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame), day = Smooth(0, 4, t);
  // At the start the disc's top is at 340, hidden by the sea drawn later from 330 down; it begins
  // to show after about 0.2 s and is clear of the horizon by 1.9 s.
  const double horizon = 330, sunY = 380 - t * 48;
  pen.Bands(0, 0, 640, horizon, MixColor(0xFF14183A, 0xFF6A9AD8, day),
            MixColor(0xFF6A4060, 0xFFF8D0A0, day));
  // Reaches zero when `day` is two thirds, so the stars are gone before full daylight.
  Stars(pen, t, 1.0 - day * 1.5, 50, 250);
  for (int ring = 3; ring >= 1; --ring)
    pen.Circle(320, sunY, 40 + ring * 22, WithAlpha(0xFFE0A0, 0.08 + 0.05 * day));
  pen.Circle(320, sunY, 40, 0xFFFFE8C0);
  Sea(pen, horizon, MixColor(0xFF1A2040, 0xFF4A70A8, day), MixColor(0xFF080A18, 0xFF1C3058, day));
  for (int k = 0; k < 12; ++k) {
    const double w = 90 - k * 6 + std::sin(t * 3 + k) * 8;
    pen.Rect(320 - w / 2, horizon + 5 + k * 12, w, 3, WithAlpha(0xFFE0A0, 0.7 * day + 0.1));
  }
  WaveStrokes(pen, t, horizon, 0xFFFFFF, 0.3);
  return true;
}

// Lanterns on a rope swaying in the evening wind.
bool DrawLanterns(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Bands(0, 0, 640, 480, 0xFF1A1030, 0xFF603050);
  pen.Rect(0, 118, 640, 3, 0xFF806050);
  for (int k = 0; k < kLanternCount; ++k) {
    const double x = 64 + k * 128, swing = 0.3 * std::sin(t * 2.0 + k * 1.3);
    // A pendulum 90 units long hung from (x, 120). At the widest swing of 0.3 radians the lantern
    // is about 27 units to the side.
    const double cx = x + std::sin(swing) * 90, cy = 120 + std::cos(swing) * 90;
    // Rect draws only upright boxes, so the slanted cord is a chain of short dashes, each 5 high
    // and at most 5 apart.
    for (int i = 1; i < 18; ++i) {
      pen.Rect(x + (cx - x) * i / 18.0 - 1, 120 + (cy - 120) * i / 18.0, 3, 5, 0xFF806050);
    }
    const double glow = 0.5 + 0.5 * std::sin(t * 5 + k);
    pen.Circle(cx, cy + 34, 58, WithAlpha(0xFFA040, 0.10 + 0.06 * glow));
    pen.Round(cx - 26, cy, 52, 68, 24, Paint::Vertical(0xFFF07838, 0xFFC0401C));
    pen.Rect(cx - 16, cy - 4, 32, 6, 0xFF302020);
    pen.Rect(cx - 16, cy + 66, 32, 6, 0xFF302020);
    for (int r = 1; r < 4; ++r) pen.Rect(cx - 24, cy + r * 17, 48, 1, 0x60802010);
  }
  return true;
}

bool DrawBubbles(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Bands(0, 0, 640, 480, 0xFF1A6A9A, 0xFF04182C);
  for (int k = 0; k < 6; ++k) {
    // Shafts of light wrap from x = 700 to -60; being 26 wide, they are outside the picture at
    // both ends and the jump isn't seen.
    const double x = std::fmod(k * 130 + t * 12, 760) - 60;
    pen.Rect(x, 0, 26, 480, WithAlpha(0xA0E0FF, 0.05));
  }
  for (int k = 0; k < kBubbleCount; ++k) {
    const double age = t - BubbleStart(k);
    // A bubble with a negative start time is already on its way up in frame 0.
    if (age < 0) continue;
    const double r = 8 + (k * 7) % 18;
    // Bigger bubbles rise faster, from 142 units a second at radius 8 to 210 at radius 25.
    const double y = 500 - age * (110 + r * 4);
    const double x = 40 + (k * 89) % 560 + std::sin(age * 4 + k) * 12;
    if (y < -40) continue;
    pen.Ring(x, y, r, 2, WithAlpha(0xE0F8FF, 0.8));
    pen.Circle(x - r * 0.35, y - r * 0.35, r * 0.25, WithAlpha(0xFFFFFF, 0.7));
  }
  return true;
}

// Rings of coloured beads turning against each other.
bool DrawKaleidoscope(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  const double t = Seconds(frame);
  pen.Rect(0, 0, 640, 480, 0xFF08060E);
  static const uint32_t kColours[6] = {0xFF5060, 0xFFB040, 0xF0F060, 0x60E090, 0x60A0FF, 0xC070F0};
  for (int ring = 0; ring < 3; ++ring) {
    // The outer ring reaches at most 200 units, plus 22 for a bead, which stays inside the half
    // height of 240.
    const double radius = 60 + ring * 65 + 10 * std::sin(t * 2 + ring);
    const double turn = (ring % 2 == 0 ? 1 : -1) * t * (0.6 + ring * 0.2);
    const int beads = 6 + ring * 3;
    for (int i = 0; i < beads; ++i) {
      const double a = 2 * kPi * i / beads + turn;
      // Integer division moves every bead on to the next colour each 12 frames. The frame number
      // must not be negative, or the index could be too.
      const int colour = (i + ring + frame / 12) % 6;
      pen.Circle(320 + std::cos(a) * radius, 240 + std::sin(a) * radius, 14 + ring * 4,
                 0xFF000000u | kColours[colour]);
    }
  }
  pen.Circle(320, 240, 18 + 6 * std::sin(t * 4), 0xFFFFF0E0);
  return true;
}

bool DrawTestPattern(Canvas& c, Fonts&, int frame, std::string*) {
  const Pen pen(c);
  for (int k = 0; k < 8; ++k) pen.Rect(k * 80, 0, 80, kTestPatternBarsBottom, kTestPatternBars[k]);
  pen.Rect(0, kTestPatternBarsBottom, 640, kTestPatternCodeTop - kTestPatternBarsBottom,
           0xFF303030);
  char digits[8];
  // Only the last four digits are shown, so frame 12345 reads 2345. A negative number would put a
  // minus sign where the loop below expects a digit.
  std::snprintf(digits, sizeof digits, "%04d", frame % 10000);
  for (int k = 0; k < 4; ++k) Digit(pen, 232 + k * 48, 332, 56, digits[k] - '0', 0xFFFFFFFF);
  const double cell = 640.0 / kTestPatternBits;
  for (int bit = 0; bit < kTestPatternBits; ++bit) {
    // The frame number in binary, highest bit at the left and white for one: frame 5 lights the
    // last cell and the third from last. Higher bits than the cells can hold are dropped.
    const bool one = (frame >> (kTestPatternBits - 1 - bit)) & 1;
    pen.Rect(bit * cell, kTestPatternCodeTop, cell, 480 - kTestPatternCodeTop,
             one ? 0xFFFFFFFF : 0xFF000000);
  }
  return true;
}

}  // namespace demomovies
