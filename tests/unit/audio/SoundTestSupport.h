// What the sound tests share: a capture device on a fixed 1 ms clock (so a
// test hears exactly what it played, the same on every run), WAV files made
// to measure, and the reference decoding of the Ogg fixtures. The fixtures
// are sine sweeps encoded with mkdemo's WriteOggVorbisFile: short.ogg (0.6 s)
// and long.ogg (3.5 s) at 44100 Hz mono, stereo22k.ogg (1.2 s).
#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/os/Os.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace soundtest {

inline std::string Fixture(const std::string& name) {
  return std::string(ZONAR_FIXTURES) + "/audio/" + name;
}

inline std::string Le16(uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A chunk; `declared` overrides the length written in its header.
inline std::string Chunk(const char* tag, const std::string& body, int64_t declared = -1) {
  return std::string(tag, 4) + Le32(static_cast<uint32_t>(declared < 0 ? body.size() : declared)) +
         body;
}

// The 16 bytes of a plain PCM "fmt " body (block alignment and byte rate as
// a well-made file has them).
inline std::string FmtBody(int channels, int rate, int bits) {
  const int block = channels * bits / 8;
  return Le16(1) + Le16(static_cast<uint32_t>(channels)) + Le32(static_cast<uint32_t>(rate)) +
         Le32(static_cast<uint32_t>(rate * block)) + Le16(static_cast<uint32_t>(block)) +
         Le16(static_cast<uint32_t>(bits));
}

inline std::string Riff(const std::string& chunks) {
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// 16-bit samples as bytes.
inline std::string Pcm16(const std::vector<int16_t>& samples) {
  std::string s;
  for (int16_t v : samples) s += Le16(static_cast<uint16_t>(v));
  return s;
}

// A square wave of +-amplitude, `frames` long, period 100 frames.
inline std::vector<int16_t> Square(int frames, int amplitude) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    s[static_cast<size_t>(i)] = static_cast<int16_t>((i / 50) % 2 ? -amplitude : amplitude);
  return s;
}

inline std::string SquareWav(int frames, int amplitude, int rate = 44100) {
  return Riff(Chunk("fmt ", FmtBody(1, rate, 16)) +
              Chunk("data", Pcm16(Square(frames, amplitude))));
}

// Every 16-bit sample of an Ogg Vorbis file, interleaved.
inline std::vector<int16_t> DecodeOgg(const std::string& path) {
  std::vector<int16_t> out;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return out;
  char buf[4096];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
    for (long i = 0; i + 1 < got; i += 2) {
      out.push_back(static_cast<int16_t>(static_cast<uint8_t>(buf[i]) |
                                         (static_cast<uint8_t>(buf[i + 1]) << 8)));
    }
  }
  ov_clear(&vf);
  return out;
}

inline double Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// Samples per millisecond of the capture.
constexpr double kPerMs = audio::kCaptureRate / 1000.0;

inline size_t AtMs(double ms) { return static_cast<size_t>(ms * kPerMs); }

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseFixedFrameClock(1);
    capturePath = dir / "heard.wav";
    device = audio::CreateCaptureDevice(capturePath);
    ASSERT_TRUE(device);
  }
  void TearDown() override {
    device.reset();
    os::UseFixedFrameClock(0);
  }

  // The clock moves on `ms` milliseconds, one at a time, the device mixing.
  void RunMs(int ms) {
    for (int i = 0; i < ms; ++i) {
      os::AdvanceFrame();
      device->Pump();
    }
  }
  // Runs until `done` holds; the milliseconds that took, or -1 after `maxMs`.
  template <class Done>
  int RunUntil(Done done, int maxMs) {
    for (int ms = 0; ms <= maxMs; ++ms) {
      if (done()) return ms;
      RunMs(1);
    }
    return -1;
  }
  // The left channel of everything mixed so far.
  std::vector<int16_t> Heard() const {
    const std::string bytes = testsupport::ReadWholeFile(capturePath);
    std::vector<int16_t> left;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
      left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                          (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return left;
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    return dir / name;
  }

  testsupport::TempDir dir;
  std::string capturePath;
  std::unique_ptr<audio::Device> device;
};

}  // namespace soundtest
