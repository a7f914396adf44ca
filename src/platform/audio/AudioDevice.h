// The sound device: PCM buffers that are filled through lock and unlock and
// played once or looped, with a volume in hundredths of a decibel and
// position notifications that set events. Three kinds: the sound card (SDL),
// a silent device that plays by the program's clock, and one that also mixes
// everything into a WAV file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

class Event;

// Levels in hundredths of a decibel; the gain is 10^(level / 2000).
constexpr int32_t kLevelSilent = -10000;
constexpr int32_t kLevelFull = 0;

constexpr uint16_t kFormatPcm = 1;

// The 18-byte wave format record of a WAV file's "fmt " chunk.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// Buffer capabilities. Only position notification changes what a buffer
// does; the others are accepted for what the callers ask of the card.
enum BufferCaps : uint32_t {
  kCapVolume = 1u << 0,
  kCapPan = 1u << 1,
  kCapFrequency = 1u << 2,
  kCapPositionNotify = 1u << 3,
  kCapGlobalFocus = 1u << 4,
  kCapAccuratePosition = 1u << 5,
  kCapSoftware = 1u << 6,
};

// Status bits.
enum BufferStatus : uint32_t {
  kStatusPlaying = 1u << 0,
  kStatusLost = 1u << 1,
  kStatusLooping = 1u << 2,
};

enum class Result { Ok, Lost, Failed };

// Sets `event` when the play position reaches `offset` (bytes), also when
// playing starts there.
struct Notification {
  uint32_t offset = 0;
  Event* event = nullptr;
};

// Every operation is safe to call from any thread.
class Buffer {
 public:
  virtual ~Buffer() = default;
  // Locks `bytes` from `offset`: region 1 up to the end of the buffer, region
  // 2 from its start when the span wraps (else empty). The regions hold the
  // current contents. Lost: restore first; Failed: bad span or locked already.
  virtual Result Lock(uint32_t offset, uint32_t bytes, uint8_t** region1, uint32_t* size1,
                      uint8_t** region2, uint32_t* size2) = 0;
  // Writes the locked regions into the buffer. False when nothing is locked.
  virtual bool Unlock() = 0;
  // Plays from the current position, once or looping. Lost: restore first.
  virtual Result Play(bool loop) = 0;
  virtual void Stop() = 0;
  // False when the offset lies outside the buffer.
  virtual bool SetCurrentPosition(uint32_t offset) = 0;
  virtual uint32_t GetCurrentPosition() = 0;  // bytes
  virtual uint32_t GetStatus() = 0;           // BufferStatus bits
  // False (and nothing changed) outside kLevelSilent..kLevelFull.
  virtual bool SetVolume(int32_t level) = 0;
  virtual int32_t GetVolume() = 0;
  // Replaces the notifications. False without kCapPositionNotify, while
  // playing, or for an offset outside the buffer.
  virtual bool SetNotificationPositions(const std::vector<Notification>& positions) = 0;
  // Makes a lost buffer usable again; its contents are then silence.
  virtual Result Restore() = 0;
  virtual uint32_t Size() const = 0;  // bytes
};

class Device {
 public:
  virtual ~Device() = default;
  // Null when the card cannot play the format (PCM of 8 or 16 bits, 1 to 8
  // channels, 100 to 200000 Hz, block alignment matching) or the size (4
  // bytes up to 256 MiB, at least one whole frame).
  virtual std::unique_ptr<Buffer> CreateBuffer(const WaveFormat& format, uint32_t bytes,
                                               uint32_t caps) = 0;
  // Clocked devices play up to os::TimeMs(), letting the sound threads take
  // their turns first; the sound card plays by itself and ignores this.
  virtual void Pump() = 0;
  // Every buffer becomes lost, as when another program takes the card: it
  // turns silent (still moving and notifying) until restored.
  virtual void LoseBuffers() = 0;
};

// Null when no sound card can be opened.
std::unique_ptr<Device> CreateSoundCardDevice();
// Plays by the program's clock into nothing.
std::unique_ptr<Device> CreateSilentDevice();
// Also writes the mix (44100 Hz, 16-bit stereo) to `wavPath`; the header is
// kept up to date at every Pump. Null when the file cannot be created.
std::unique_ptr<Device> CreateCaptureDevice(const std::string& wavPath);

constexpr uint32_t kCaptureRate = 44100;

}  // namespace audio
