/*
 * Builds sound effects and looping music from formulas and writes them as WAV and Ogg Vorbis
 * files. An instrument is a function of the time since its note began; a track calls it sample by
 * sample and mixes it into two float channels, may add an echo to the finished mix, and at last
 * scales everything to 16-bit integers. Effects are made at 44100 Hz, brought to their file's rate
 * and written one after another; the music pieces then run on a thread each. Music notes that run
 * past the end are folded back to the start, so the pieces can loop.
 */
#include "DemoSounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;
// Music: plenty for these instruments, and quicker to encode.
constexpr int kMusicRate = 32000;

// ---- a tiny synthesiser ----

// A stereo track of float samples, -1..1.
struct Track {
  // The initialisers run in the order the members are declared: frames needs rate, and l and r
  // need frames. A fraction of a frame is dropped, so 32 beats at 84 a minute and 32000 Hz give
  // 731428 frames, not 731428.57.
  explicit Track(double seconds, int sampleRate = kRate)
      : rate(sampleRate), frames(static_cast<size_t>(seconds * rate)), l(frames), r(frames) {}
  int rate;
  size_t frames;
  std::vector<float> l, r;

  // Adds `voice(t)` from `start` for `length` seconds, panned (-1 left .. 1
  // right). With `wrap`, what runs past the end comes in again at the start,
  // so a looping piece has no seam.
  void Add(double start, double length, double pan, double gain,
           const std::function<double(double)>& voice, bool wrap = false) {
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    // Equal-power panning: the squares of the two gains add up to gain squared, so a sound keeps
    // its loudness wherever it sits. At pan 0 both sides get 0.707 of the gain, at -1 the left
    // gets all of it. A pan outside -1..1 would take the root of a negative number.
    const float gl = static_cast<float>(gain * std::sqrt((1.0 - pan) / 2.0));
    const float gr = static_cast<float>(gain * std::sqrt((1.0 + pan) / 2.0));
    for (size_t i = 0; i < count; ++i) {
      size_t at = first + i;
      if (at >= frames) {
        // Without wrap the rest of the sound is cut off at the end of the track.
        if (!wrap) break;
        // The remainder, not a single subtraction, lets a sound longer than the whole track go
        // round more than once.
        at %= frames;
      }
      // The voice is called once per sample with rising time. The noise instruments depend on
      // this, since they carry state from one call to the next.
      const float v = static_cast<float>(voice(static_cast<double>(i) / rate));
      // Sums may go beyond 1 here; Samples brings the loudest one back into range.
      l[at] += v * gl;
      r[at] += v * gr;
    }
  }

  // A soft echo across the channels, `delay` seconds, `feedback` per repeat.
  // It runs twice round the piece so the echoes of its end reach its start.
  void Echo(double delay, float feedback) {
    // The remainder keeps the delay shorter than the track, which must have at least one frame.
    const size_t d = static_cast<size_t>(delay * rate) % frames;
    std::vector<float> yl(l), yr(r);
    for (int pass = 0; pass < 2; ++pass) {
      // In the first pass the frames before d have no echo yet and stay dry. The second pass
      // starts at 0 and reads the echoes the first one left at the end. Each value is computed
      // afresh from the dry l and r, so going round twice does not double the sound itself.
      for (size_t i = pass == 0 ? d : 0; i < frames; ++i) {
        // Adding frames first keeps the unsigned index from going below zero: with 1000 frames and
        // d = 300, frame 100 reads from frame 800.
        const size_t from = (i + frames - d) % frames;
        // Each side takes its echo from the other one, so repeats swap sides.
        yl[i] = l[i] + feedback * yr[from];
        yr[i] = r[i] + feedback * yl[from];
      }
    }
    l.swap(yl);
    r.swap(yr);
  }

  // The piece played `times` over, as one longer piece (what wrapped past
  // the end of one pass runs into the next).
  Track Repeated(int times) const {
    // Starts empty, because the copies are appended; frames is set by hand to match the length l
    // and r will have.
    Track out(0, rate);
    out.frames = frames * static_cast<size_t>(times);
    for (int k = 0; k < times; ++k) {
      out.l.insert(out.l.end(), l.begin(), l.end());
      out.r.insert(out.r.end(), r.begin(), r.end());
    }
    return out;
  }

  std::vector<int16_t> Samples(int channels, double peak) const {
    // The tiny start value keeps a silent track from dividing by zero.
    float top = 1e-6f;
    for (size_t i = 0; i < frames; ++i) top = std::max({top, std::fabs(l[i]), std::fabs(r[i])});
    // One scale for both channels keeps the balance between left and right. With a peak of 0.7 the
    // loudest sample becomes about 22937, whatever the gains added up to, so gains within a track
    // matter only relative to each other.
    const double scale = peak * 32767.0 / top;
    std::vector<int16_t> out;
    out.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
      if (channels == 1) {
        // Mono is the mean of the two sides, so a centred sound still reaches the peak while one
        // panned to a side comes out quieter.
        out.push_back(static_cast<int16_t>(std::lrint((l[i] + r[i]) * 0.5 * scale)));
      } else {
        out.push_back(static_cast<int16_t>(std::lrint(l[i] * scale)));
        out.push_back(static_cast<int16_t>(std::lrint(r[i] * scale)));
      }
    }
    return out;
  }
};

// Note 69 is 440 Hz and twelve notes make an octave: 81 gives 880 Hz and 57 gives 220 Hz.
double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Attack and release in seconds around a held note of `length` seconds.
double Envelope(double t, double length, double attack, double release) {
  if (t < attack) return t / attack;
  // Falls in a straight line to 0 at `length`: with a release of 0.6, the level 0.3 seconds before
  // the end is 0.5. The max holds it at 0 afterwards.
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1.0;
}

// Instruments: functions of the time since the note began.
std::function<double(double)> Bell(double hz, double decay) {
  return [=](double t) {
    // Full level after 1/400 second: a short ramp instead of a jump that would click.
    const double a = std::min(1.0, t * 400.0);
    // The overtones are not whole multiples of the pitch, which gives the metallic ring, and they
    // die away sooner: a decay of 0.6 leaves them 0.27 and 0.15. Nothing here ends the note, so
    // the length given to Add must leave time for it to fade.
    return a * (std::sin(2 * kPi * hz * t) * std::exp(-t / decay) +
                0.35 * std::sin(2 * kPi * hz * 2.76 * t) * std::exp(-t / (decay * 0.45)) +
                0.15 * std::sin(2 * kPi * hz * 5.40 * t) * std::exp(-t / (decay * 0.25)));
  };
}

std::function<double(double)> Pad(double hz, double length) {
  return [=](double t) {
    // `length` should be the one given to Add too, or the fade-out is cut short or leaves silence
    // behind it.
    const double e = Envelope(t, length, 0.35, 0.6);
    // The second sine is slightly sharp and drifts against the first, a slow swell: at 440 Hz it
    // beats 1.32 times a second.
    return e * (std::sin(2 * kPi * hz * t) + 0.6 * std::sin(2 * kPi * hz * 1.003 * t + 1.0) +
                0.25 * std::sin(2 * kPi * hz * 2.0 * t));
  };
}

std::function<double(double)> Pluck(double hz, double decay) {
  return [=](double t) {
    const double a = std::min(1.0, t * 600.0);
    double v = 0;
    // Harmonic k starts at 1/k of the level and fades k times as fast, so the tone is bright when
    // struck and dull as it dies. With a decay of 0.12 the sixth harmonic has a time constant of
    // 0.02 seconds.
    for (int k = 1; k <= 6; ++k) v += std::sin(2 * kPi * hz * k * t) * std::exp(-t * k / decay) / k;
    return a * v;
  };
}

std::function<double(double)> Lead(double hz, double length) {
  return [=](double t) {
    const double e = Envelope(t, length, 0.03, 0.12);
    // The vibrato takes half a second to come in, so short notes stay nearly steady.
    const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 2);
    const double phase = 2 * kPi * hz * vib * t;
    // A soft triangle-like tone: odd harmonics falling fast.
    return e * (std::sin(phase) - std::sin(3 * phase) / 9.0 + std::sin(5 * phase) / 25.0);
  };
}

std::function<double(double)> Bass(double hz, double length) {
  return [=](double t) {
    const double e = Envelope(t, length, 0.01, 0.08) * std::exp(-t * 1.2);
    return e * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t));
  };
}

// Drums: a kick that drops in pitch, a hi-hat of bright noise, a clap, and
// a festival drum that booms lower and longer than the kick.
std::function<double(double)> Kick() {
  return [](double t) {
    // This is the integral of a falling frequency, 48 + 100 * exp(-28t): the pitch starts at 148
    // Hz and sinks to 48 Hz. Multiplying a changing frequency by t instead would give a different
    // sweep.
    const double phase = 2 * kPi * (48 * t + 100.0 / 28 * (1 - std::exp(-t * 28)));
    return std::sin(phase) * std::exp(-t * 9) * std::min(1.0, t * 2000);
  };
}

std::function<double(double)> Hat(uint32_t seed) {
  DemoNoise n{seed};
  double previous = 0;
  // The generator and the last value are copied into the function, and mutable lets them advance
  // there. Each call of Hat thus gives a stroke with its own state that begins at its seed.
  return [n, previous](double t) mutable {
    const double v = n.Next();
    const double bright = v - previous;  // differences keep only the highs
    previous = v;
    return bright * 0.5 * std::exp(-t * 70);
  };
}

std::function<double(double)> Clap(uint32_t seed) {
  DemoNoise n{seed};
  return [n](double t) mutable {
    return n.Next() * std::exp(-t * 22) * 0.6 +
           std::sin(2 * kPi * 190 * t) * std::exp(-t * 30) * 0.4;
  };
}

std::function<double(double)> Taiko(uint32_t seed) {
  DemoNoise n{seed};
  return [n](double t) mutable {
    // The same kind of sweep as in Kick, from 132 Hz down to 62 Hz at half the speed; the noise
    // added below is gone early and only marks the stroke.
    const double phase = 2 * kPi * (62 * t + 70.0 / 14 * (1 - std::exp(-t * 14)));
    return std::sin(phase) * std::exp(-t * 5) + n.Next() * std::exp(-t * 60) * 0.3;
  };
}

// ---- pieces of music ----

struct Piece {
  double beat;  // seconds per beat
  Track track;
};

// One chord per bar of four beats: root notes of the pad and the bass, and
// the arpeggio's notes.
struct Bar {
  // The arpeggios and the lute index notes 0 to 2, so a chord needs at least three.
  std::vector<int> chord;  // MIDI notes
  int bass;
};

void PadAndBass(Track& t, double beat, const std::vector<Bar>& bars, double padGain,
                double bassGain) {
  for (size_t b = 0; b < bars.size(); ++b) {
    const double start = static_cast<double>(b) * 4 * beat;
    // Each chord sounds half a second into the next bar, so its fade overlaps the rise of the
    // following one; the last chord wraps round under the first.
    for (int n : bars[b].chord)
      t.Add(start, 4 * beat + 0.5, 0.0, padGain, Pad(MidiHz(n), 4 * beat + 0.5), true);
    // Two bass notes to a bar, on beats one and three, each two beats long.
    for (int k = 0; k < 2; ++k) {
      t.Add(start + k * 2 * beat, 2 * beat, 0.0, bassGain, Bass(MidiHz(bars[b].bass), 2 * beat),
            true);
    }
  }
}

// (beat, length in beats, MIDI note); note 0 is a rest.
struct Note {
  double at;
  double length;
  int midi;
};

void Melody(Track& t, double beat, const std::vector<Note>& notes, double pan, double gain,
            bool bells) {
  for (const Note& n : notes) {
    // Skipped, because note 0 would otherwise sound as a very low tone of about 8 Hz.
    if (n.midi == 0) continue;
    const double len = n.length * beat;
    if (bells) {
      // A bell has no release of its own, so it gets 1.5 seconds more to ring out; by then
      // exp(-1.5 / 0.6) has brought it to 0.08 or less.
      t.Add(n.at * beat, len + 1.5, pan, gain, Bell(MidiHz(n.midi), 0.6), true);
    } else {
      t.Add(n.at * beat, len, pan, gain, Lead(MidiHz(n.midi), len), true);
    }
  }
}

// Gentle and bright, C major: the title screen.
std::vector<int16_t> TitleMusic() {
  const double beat = 60.0 / 84.0;
  const std::vector<Bar> bars = {{{60, 64, 67}, 36}, {{57, 60, 64}, 33}, {{53, 57, 60}, 29},
                                 {{55, 59, 62}, 31}, {{60, 64, 67}, 36}, {{57, 60, 64}, 33},
                                 {{53, 57, 65}, 29}, {{55, 59, 62}, 31}};
  // The length is a whole number of bars, so the wrapped notes land on the beat when the piece
  // loops.
  Track t(bars.size() * 4 * beat, kMusicRate);
  PadAndBass(t, beat, bars, 0.06, 0.22);
  // Music-box arpeggio in eighths.
  for (size_t b = 0; b < bars.size(); ++b) {
    const std::vector<int>& c = bars[b].chord;
    // For the chord 60, 64, 67 this plays 72, 76, 79, 76, 84, 79, 76, 79: up and down, with the
    // top note on the third beat.
    const int pattern[8] = {c[0] + 12, c[1] + 12, c[2] + 12, c[1] + 12,
                            c[0] + 24, c[2] + 12, c[1] + 12, c[2] + 12};
    for (int k = 0; k < 8; ++k) {
      // Notes on the beat sound from the left, those between from the right.
      t.Add((static_cast<double>(b) * 4 + k * 0.5) * beat, 1.2, k % 2 ? 0.4 : -0.4, 0.10,
            Bell(MidiHz(pattern[k]), 0.35), true);
    }
  }
  Melody(t, beat, {{0, 1.5, 76},    {1.5, 0.5, 74}, {2, 2, 72},      {4, 1.5, 72}, {5.5, 0.5, 71},
                   {6, 2, 69},      {8, 1, 69},     {9, 1, 72},      {10, 2, 77},  {12, 3, 74},
                   {15, 1, 0},      {16, 1.5, 79},  {17.5, 0.5, 77}, {18, 2, 76},  {20, 1.5, 76},
                   {21.5, 0.5, 74}, {22, 2, 72},    {24, 1, 77},     {25, 1, 76},  {26, 2, 74},
                   {28, 4, 72}},
         0.1, 0.16, false);
  // Echo comes after every note has been added, since it works on the mix as it stands; notes
  // added later would stay dry.
  t.Echo(beat * 0.75, 0.25f);
  return t.Samples(2, 0.7);
}

// Light and lively, G major: everyday scenes.
std::vector<int16_t> DailyMusic() {
  const double beat = 60.0 / 116.0;
  const std::vector<Bar> bars = {{{55, 59, 62}, 43}, {{52, 55, 59}, 40}, {{48, 52, 55}, 36},
                                 {{50, 54, 57}, 38}, {{55, 59, 62}, 43}, {{52, 55, 59}, 40},
                                 {{48, 52, 55}, 36}, {{50, 54, 57}, 38}};
  Track t(bars.size() * 4 * beat, kMusicRate);
  PadAndBass(t, beat, bars, 0.03, 0.3);
  // Plucked off-beat chords.
  for (size_t b = 0; b < bars.size(); ++b) {
    for (int k = 0; k < 4; ++k) {
      for (int n : bars[b].chord) {
        // The half beat puts each pluck between two beats, an octave above the pad's chord.
        t.Add((static_cast<double>(b) * 4 + k + 0.5) * beat, 0.4, 0.3, 0.07,
              Pluck(MidiHz(n + 12), 0.12), true);
      }
    }
  }
  Melody(t, beat, {{0, 0.5, 74},  {0.5, 0.5, 76},  {1, 1, 79},  {2, 1, 76},   {3, 1, 74},
                   {4, 1.5, 71},  {5.5, 0.5, 74},  {6, 2, 76},  {8, 0.5, 72}, {8.5, 0.5, 74},
                   {9, 1, 76},    {10, 1, 74},     {11, 1, 72}, {12, 3, 74},  {15, 1, 0},
                   {16, 0.5, 74}, {16.5, 0.5, 76}, {17, 1, 79}, {18, 1, 81},  {19, 1, 83},
                   {20, 1.5, 79}, {21.5, 0.5, 76}, {22, 2, 76}, {24, 1, 72},  {25, 1, 76},
                   {26, 1, 74},   {27, 1, 72},     {28, 4, 67}},
         -0.2, 0.14, false);
  t.Echo(beat * 0.5, 0.18f);
  return t.Samples(2, 0.7);
}

// Quiet and a little wistful, A minor: evening scenes.
std::vector<int16_t> NightMusic() {
  const double beat = 60.0 / 66.0;
  const std::vector<Bar> bars = {
      {{57, 60, 64}, 33}, {{53, 57, 60}, 29}, {{48, 52, 55}, 36}, {{52, 56, 59}, 28}};
  Track t(bars.size() * 4 * beat, kMusicRate);
  PadAndBass(t, beat, bars, 0.07, 0.15);
  // The last argument selects bells, so these notes ring on past their written lengths.
  Melody(t, beat,
         {{0, 1, 76},
          {1, 1, 72},
          {2, 2, 69},
          {4, 1, 77},
          {5, 1, 76},
          {6, 2, 72},
          {8, 1, 79},
          {9, 1, 76},
          {10, 2, 72},
          {12, 1, 71},
          {13, 1, 68},
          {14, 2, 64}},
         0.2, 0.2, true);
  t.Echo(beat * 1.5, 0.3f);
  return t.Samples(2, 0.65);
}

// A drum pattern over `bars` bars of four beats: `kick`, `clap` and `hat`
// are bit masks of the eight eighth-notes of a bar.
void Drums(Track& t, double beat, int bars, int kick, int clap, int hat, double gain) {
  for (int b = 0; b < bars; ++b) {
    for (int e = 0; e < 8; ++e) {
      const double at = (b * 4 + e * 0.5) * beat;
      // Bit 0 is the first eighth of the bar. A kick mask of 0b00010001 therefore strikes on beats
      // one and three, and a clap mask of 0b01000100 on beats two and four.
      if (kick & (1 << e)) t.Add(at, 0.4, 0.0, gain, Kick(), true);
      // The seed depends on the bar and the eighth, so no two claps start from the same one: bar
      // 1, eighth 2 uses 77 + 8 + 2 = 87.
      if (clap & (1 << e)) t.Add(at, 0.25, 0.1, gain * 0.5, Clap(77u + b * 8u + e), true);
      if (hat & (1 << e)) {
        // The strokes between the beats are the louder ones.
        t.Add(at, 0.08, -0.3, gain * (e % 2 ? 0.5 : 0.3), Hat(91u + b * 8u + e), true);
      }
    }
  }
}

// Bright and driving, F major: the harbour rounds.
std::vector<int16_t> Stage1Music() {
  const double beat = 60.0 / 132.0;
  const std::vector<Bar> bars = {{{53, 57, 60}, 41}, {{50, 53, 57}, 38}, {{46, 50, 53}, 34},
                                 {{48, 52, 55}, 36}, {{53, 57, 60}, 41}, {{50, 53, 57}, 38},
                                 {{46, 50, 53}, 34}, {{48, 52, 55}, 36}};
  // The accompaniment once, played twice under the tune.
  Track backing(bars.size() * 4 * beat, kMusicRate);
  PadAndBass(backing, beat, bars, 0.025, 0.3);
  for (size_t b = 0; b < bars.size(); ++b) {
    for (int k = 0; k < 4; ++k) {
      for (int n : bars[b].chord) {
        backing.Add((static_cast<double>(b) * 4 + k + 0.5) * beat, 0.25, 0.35, 0.06,
                    Pluck(MidiHz(n + 12), 0.1), true);
      }
    }
  }
  Drums(backing, beat, 8, 0b00010001, 0b01000100, 0b11111111, 0.5);
  // The tail that wrapped to the start of the backing is now heard at the start of both rounds.
  // The tune goes onto the doubled track, where it can differ from one round to the other.
  Track t = backing.Repeated(2);
  const std::vector<Note> tune = {
      {0, 1, 72},    {1, 0.5, 74},    {1.5, 0.5, 76},  {2, 1, 77},      {3, 1, 76},
      {4, 1.5, 74},  {5.5, 0.5, 72},  {6, 2, 69},      {8, 1, 70},      {9, 1, 74},
      {10, 1, 77},   {11, 1, 74},     {12, 1.5, 72},   {13.5, 0.5, 70}, {14, 2, 67},
      {16, 1, 72},   {17, 0.5, 74},   {17.5, 0.5, 76}, {18, 1, 77},     {19, 1, 79},
      {20, 1.5, 81}, {21.5, 0.5, 79}, {22, 2, 77},     {24, 1, 74},     {25, 1, 77},
      {26, 1, 76},   {27, 1, 74},     {28, 3, 72},     {31, 1, 0}};
  Melody(t, beat, tune, -0.15, 0.13, false);
  std::vector<Note> high;  // the second time round a music box doubles the tune
  // Eight bars of four beats make 32, which moves the tune to the second round. A rest has to stay
  // 0, as 0 + 12 would be played as a note.
  for (const Note& n : tune) high.push_back({n.at + 32, n.length, n.midi ? n.midi + 12 : 0});
  Melody(t, beat, high, 0.3, 0.05, true);
  // Back down the octave, so that the lead plays the tune at its first pitch under the bells.
  for (Note& n : high) n.midi = n.midi ? n.midi - 12 : 0;
  Melody(t, beat, high, -0.15, 0.11, false);
  t.Echo(beat * 0.75, 0.15f);
  return t.Samples(2, 0.72);
}

// Dark and watchful, D minor, bells over a pulsing bass: the lighthouse.
std::vector<int16_t> Stage2Music() {
  const double beat = 60.0 / 112.0;
  const std::vector<Bar> bars = {{{50, 53, 57}, 38}, {{46, 50, 53}, 34}, {{43, 46, 50}, 31},
                                 {{45, 49, 52}, 33}, {{50, 53, 57}, 38}, {{46, 50, 53}, 34},
                                 {{43, 46, 50}, 31}, {{45, 49, 52}, 33}};
  Track t(bars.size() * 4 * beat, kMusicRate);
  // The bass gain is 0 because the loop below plays its own bass, in eighths.
  PadAndBass(t, beat, bars, 0.05, 0.0);
  for (size_t b = 0; b < bars.size(); ++b) {
    const std::vector<int>& c = bars[b].chord;
    for (int e = 0; e < 8; ++e) {
      t.Add((static_cast<double>(b) * 4 + e * 0.5) * beat, 0.5 * beat, 0.0, 0.2,
            Bass(MidiHz(bars[b].bass), 0.5 * beat), true);
    }
    // For the chord 50, 53, 57 this plays 74, 77, 81, 77, 86, 81, 77, 69: the last note drops
    // below the rest and leads into the next bar.
    const int arp[8] = {c[0] + 24, c[1] + 24, c[2] + 24, c[1] + 24,
                        c[0] + 36, c[2] + 24, c[1] + 24, c[2] + 12};
    for (int k = 0; k < 8; ++k) {
      t.Add((static_cast<double>(b) * 4 + k * 0.5) * beat, 0.9, k % 2 ? 0.5 : -0.5, 0.06,
            Bell(MidiHz(arp[k]), 0.25), true);
    }
  }
  Melody(t, beat,
         {{0, 2, 74},
          {2, 1, 72},
          {3, 1, 69},
          {4, 3, 70},
          {7, 1, 69},
          {8, 2, 67},
          {10, 2, 70},
          {12, 4, 69},
          {16, 2, 74},
          {18, 1, 76},
          {19, 1, 77},
          {20, 3, 79},
          {23, 1, 77},
          {24, 2, 76},
          {26, 2, 73},
          {28, 4, 74}},
         0.1, 0.14, false);
  // One clap a bar, on beat four, with the hi-hat only between the beats.
  Drums(t, beat, 8, 0b00010001, 0b01000000, 0b10101010, 0.45);
  t.Echo(beat * 0.5, 0.25f);
  return t.Samples(2, 0.7);
}

// A festival: drums, a flute in a five-note scale and a plucked lute, D.
std::vector<int16_t> Stage3Music() {
  const double beat = 60.0 / 144.0;
  const std::vector<Bar> bars = {{{62, 66, 69}, 38}, {{59, 62, 66}, 35}, {{55, 59, 62}, 31},
                                 {{57, 61, 64}, 33}, {{62, 66, 69}, 38}, {{59, 62, 66}, 35},
                                 {{55, 59, 62}, 31}, {{57, 62, 64}, 33}};
  Track backing(bars.size() * 4 * beat, kMusicRate);
  PadAndBass(backing, beat, bars, 0.02, 0.22);
  for (size_t b = 0; b < bars.size(); ++b) {
    // The drum: a boom on one, lighter strokes on three and before four.
    const double at = static_cast<double>(b) * 4 * beat;
    // Offsets count from 0, so 0.0 is beat one and 3.5 is the last eighth of the bar.
    for (double d : {0.0, 2.0, 3.0, 3.5}) {
      backing.Add(at + d * beat, 0.7, -0.1, d == 0.0 ? 0.5 : 0.3, Taiko(300u + b * 4u), true);
    }
    for (int e = 0; e < 8; ++e) {  // the lute on every eighth
      const std::vector<int>& c = bars[b].chord;
      // e % 3 walks the three chord notes against eight eighths, as 0 1 2 0 1 2 0 1, so the figure
      // begins anew with each bar.
      backing.Add(at + e * 0.5 * beat, 0.22, 0.4, 0.05, Pluck(MidiHz(c[e % 3] + 12), 0.07), true);
    }
  }
  // Only the hi-hat: the strokes above already serve as the low drum.
  Drums(backing, beat, 8, 0, 0, 0b10101010, 0.35);
  Track t = backing.Repeated(2);
  const std::vector<Note> tune = {
      {0, 1, 74},    {1, 1, 76},      {2, 1.5, 78}, {3.5, 0.5, 76}, {4, 1, 74},
      {5, 1, 71},    {6, 2, 69},      {8, 1, 71},   {9, 1, 74},     {10, 1, 76},
      {11, 1, 78},   {12, 3, 81},     {15, 1, 0},   {16, 1, 83},    {17, 1, 81},
      {18, 1.5, 78}, {19.5, 0.5, 76}, {20, 1, 74},  {21, 1, 76},    {22, 2, 78},
      {24, 1, 76},   {25, 1, 74},     {26, 1, 71},  {27, 1, 69},    {28, 4, 74}};
  Melody(t, beat, tune, -0.2, 0.14, false);
  std::vector<Note> again;  // the second time an octave up, with bells
  for (const Note& n : tune) again.push_back({n.at + 32, n.length, n.midi ? n.midi + 12 : 0});
  Melody(t, beat, again, -0.2, 0.09, false);
  Melody(t, beat, again, 0.3, 0.04, true);
  t.Echo(beat * 0.75, 0.18f);
  return t.Samples(2, 0.72);
}

// ---- effects ----

std::vector<int16_t> Effect(double seconds, int channels, double peak,
                            const std::function<void(Track&)>& draw) {
  // The track is at 44100 Hz whatever rate the file will have; AtRate converts it afterwards.
  Track t(seconds);
  draw(t);
  return t.Samples(channels, peak);
}

// `rate` and `bits` describe the file to be written, while `make` returns samples at 44100 Hz with
// `channels` channels interleaved.
struct SoundFile {
  const char* path;  // relative to the game directory
  int channels, rate, bits;
  std::function<std::vector<int16_t>()> make;
};

// Resamples 44100 Hz samples to `rate` (nearest), for the smaller files.
std::vector<int16_t> AtRate(const std::vector<int16_t>& s, int channels, int rate) {
  if (rate == kRate) return s;
  const size_t frames = s.size() / static_cast<size_t>(channels);
  const size_t outFrames = frames * static_cast<size_t>(rate) / kRate;
  std::vector<int16_t> out;
  for (size_t i = 0; i < outFrames; ++i) {
    // Multiplying before dividing keeps the fraction: at 22050 Hz frame i reads frame 2 * i.
    // Rounding outFrames down keeps `from` inside the input.
    const size_t from = i * kRate / static_cast<size_t>(rate);
    for (int c = 0; c < channels; ++c)
      out.push_back(s[from * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
  }
  return out;
}

// The list holds functions, so nothing is synthesised until WriteDemoSounds calls make.
std::vector<SoundFile> EffectFiles() {
  return {
      {"SOUND/SE/SYSTEM/ok.wav", 1, 44100, 16,
       [] {
         return Effect(0.22, 1, 0.6, [](Track& t) {
           t.Add(0.0, 0.2, 0, 1.0, Bell(MidiHz(88), 0.08));
           // The start and length of the last note add up to the length of the effect, 0.06 + 0.16
           // = 0.22, so it is not cut short. A change to one of them needs a look at the others.
           t.Add(0.06, 0.16, 0, 1.0, Bell(MidiHz(93), 0.08));
         });
       }},
      {"SOUND/SE/SYSTEM/cancel.wav", 1, 44100, 16,
       [] {
         return Effect(0.25, 1, 0.55, [](Track& t) {
           t.Add(0.0, 0.2, 0, 1.0, Pluck(MidiHz(81), 0.05));
           t.Add(0.08, 0.17, 0, 1.0, Pluck(MidiHz(76), 0.06));
         });
       }},
      {"SOUND/SE/SYSTEM/logo.wav", 2, 44100, 16,
       [] {
         return Effect(2.2, 2, 0.6, [](Track& t) {
           const int notes[] = {72, 76, 79, 84, 88};
           // The notes go from left to right, at pans -0.6, -0.3, 0, 0.3 and 0.6. The last one
           // starts at 0.48 and is cut at 2.2 seconds, when its main tone has faded to under a
           // tenth.
           for (int k = 0; k < 5; ++k)
             t.Add(k * 0.12, 2.0, -0.6 + 0.3 * k, 1.0, Bell(MidiHz(notes[k]), 0.7));
         });
       }},
      {"SOUND/SE/SYSTEM/test.wav", 1, 22050, 16,
       [] {
         return Effect(0.6, 1, 0.6, [](Track& t) { t.Add(0, 0.6, 0, 1.0, Lead(MidiHz(81), 0.6)); });
       }},
      {"SOUND/SE/SYSTEM/watch01.wav", 1, 22050, 16,
       [] {
         return Effect(0.7, 1, 0.6, [](Track& t) {
           for (int k = 0; k < 2; ++k) {
             DemoNoise n;
             // k is copied, as the voice picks its pitch by it: 2600 Hz for the first tick and
             // 2000 Hz for the second.
             t.Add(k * 0.35, 0.03, 0, 1.0, [n, k](double s) mutable {
               return n.Next() * std::exp(-s * 180) +
                      std::sin(2 * kPi * (k ? 2000 : 2600) * s) * std::exp(-s * 120);
             });
           }
         });
       }},
      {"SOUND/SE/SYSTEM/beep01.wav", 1, 22050, 16,
       [] {
         return Effect(0.12, 1, 0.45, [](Track& t) { t.Add(0, 0.12, 0, 1.0, Lead(1000.0, 0.12)); });
       }},
      {"SOUND/SE/SYSTEM/beep02.wav", 1, 22050, 16,
       [] {
         return Effect(0.3, 1, 0.45, [](Track& t) {
           t.Add(0, 0.1, 0, 1.0, Lead(620.0, 0.1));
           t.Add(0.16, 0.1, 0, 1.0, Lead(620.0, 0.1));
         });
       }},
      {"SOUND/SE/chime.wav", 2, 44100, 16,
       [] {
         return Effect(2.0, 2, 0.6, [](Track& t) {
           t.Add(0.0, 1.9, -0.3, 1.0, Bell(MidiHz(76), 0.6));
           t.Add(0.45, 1.5, 0.3, 1.0, Bell(MidiHz(72), 0.6));
         });
       }},
      {"SOUND/SE/knock.wav", 1, 22050, 8,
       [] {
         return Effect(0.9, 1, 0.7, [](Track& t) {
           for (int k = 0; k < 3; ++k) {
             DemoNoise n;
             t.Add(k * 0.22, 0.12, 0, 1.0, [n](double s) mutable {
               return (std::sin(2 * kPi * 110 * s) * 0.8 + n.Next() * 0.3) * std::exp(-s * 40);
             });
           }
         });
       }},
      {"SOUND/SE/wind.wav", 2, 44100, 16,
       [] {
         // Loops: noise through a slowly moving one-pole filter, no fade needed
         // at the ends since it wraps.
         return Effect(3.0, 2, 0.4, [](Track& t) {
           DemoNoise n;
           double low = 0;
           // `low` is the filter's memory and must live in the voice from one sample to the next,
           // hence the mutable copy.
           t.Add(0, 3.0, -0.2, 1.0, [n, low](double s) mutable {
             // The share of new noise moves between 0.005 and 0.035; more lets higher sounds
             // through. This swing takes 3 seconds and the one in loudness 1.5, so both end where
             // they began when the sound loops.
             const double k = 0.02 + 0.015 * std::sin(2 * kPi * s / 3.0);
             low += (n.Next() - low) * k;
             return low * (0.7 + 0.3 * std::sin(2 * kPi * s / 1.5));
           });
         });
       }},
      {"SOUND/SE/sparkle.wav", 2, 44100, 16,
       [] {
         return Effect(1.4, 2, 0.55, [](Track& t) {
           const int notes[] = {84, 88, 91, 96, 100, 103};
           for (int k = 0; k < 6; ++k)
             t.Add(k * 0.07, 1.0, k % 2 ? 0.5 : -0.5, 1.0, Bell(MidiHz(notes[k]), 0.25));
         });
       }},
  };
}

// A four-character chunk tag.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  // Lowest byte first, as WAV files want it: 0x1234 in two bytes becomes 34 12.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  // The result in ec is not looked at: if the folder could not be made, fopen fails and reports
  // it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = path + ": cannot be created";
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first in the test so that the file is closed even after a short write. It also
  // flushes the buffer, so a full disk may show only here.
  if (std::fclose(f) != 0 || !ok) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate,
                               int bits) {
  // Bytes per frame over all channels: 2 channels of 16 bits make 4.
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  const uint32_t dataBytes =
      static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bits / 8);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
  // head of the data chunk make 36, plus the samples.
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  // Format 1 is plain PCM.
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(channels), 2);
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate) * block, 4);
  PutLe(out, block, 2);
  PutLe(out, static_cast<uint32_t>(bits), 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (int16_t s : samples) {
    if (bits == 8) {
      // Samples of 8 bits are unsigned in WAV files, with silence at 128: -32768 becomes 0 and
      // 32767 becomes 255.
      out.push_back(static_cast<uint8_t>((s >> 8) + 128));
    } else {
      PutLe(out, static_cast<uint16_t>(s), 2);
    }
  }
  return out;
}

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int channels,
                  int rate, int bits, std::string* error) {
  return WriteBytes(path, EncodeWav(samples, channels, rate, bits), error);
}

bool WriteOggVorbisFile(const std::string& path, const std::vector<int16_t>& samples, int channels,
                        int rate, float quality, std::string* error) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // This sets up vi for the calls below, so it has to succeed before anything else is initialised;
  // on failure only vi needs clearing.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    *error = path + ": the encoder refuses this format";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "mkdemo");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x5a4f4e41);  // a fixed serial number: the same bytes every build

  std::vector<uint8_t> out;
  ogg_page page;
  // A page only points into the stream's own memory, so its bytes are copied before the next call
  // on the stream.
  auto takePage = [&out, &page] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
  // Vorbis wants its three header packets first and in this order. The flush below closes their
  // last page even if it is not full, so that the audio begins on a new one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComment);
  ogg_stream_packetin(&os, &headerCode);
  while (ogg_stream_flush(&os, &page) != 0) takePage();

  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kChunk = 1024;
  bool eos = false;
  // The loop ends on the page marked as the last, not when the samples run out, because the
  // encoder still holds sound back at that point.
  for (size_t done = 0; !eos;) {
    const size_t n = std::min(kChunk, frames - done);
    if (n == 0) {
      // Writing 0 frames tells the encoder that the input has ended; it then releases its
      // remaining blocks and marks the final packet.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
          // Interleaved 16-bit samples become one float array per channel, in -1..1.
          buffer[c][i] =
              samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
              32768.0f;
        }
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // A chunk may complete several blocks or none, so each stage is drained until it has no more
    // to give.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        // Gives a page only once enough packets have gathered, or at the end of the stream.
        while (ogg_stream_pageout(&os, &page) != 0) {
          takePage();
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
  }
  // The stream, block and encoder state go before vi, which they were set up from.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return WriteBytes(path, out, error);
}

bool WriteDemoSounds(const std::string& gameDir, std::string* error) {
  // The effects come first, and a failure among them returns before a music thread is started.
  for (const SoundFile& f : EffectFiles()) {
    const std::vector<int16_t> samples = AtRate(f.make(), f.channels, f.rate);
    if (!WriteWavFile(gameDir + "/" + f.path, samples, f.channels, f.rate, f.bits, error))
      return false;
  }
  const struct {
    const char* path;
    std::vector<int16_t> (*make)();
  } music[] = {{"SOUND/BGM/title.ogg", TitleMusic},
               {"SOUND/BGM/daily.ogg", DailyMusic},
               {"SOUND/BGM/night.ogg", NightMusic},
               // The action game's stage music ("SOUND\bgm\" in the stage files:
               // the game finds folders regardless of case).
               {"SOUND/BGM/stage1.ogg", Stage1Music},
               {"SOUND/BGM/stage2.ogg", Stage2Music},
               {"SOUND/BGM/stage3.ogg", Stage3Music}};
  // Each piece is synthesised and encoded on a thread of its own: they share
  // nothing, and the music is most of the builder's time.
  constexpr size_t kPieces = std::size(music);
  // Each thread writes only its own slot of errors and written, so no lock is needed.
  std::string errors[kPieces];
  bool written[kPieces] = {};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kPieces; ++i) {
    // i is copied because the loop goes on changing it; the rest is taken by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      written[i] = WriteOggVorbisFile(gameDir + "/" + music[i].path, music[i].make(), 2, kMusicRate,
                                      0.3f, &errors[i]);
    });
  }
  // All are joined before any result is read, and before a return could destroy a running thread,
  // which would end the program.
  for (std::thread& t : threads) t.join();
  // With several failures the first in the list is reported, whichever thread finished first.
  for (size_t i = 0; i < kPieces; ++i) {
    if (!written[i]) {
      *error = errors[i];
      return false;
    }
  }
  return true;
}
