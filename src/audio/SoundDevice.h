// The holder of the sound device that every effect and stream plays through.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

class SoundDevice {
 public:
  enum class Kind {
    SoundCard,  // the system's sound output
    Silent,     // no sound card: plays by the clock into nothing (--headless)
    Capture,    // mixes into a WAV file (--audio-capture)
  };

  // False when the device cannot be made (no sound card, an unwritable
  // capture file): the program then runs without sound.
  bool Create(Kind kind, const std::string& capturePath = std::string());
  audio::Device* Get() const { return device.get(); }
  // Once per frame, after the clock has moved: clocked devices catch up.
  void Pump();

 private:
  std::unique_ptr<audio::Device> device;
};

extern SoundDevice soundDevice;
