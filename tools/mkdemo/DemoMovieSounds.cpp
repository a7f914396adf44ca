// The sounds of the demo's movies, synthesised: pads, bells and plucks, the
// sea as filtered noise, and the test pattern's tone and beeps.
#include <algorithm>
#include <cmath>
#include <functional>

#include "DemoMovieParts.h"
#include "DemoMovieTimes.h"
#include "DemoMovies.h"
#include "DemoSounds.h"

namespace demomovies {
namespace {

// Builds each soundtrack by adding voices to a Stereo mix of the movie's length and turning that
// into 16-bit samples at the end. A voice is a function of the seconds since its own start, which
// Stereo::Add calls once per sample in order. Surf and Crackle rely on that order, since they
// carry noise state from one call to the next. Mixing in floating point and scaling last lets
// voices overlap without clipping on the way.
constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = kDemoMovieSampleRate;

struct Stereo {
  explicit Stereo(double seconds)
      : frames(static_cast<size_t>(seconds * kRate)), l(frames), r(frames) {}

  // Adds voice(t) from `start` for `length` seconds, panned -1 (left) .. 1.
  void Add(double start, double length, double pan, double gain,
           const std::function<double(double)>& voice) {
    // Equal-power panning: the squares of the two gains sum to the square of `gain`, so loudness
    // holds as a voice moves. In the centre each side gets about 0.707 of it. `pan` must stay
    // within -1 to 1, or a square root goes negative.
    const double gl = gain * std::sqrt((1.0 - pan) / 2.0), gr = gain * std::sqrt((1.0 + pan) / 2.0);
    // A negative start moves the whole voice to 0; it does not cut off its beginning.
    const size_t first = static_cast<size_t>(std::max(0.0, start) * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    // A voice that runs past the end of the track is cut there, so callers may start notes close
    // to the end.
    for (size_t i = 0; i < count && first + i < frames; ++i) {
      const double v = voice(static_cast<double>(i) / kRate);
      l[first + i] += static_cast<float>(v * gl);
      r[first + i] += static_cast<float>(v * gr);
    }
  }

  // Interleaved 16-bit samples, scaled so the loudest is `peak` of full
  // scale; with `normalise` off, 1.0 is full scale.
  std::vector<int16_t> Samples(double peak, bool normalise = true) const {
    // Not zero, so that a silent track doesn't divide by zero when scaled.
    double top = 1e-9;
    for (size_t i = 0; i < frames; ++i)
      top = std::max({top, std::fabs(double{l[i]}), std::fabs(double{r[i]})});
    const double scale = 32767.0 * (normalise ? peak / top : 1.0);
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      out[2 * i] = static_cast<int16_t>(std::clamp(std::lrint(l[i] * scale), -32768L, 32767L));
      out[2 * i + 1] = static_cast<int16_t>(std::clamp(std::lrint(r[i] * scale), -32768L, 32767L));
    }
    return out;
  }

  // Must stay declared before l and r, whose sizes the constructor takes from it.
  size_t frames;
  std::vector<float> l, r;
};

// Note 69 is 440 Hz and every 12 notes double it: 57 gives 220, 81 gives 880.
double Hz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::function<double(double)> Pad(double hz, double length) {
  return [=](double t) {
    // Fades in over 0.6 s and out over the last 0.8 s before `length`. Pass the same length to
    // Add, or the fade-out is cut short or followed by silence.
    const double e = std::min({1.0, t / 0.6, std::max(0.0, (length - t) / 0.8)});
    // The second sine is 0.4% sharp, so the two beat slowly against each other: about 0.9 times a
    // second at 220 Hz.
    return e * (std::sin(2 * kPi * hz * t) + 0.5 * std::sin(2 * kPi * hz * 1.004 * t + 1) +
                0.2 * std::sin(4 * kPi * hz * t));
  };
}

std::function<double(double)> Bell(double hz, double decay) {
  return [=](double t) {
    // The overtone at 2.76 times the pitch is not a harmonic, which gives the metallic strike; it
    // dies away sooner than the main tone. The 2.5 ms ramp avoids a click.
    return std::min(1.0, t * 400) *
           (std::sin(2 * kPi * hz * t) * std::exp(-t / decay) +
            0.3 * std::sin(2 * kPi * hz * 2.76 * t) * std::exp(-t / (decay * 0.4)));
  };
}

std::function<double(double)> Pluck(double hz, double decay) {
  return [=](double t) {
    double v = 0;
    // Harmonic k starts at 1/k of the strength and fades k times as fast, so the note is bright at
    // first and then mellows.
    for (int k = 1; k <= 5; ++k) v += std::sin(2 * kPi * hz * k * t) * std::exp(-t * k / decay) / k;
    return std::min(1.0, t * 600) * v;
  };
}

// Noise through a one-pole low-pass, swelling with `swell(t)` (0..1).
std::function<double(double)> Surf(uint32_t seed, double cutoff,
                                   std::function<double(double)> swell) {
  // The noise and the filter's last output live in the returned function, so use a fresh one for
  // each Add.
  DemoNoise noise{seed};
  double y = 0;
  const double a = 1.0 - std::exp(-2 * kPi * cutoff / kRate);
  return [=](double t) mutable {
    y += a * (noise.Next() - y);
    return y * swell(t);
  };
}

// A pitch that slides from `from` to `to` Hz over the note.
std::function<double(double)> Glide(double from, double to, double length) {
  return [=](double t) {
    const double f = from + (to - from) * std::min(1.0, t / length);
    const double phase = 2 * kPi * (from * t + (f - from) * t / 2);
    return std::sin(phase) * std::exp(-t * 5) * std::min(1.0, t * 300);
  };
}

std::function<double(double)> Thump() {
  return [](double t) {
    // The phase is the integral of 50 + 60 * exp(-20t) Hz, so the pitch drops from 110 Hz towards
    // 50.
    return std::sin(2 * kPi * (50 * t + 60.0 / 20 * (1 - std::exp(-t * 20)))) * std::exp(-t * 6);
  };
}

std::function<double(double)> Crackle(uint32_t seed) {
  DemoNoise noise{seed};
  return [=](double t) mutable {
    const double v = noise.Next();
    // Only the rare noise samples near the extremes pass, which leaves separate pops instead of a
    // hiss.
    return (std::fabs(v) > 0.985 ? v : 0.0) * std::exp(-t * 1.5);
  };
}

}  // namespace

std::vector<int16_t> OpeningSound(double seconds) {
  Stereo s(seconds);
  static const int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 55, 64}, {55, 59, 62}};
  // Each pad lasts 4.2 s but the next begins after 3.75 s, so the chords overlap as they change.
  for (int bar = 0; bar * 3.75 < seconds; ++bar) {
    for (int n = 0; n < 3; ++n)
      s.Add(bar * 3.75, 4.2, n - 1.0, 0.12, Pad(Hz(kChords[bar % 4][n]), 4.2));
  }
  s.Add(0, seconds, -0.3, 0.5,
        Surf(7, 500, [](double t) { return 0.5 + 0.4 * std::sin(2 * kPi * t / 5.0); }));
  // The two bells fall where DrawOpening starts fading in the title, at 10 s, and the subtitle, at
  // 11.5 s.
  s.Add(10.0, 4.0, 0.2, 0.35, Bell(Hz(76), 1.2));
  s.Add(11.5, 3.5, -0.2, 0.3, Bell(Hz(81), 1.0));
  return s.Samples(0.7);
}

std::vector<int16_t> LighthouseSound(double seconds) {
  Stereo s(seconds);
  s.Add(0, seconds, -0.4, 0.2, Pad(Hz(45), seconds));
  s.Add(0, seconds, 0.4, 0.15, Pad(Hz(52), seconds));
  s.Add(0.0, 3.0, 0.0, 0.4, Bell(Hz(69), 1.0));
  // Strikes as the beam in DrawLighthouse faces the viewer.
  s.Add(1.5, 2.5, 0.0, 0.5, Bell(Hz(76), 1.2));
  return s.Samples(0.7);
}

std::vector<int16_t> WavesSound(double seconds) {
  Stereo s(seconds);
  // The swells repeat every 1.3 s on the left and 1.5 s on the right, with different seeds, so the
  // two sides drift apart.
  s.Add(0, seconds, -0.5, 0.8,
        Surf(11, 700, [](double t) { return 0.3 + 0.7 * std::pow(std::sin(kPi * t / 1.3), 2); }));
  s.Add(0, seconds, 0.5, 0.8,
        Surf(12, 600, [](double t) { return 0.3 + 0.7 * std::pow(std::sin(kPi * t / 1.5), 2); }));
  s.Add(0, seconds, 0.0, 0.1, Pad(Hz(50), seconds));
  return s.Samples(0.7);
}

std::vector<int16_t> ShootingStarsSound(double seconds) {
  Stereo s(seconds);
  s.Add(0, seconds, 0.0, 0.08, Pad(Hz(62), seconds));
  for (int k = 0; k < kShootingStarCount; ++k)
    s.Add(ShootingStarStart(k), 1.2, 0.6 - 0.2 * (k % 5), 0.3, Bell(Hz(84 + (k * 5) % 12), 0.4));
  return s.Samples(0.7);
}

std::vector<int16_t> FireworksSound(double seconds) {
  Stereo s(seconds);
  for (int k = 0; k < kFireworkCount; ++k) {
    // Follows the burst's x in DrawFireworks: k = 1 is drawn at 293, just left of the centre at
    // 320, and pans to -0.10.
    const double pan = ((k * 173) % 400 - 200) / 260.0;
    s.Add(FireworkStart(k), 1.0, pan, 0.8, Thump());
    s.Add(FireworkStart(k) + 0.05, 1.5, pan, 0.5, Crackle(31 + k));
  }
  return s.Samples(0.75);
}

std::vector<int16_t> SunriseSound(double seconds) {
  Stereo s(seconds);
  static const int kNotes[] = {48, 55, 60, 64, 67, 72};
  for (int k = 0; k < 6; ++k) {
    // Each pad is shortened by its delay so that all end together. The last enters at 2.5 s, so
    // the movie must be longer than that.
    s.Add(k * 0.5, seconds - k * 0.5, k % 2 ? 0.4 : -0.4, 0.1,
          Pad(Hz(kNotes[k]), seconds - k * 0.5));
    s.Add(k * 0.5, 2.0, 0.0, 0.2, Bell(Hz(kNotes[k] + 12), 0.6));
  }
  return s.Samples(0.7);
}

std::vector<int16_t> LanternsSound(double seconds) {
  Stereo s(seconds);
  static const int kTune[] = {69, 72, 74, 76, 74, 72, 69, 67, 69, 72};
  for (int k = 0; k * 0.4 < seconds; ++k)
    s.Add(k * 0.4, 1.2, k % 2 ? 0.3 : -0.3, 0.4, Pluck(Hz(kTune[k % 10]), 0.35));
  s.Add(0, seconds, 0.0, 0.08, Pad(Hz(57), seconds));
  return s.Samples(0.7);
}

std::vector<int16_t> BubblesSound(double seconds) {
  Stereo s(seconds);
  for (int k = 0; k < kBubbleCount; ++k) {
    const double start = BubbleStart(k);
    // Add would move negative starts to 0 and sound those bubbles all at once.
    if (start < 0 || start >= seconds) continue;
    const double hz = 300 + (k * 53) % 400;
    // The pan uses the same (k * 89) % 560 as the bubble's x in DrawBubbles.
    s.Add(start, 0.4, ((k * 89) % 560 - 280) / 300.0, 0.4, Glide(hz, hz * 2.2, 0.15));
  }
  s.Add(0, seconds, 0.0, 0.3, Surf(5, 200, [](double) { return 0.5; }));
  return s.Samples(0.7);
}

std::vector<int16_t> KaleidoscopeSound(double seconds) {
  Stereo s(seconds);
  static const int kArpeggio[] = {60, 64, 67, 72, 76, 72, 67, 64};
  for (int k = 0; k * 0.125 < seconds; ++k) {
    // Sixteen notes, or 2 s, at the written pitch alternate with sixteen raised by 5 semitones.
    const int bar = static_cast<int>(k / 16) % 2;
    s.Add(k * 0.125, 0.6, k % 2 ? 0.5 : -0.5, 0.3, Pluck(Hz(kArpeggio[k % 8] + bar * 5), 0.2));
  }
  return s.Samples(0.7);
}

// Fixed levels, so a test can tell the volume it hears: the tone at a tenth
// of full scale, the beeps at four tenths over it.
std::vector<int16_t> TestPatternSound(double seconds) {
  Stereo s(seconds);
  // The factor of sqrt(2) cancels the 0.707 of centre panning, so each side gets exactly 0.1; the
  // beeps do the same for 0.4.
  s.Add(0, seconds, 0.0, 0.1 * std::sqrt(2.0),
        [](double t) { return std::sin(2 * kPi * 440 * t); });
  for (int k = 0; k < seconds; ++k) {
    s.Add(k, kTestPatternBeepMs / 1000.0, 0.0, 0.4 * std::sqrt(2.0),
          [](double t) { return std::sin(2 * kPi * 1000 * t); });
  }
  // Without normalising, the peak argument is ignored. Tone and beep together reach at most 0.5,
  // so nothing clips.
  return s.Samples(1.0, false);
}

}  // namespace demomovies
