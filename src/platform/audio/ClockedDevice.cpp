// The devices that play by the program's clock: the silent one (no sound
// card, --headless) and the capturing one (--audio-capture), which writes
// what it mixes to a WAV file. Both mix on the thread that pumps them (the
// main loop, once per frame), so with a fixed frame clock a run produces the
// same samples every time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundTurns.h"
#include "platform/os/Os.h"

namespace audio {
namespace {

constexpr uint32_t kChunkFrames = 1024;
constexpr int kWavHeaderBytes = 44;

void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

class ClockedDevice : public Device {
 public:
  explicit ClockedDevice(std::FILE* wavFile)
      : mixer(std::make_shared<Mixer>(kCaptureRate)), file(wavFile), startMs(os::TimeMs()) {
    if (file) WriteHeader();
  }

  ~ClockedDevice() override {
    if (file) {
      WriteHeader();
      std::fclose(file);
    }
  }

  std::unique_ptr<Buffer> CreateBuffer(const WaveFormat& format, uint32_t bytes,
                                       uint32_t caps) override {
    return mixer->CreateBuffer(format, bytes, caps);
  }

  void Pump() override {
    const uint64_t target =
        static_cast<uint64_t>(static_cast<uint32_t>(os::TimeMs() - startMs)) * kCaptureRate / 1000;
    if (target <= mixedFrames) return;
    StepSoundThreads();
    while (mixedFrames < target) {
      uint32_t frames =
          static_cast<uint32_t>(std::min<uint64_t>(target - mixedFrames, kChunkFrames));
      uint32_t due = mixer->FramesBeforeRefillDue();
      // A stream is about to play a half it has been told to refill: let it.
      for (int tries = 0; due == 0 && tries < 3; ++tries) {
        StepSoundThreads();
        due = mixer->FramesBeforeRefillDue();
      }
      if (due == 0) {
        mixer->ForgiveRefills();
        continue;
      }
      frames = std::min(frames, due);
      MixChunk(frames);
      mixedFrames += frames;
    }
    if (file) WriteHeader();
  }

  void LoseBuffers() override { mixer->LoseAll(); }

 private:
  void MixChunk(uint32_t frames) {
    mixBuffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
    mixer->Mix(mixBuffer.data(), frames);
    if (!file) return;
    samples.resize(mixBuffer.size() * 2);
    for (size_t i = 0; i < mixBuffer.size(); ++i) {
      const long v = std::clamp(std::lrint(mixBuffer[i]), -32768L, 32767L);
      PutLe16(&samples[2 * i], static_cast<uint32_t>(v));
    }
    std::fseek(file, 0, SEEK_END);
    std::fwrite(samples.data(), 1, samples.size(), file);
    dataBytes += samples.size();
  }

  void WriteHeader() {
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
    uint8_t h[kWavHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, kFormatPcm);
    PutLe16(h + 22, 2);
    PutLe32(h + 24, kCaptureRate);
    PutLe32(h + 28, kCaptureRate * 4);
    PutLe16(h + 32, 4);
    PutLe16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutLe32(h + 40, data);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file);
    std::fflush(file);
  }

  std::shared_ptr<Mixer> mixer;
  std::FILE* file;
  const uint32_t startMs;
  uint64_t mixedFrames = 0;
  uint64_t dataBytes = 0;
  std::vector<float> mixBuffer;
  std::vector<uint8_t> samples;
};

}  // namespace

std::unique_ptr<Device> CreateSilentDevice() { return std::make_unique<ClockedDevice>(nullptr); }

std::unique_ptr<Device> CreateCaptureDevice(const std::string& wavPath) {
  std::FILE* f = std::fopen(wavPath.c_str(), "w+b");
  if (!f) return nullptr;
  return std::make_unique<ClockedDevice>(f);
}

}  // namespace audio
