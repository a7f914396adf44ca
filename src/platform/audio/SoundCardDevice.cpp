// The sound card through SDL's audio subsystem: the mixer runs in SDL's
// callback at the card's rate.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

namespace audio {
namespace {

// Two threads meet here: the program's calls reach the mixer through its mutex, while SDL's audio
// thread runs Callback.
class SoundCardDevice : public Device {
 public:
  SoundCardDevice() = default;
  ~SoundCardDevice() override {
    // Closing comes first, while the mixer and mixBuffer that the callback uses still exist.
    if (deviceId != 0) SDL_CloseAudioDevice(deviceId);  // waits for the callback to end
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // May stop halfway; the destructor then undoes just the steps that deviceId and subsystemUp
  // record.
  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemUp = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundCardDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The mixer must exist before the first callback, at the rate we get.
    deviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (deviceId == 0) return false;
    // The card may refuse 44100 Hz, so the rate is known only once it is open. SDL opens devices
    // paused.
    mixer = std::make_shared<Mixer>(static_cast<uint32_t>(have.freq));
    mixBuffer.resize(static_cast<size_t>(have.samples) * 2);
    SDL_PauseAudioDevice(deviceId, 0);
    return true;
  }

  std::unique_ptr<Buffer> CreateBuffer(const WaveFormat& format, uint32_t bytes,
                                       uint32_t caps) override {
    return mixer->CreateBuffer(format, bytes, caps);
  }

  // SDL's callback drives the mixing, so there is nothing to do per frame.
  void Pump() override {}

  void LoseBuffers() override { mixer->LoseAll(); }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SoundCardDevice*>(user);
    // A stereo 16-bit frame takes 4 bytes: 4096 bytes are 1024 frames.
    const uint32_t frames = static_cast<uint32_t>(len) / 4;
    if (!self->mixer) {
      std::fill(stream, stream + len, 0);
      return;
    }
    // Mix adds to what is there, so each callback starts from silence.
    self->mixBuffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
    self->mixer->Mix(self->mixBuffer.data(), frames);
    auto* out = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < self->mixBuffer.size(); ++i) {
      // Several loud buffers can sum past 16 bits; clamping keeps the sample from wrapping round
      // to the opposite sign.
      out[i] = static_cast<int16_t>(std::clamp(std::lrint(self->mixBuffer[i]), -32768L, 32767L));
    }
  }

  SDL_AudioDeviceID deviceId = 0;
  bool subsystemUp = false;
  std::shared_ptr<Mixer> mixer;
  std::vector<float> mixBuffer;  // touched by the callback only
};

}  // namespace

std::unique_ptr<Device> CreateSoundCardDevice() {
  auto device = std::make_unique<SoundCardDevice>();
  if (!device->Open()) return nullptr;
  return device;
}

}  // namespace audio
