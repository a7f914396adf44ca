#include "DemoCaptureSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DemoSounds.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
// The demo's three stages, each with voices of its own pitch and vowels.
constexpr int kVoiceStages = 3;
constexpr int kVoices = 20;

// One effect: a tone gliding from `fromHz` to `toHz` (an exponential glide)
// with some square-wave edge and some noise, an attack and an exponential
// decay, repeated `repeats` times across its length.
struct Effect {
  const char* name;
  double seconds, fromHz, toHz, square, noise, decay;
  int repeats;
};

std::vector<int16_t> Synthesise(const Effect& e) {
  const size_t frames = static_cast<size_t>(e.seconds * kRate);
  const size_t each = frames / static_cast<size_t>(e.repeats);
  std::vector<double> mix(frames, 0.0);
  DemoNoise noise{2024};
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i % each) / kRate;
    const double span = static_cast<double>(each) / kRate;
    const double hz = e.fromHz * std::pow(e.toHz / e.fromHz, t / span);
    phase += 2 * kPi * hz / kRate;
    const double sine = std::sin(phase);
    const double tone = (1 - e.square) * sine + e.square * (sine >= 0 ? 0.6 : -0.6);
    const double env = std::min(1.0, t * 800) * std::exp(-t / e.decay) *
                       std::min(1.0, (span - t) * 200);  // no click at the end
    mix[i] = env * ((1 - e.noise) * tone + e.noise * noise.Next());
  }
  double peak = 1e-9;
  for (double m : mix) peak = std::max(peak, std::fabs(m));
  std::vector<int16_t> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(mix[i] / peak * 0.6 * 32767);
  return out;
}

constexpr Effect kEffects[] = {
    {"SOUND/kiri.wav", 0.05, 1800, 1500, 0.6, 0.1, 0.02, 1},   // a dry tick per cell cut
    {"SOUND/kakomi.wav", 0.45, 500, 1600, 0.2, 0.0, 0.25, 1},  // a rising sweep
    {"SOUND/butukari.wav", 0.22, 180, 60, 0.3, 0.6, 0.08, 1},  // a thump with a crack
    {"SOUND/01.wav", 0.6, 900, 80, 0.4, 0.7, 0.25, 1},         // bomb: a falling blast
    {"SOUND/02.wav", 0.2, 700, 1000, 0.0, 0.0, 0.1, 1},        // not played
    {"SOUND/03.wav", 0.2, 1000, 700, 0.0, 0.0, 0.1, 1},        // not played
    {"SOUND/04.wav", 1.0, 440, 440, 0.5, 0.0, 0.08, 8},        // stop time: a ticking clock
    {"SOUND/05.wav", 0.35, 300, 2400, 0.5, 0.0, 0.3, 1},       // speed: a fast rise
    {"SOUND/06.wav", 0.3, 200, 400, 0.8, 0.0, 0.15, 1},        // not played
    {"SOUND/07.wav", 0.5, 1200, 1800, 0.0, 0.0, 0.06, 4},      // more time: chimes
    {"SOUND/08.wav", 0.6, 660, 1320, 0.3, 0.0, 0.1, 3},        // a life: three rising notes
    {"SOUND/09.wav", 0.4, 2000, 2600, 0.0, 0.0, 0.12, 2},      // a piece: a double bell
    {"SOUND/10.wav", 0.4, 400, 1200, 0.6, 0.0, 0.2, 1},        // power: a buzzy rise
    {"SOUND/11.wav", 0.8, 120, 900, 0.7, 0.1, 0.6, 1},         // the boss charges
    {"SOUND/12.wav", 0.5, 1500, 300, 0.5, 0.2, 0.3, 1},        // the boss hurt: a falling wail
    {"SOUND/13.wav", 1.2, 300, 40, 0.2, 0.8, 0.5, 1},          // a big explosion
    {"SOUND/14.wav", 1.0, 600, 50, 0.3, 0.7, 0.4, 1},          // the boss goes down
    {"SOUND/15.wav", 0.5, 800, 100, 0.6, 0.3, 0.2, 1},         // the marker is hit
    {"SOUND/16.wav", 0.2, 500, 500, 0.0, 0.0, 0.1, 1},         // not played
};

// Formant pairs of the vowels a, i, u, e, o (Hz).
constexpr double kFormants[5][2] = {{800, 1200}, {300, 2300}, {350, 1300}, {500, 1900}, {500, 900}};

// A voice blip: two to four quick syllables at a pitch of its own, each a
// vowel made of harmonics weighted by the vowel's formants.
std::vector<int16_t> Blip(int stage, int voice) {
  const int syllables = 2 + (voice * 7 + stage) % 3;
  const double syllable = 0.11;
  const double pitch = 180 + 12 * ((voice * 5 + stage * 3) % 9);
  const size_t total = static_cast<size_t>((syllables * syllable + 0.05) * kRate);
  std::vector<double> mix(total, 0.0);
  for (int s = 0; s < syllables; ++s) {
    const double* f = kFormants[(voice * 3 + s * 2 + stage) % 5];
    const size_t start = static_cast<size_t>(s * syllable * kRate);
    const size_t length = static_cast<size_t>(syllable * kRate);
    const double hz = pitch * (1 + 0.08 * ((s % 2) ? 1 : -1));
    double phase = 0;
    for (size_t i = 0; i < length && start + i < total; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(length);
      phase += 2 * kPi * hz * (1 - 0.06 * t) / kRate;
      double sample = 0;
      for (int h = 1; h * hz < 3500; ++h) {
        const double at = h * hz;
        const double w = std::exp(-std::pow((at - f[0]) / 180, 2)) +
                         0.6 * std::exp(-std::pow((at - f[1]) / 250, 2)) + 0.05 / h;
        sample += w * std::sin(h * phase);
      }
      mix[start + i] += std::sin(kPi * t) * sample;
    }
  }
  double peak = 1e-9;
  for (double m : mix) peak = std::max(peak, std::fabs(m));
  std::vector<int16_t> out(total);
  for (size_t i = 0; i < total; ++i) out[i] = static_cast<int16_t>(mix[i] / peak * 0.6 * 32767);
  return out;
}

}  // namespace

std::vector<SoundFileBytes> CaptureEffectFiles() {
  std::vector<SoundFileBytes> files;
  for (const Effect& e : kEffects)
    files.push_back({e.name, EncodeWav(Synthesise(e), 1, kRate, 16)});
  return files;
}

std::vector<SoundFileBytes> CaptureVoiceEntries() {
  std::vector<SoundFileBytes> entries;
  for (int stage = 1; stage <= kVoiceStages; ++stage) {
    for (int k = 0; k < kVoices; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "STAGEDATA\\VOICE\\STAGE%d\\v%02d.wav", stage, k);
      entries.push_back({name, EncodeWav(Blip(stage, k), 1, kRate, 16)});
    }
  }
  return entries;
}
