/*
 * Owns the one output device and forwards Pump to it, doing nothing while there is none.
 */
#include "audio/SoundDevice.h"

#include "resources/Log.h"

bool SoundDevice::Create(Kind kind, const std::string& capturePath) {
  // Dropped first, so a failed creation leaves Get() null.
  device.reset();
  switch (kind) {
    case Kind::SoundCard: device = audio::CreateSoundCardDevice(); break;
    case Kind::Silent: device = audio::CreateSilentDevice(); break;
    case Kind::Capture:
      device = audio::CreateCaptureDevice(capturePath);
      if (!device) Log(kLogFailure, "audio capture: " + capturePath + " cannot be written");
      break;
  }
  return device != nullptr;
}

void SoundDevice::Pump() {
  if (device) device->Pump();
}
