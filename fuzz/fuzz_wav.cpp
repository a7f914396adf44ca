// Any bytes as a WAV file: the chunk scan, then loading into a sound effect
// on the silent device and playing it a little.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "audio/CSoundEffect.h"
#include "audio/WavChunks.h"
#include "platform/audio/AudioDevice.h"
#include "resources/Log.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/fuzz-wav-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WavChunks chunks;
  if (FindWavChunks(data, size, &chunks)) {
    if (chunks.dataOffset > size || chunks.dataSize > size - chunks.dataOffset) __builtin_trap();
  }

  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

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
  LogLines().clear();
  return 0;
}
