// Finding the "fmt " and "data" chunks of a WAV file by scanning its bytes,
// and the wave format as the sound effects hand it to the device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioDevice.h"

struct WavChunks {
  audio::WaveFormat format;  // at most the 18-byte record; missing bytes are 0
  size_t dataOffset = 0;     // where the samples start
  uint32_t dataSize = 0;     // cut to what the file holds
};

// False when either chunk is missing.
bool FindWavChunks(const uint8_t* bytes, size_t size, WavChunks* out);

// PCM; 16 bits when the file says 0; block alignment and byte rate computed.
void NormaliseWaveFormat(audio::WaveFormat* format);
