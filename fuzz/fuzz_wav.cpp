// Any bytes as a WAV file: the chunk scan, then loading into a sound effect
// on the silent device and playing it a little.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "FuzzScratch.h"
#include "audio/CSoundEffect.h"
#include "audio/WavChunks.h"
#include "platform/audio/AudioDevice.h"
#include "resources/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WavChunks chunks;
  if (FindWavChunks(data, size, &chunks)) {
    if (chunks.dataOffset > size || chunks.dataSize > size - chunks.dataOffset) __builtin_trap();
  }

  if (!WriteScratch(data, size)) return 0;

  static std::unique_ptr<audio::Device> device = audio::CreateSilentDevice();
  CSoundEffect se;
  se.SetDevice(device.get());
  if (se.LoadWav(ScratchFile())) {
    if (se.dataSize < 0 || static_cast<size_t>(se.dataSize) > size) __builtin_trap();
    se.Play(false);
    se.SetLevel(50);
    device->Pump();
    se.Stop();
  }
  ClearLog();
  return 0;
}
