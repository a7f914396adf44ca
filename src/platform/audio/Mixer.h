// The software mixer behind every kind of device: it keeps the buffers,
// resamples each one to the output rate (linear interpolation), applies its
// level, moves its play position and sets its notification events.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {

class MixerBuffer;

class Mixer : public std::enable_shared_from_this<Mixer> {
 public:
  explicit Mixer(uint32_t outputRate) : rate(outputRate) {}

  uint32_t Rate() const { return rate; }
  std::unique_ptr<Buffer> CreateBuffer(const WaveFormat& format, uint32_t bytes, uint32_t caps);
  // Adds `frames` stereo frames (interleaved, in 16-bit sample units) into
  // `out` and moves every playing buffer on.
  void Mix(float* out, uint32_t frames);
  // How many frames can be mixed before a buffer would read a half that it
  // was told is free and that has not been written since; UINT32_MAX if none.
  uint32_t FramesBeforeRefillDue();
  // Goes on past such halves (their writer is not coming).
  void ForgiveRefills();
  void LoseAll();

 private:
  friend class MixerBuffer;
  std::mutex mutex;
  std::vector<MixerBuffer*> buffers;
  const uint32_t rate;
};

}  // namespace audio
