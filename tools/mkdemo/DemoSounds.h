// The demo game's sounds, synthesised: the system sounds, a few script
// effects as WAV files, and the music as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Deterministic noise, -1..1: the same seed gives the same sounds on every
// build.
struct DemoNoise {
  uint32_t state = 12345;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// Writes every sound under gameDir ("SOUND\SE\SYSTEM\ok.wav" and the rest).
// False with a reason in *error when a file cannot be written.
bool WriteDemoSounds(const std::string& gameDir, std::string* error);

// The bytes of a PCM WAV file of 8 or 16 bits, as WriteWavFile writes them.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate,
                               int bits);

// A PCM WAV file of 8 or 16 bits (8-bit samples are given as 16-bit and
// scaled down), interleaved channels.
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int channels,
                  int rate, int bits, std::string* error);

// An Ogg Vorbis file of the interleaved samples at `quality` (-0.1 .. 1.0).
// The same samples always give the same bytes.
bool WriteOggVorbisFile(const std::string& path, const std::vector<int16_t>& samples, int channels,
                        int rate, float quality, std::string* error);
