/*
 * Synthesises the speaking voices as short mono clips and writes one Ogg Vorbis file per table
 * entry. For each entry, a string of vowel numbers and a base pitch are turned into samples by
 * additive synthesis, scaled to a common peak and passed straight to the encoder. Nothing random
 * enters the mix, so a clip depends only on its table row and the constants here.
 */
#include "DemoVoices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "DemoSounds.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Formant pairs of the five vowels a, i, u, e, o (Hz).
constexpr double kFormants[5][2] = {{800, 1200}, {300, 2300}, {350, 1300}, {500, 1900}, {500, 900}};

// A voice speaks a row of syllables: each a vowel at a pitch that glides a
// little, built from harmonics weighted by the vowel's two formants.
struct Voice {
  // Becomes the file name, without folder or extension.
  const char* name;
  double pitch;             // Hz
  // Each value indexes kFormants unchecked, so it must stay within 0..4.
  std::vector<int> vowels;  // 0..4
};

std::vector<int16_t> Speak(const Voice& v) {
  const double syllable = 0.16;
  // The extra 0.15 s holds the last syllable's overrun and a short silence: three vowels give 0.63
  // s.
  const size_t total = static_cast<size_t>((v.vowels.size() * syllable + 0.15) * kRate);
  std::vector<double> mix(total, 0.0);
  for (size_t s = 0; s < v.vowels.size(); ++s) {
    const double* f = kFormants[v.vowels[s]];
    const size_t start = static_cast<size_t>(s * syllable * kRate);
    // Each syllable lasts 1.1 slots, so it fades out under the start of the next: 3880 samples
    // against a step of 3528.
    const size_t length = static_cast<size_t>(syllable * 1.1 * kRate);
    const double pitch = v.pitch * (1.0 + 0.06 * std::sin(static_cast<double>(s) * 1.7));
    double phase = 0.0;
    for (size_t i = 0; i < length && start + i < total; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(length);
      const double env = std::sin(kPi * t) * (0.8 + 0.2 * std::cos(6.0 * t));
      // Phase is summed step by step because the pitch falls by up to 5% within the syllable;
      // multiplying time by the current pitch would bend the glide.
      phase += 2.0 * kPi * pitch * (1.0 - 0.05 * t) / kRate;
      double sample = 0.0;
      for (int h = 1; h * pitch < 4000.0; ++h) {
        const double hz = h * pitch;
        const double w = std::exp(-std::pow((hz - f[0]) / 180.0, 2)) +
                         0.6 * std::exp(-std::pow((hz - f[1]) / 250.0, 2)) + 0.05 / h;
        sample += w * std::sin(h * phase);
      }
      mix[start + i] += env * sample;
    }
  }
  // A nonzero floor keeps the division below defined when the mix is all silence.
  double peak = 1e-9;
  for (double m : mix) peak = std::max(peak, std::fabs(m));
  std::vector<int16_t> out(total);
  for (size_t i = 0; i < total; ++i) out[i] = static_cast<int16_t>(mix[i] / peak * 0.6 * 32767.0);
  return out;
}

}  // namespace

bool WriteDemoVoices(const std::string& gameDir, std::string* error) {
  const Voice voices[] = {
      {"minato_01", 260.0, {2, 0, 4, 1, 3, 0}},
      {"minato_02", 270.0, {0, 3, 1, 4, 2}},
      {"minato_03", 250.0, {1, 0, 3, 2, 4, 0, 1}},
      {"kai_01", 130.0, {4, 0, 2, 3}},
      {"kai_02", 125.0, {3, 1, 0, 4, 2}},
      {"kai_03", 128.0, {0, 4, 1, 3, 0}},
      {"minato_04", 265.0, {3, 4, 0, 2, 1, 0}},
      {"minato_05", 255.0, {4, 1, 3, 0}},
      // The special scenario's: Minato and Kai again, and Rin, higher and
      // quicker to rise.
      {"minato_06", 262.0, {1, 3, 0, 4, 2}},
      {"minato_07", 258.0, {3, 0, 2, 1, 4, 0}},
      {"minato_08", 268.0, {4, 3, 1}},
      {"kai_04", 122.0, {0, 2, 4, 1}},
      {"kai_05", 132.0, {3, 4, 2, 0, 1}},
      {"rin_01", 320.0, {1, 0, 3, 4, 2, 0, 1}},
      {"rin_02", 330.0, {0, 1, 4, 3, 2, 1}},
      {"rin_03", 310.0, {2, 4, 1}},
      {"rin_04", 325.0, {1, 3, 4, 0}},
      {"rin_05", 315.0, {4, 0, 1, 3, 2}},
  };
  // The first failure stops the run; clips already written stay on disk.
  for (const Voice& v : voices) {
    const std::string path = gameDir + "/SOUND/VOICE/" + v.name + ".ogg";
    if (!WriteOggVorbisFile(path, Speak(v), 1, kRate, 0.2f, error)) return false;
  }
  return true;
}
