/*
 * Finds a WAV file's format and samples by searching for tags byte by byte, not by walking the
 * chunk list. FindWavChunks takes the format first and looks for the data only after it, so the
 * reverse order fails. NormaliseWaveFormat is a separate step that replaces the derived fields.
 */
#include "audio/WavChunks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFormatRecordBytes = 18;

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Position of the first `tag` at or after `from` whose 8-byte header fits.
bool FindTag(const uint8_t* bytes, size_t size, size_t from, const char* tag, size_t* at) {
  // Room for the whole header lets callers read the length at tag + 4 unchecked.
  for (size_t i = from; i + 8 <= size; ++i) {
    if (std::memcmp(bytes + i, tag, 4) == 0) {
      *at = i;
      return true;
    }
  }
  return false;
}

}  // namespace

bool FindWavChunks(const uint8_t* bytes, size_t size, WavChunks* out) {
  size_t fmt = 0;
  if (!FindTag(bytes, size, 0, "fmt ", &fmt)) return false;
  // A longer chunk (an extended format) gives only the record; a shorter one
  // (plain PCM has 16 bytes) leaves the rest 0.
  uint8_t record[kFormatRecordBytes] = {};
  const size_t body = fmt + 8;
  // A declared length of 16 copies 16 bytes and leaves extraSize 0; 40 copies 18.
  const size_t copy = std::min<size_t>({Le32(bytes + fmt + 4), kFormatRecordBytes, size - body});
  std::memcpy(record, bytes + body, copy);
  audio::WaveFormat& f = out->format;
  f.formatTag = Le16(record);
  f.channels = Le16(record + 2);
  f.samplesPerSec = Le32(record + 4);
  f.avgBytesPerSec = Le32(record + 8);
  f.blockAlign = Le16(record + 12);
  f.bitsPerSample = Le16(record + 14);
  f.extraSize = Le16(record + 16);

  size_t data = 0;
  // On failure here the format in *out has already been overwritten.
  if (!FindTag(bytes, size, body, "data", &data)) return false;
  out->dataOffset = data + 8;
  // A declared 1000 bytes with 600 left gives 600.
  out->dataSize =
      static_cast<uint32_t>(std::min<size_t>(Le32(bytes + data + 4), size - (data + 8)));
  return true;
}

void NormaliseWaveFormat(audio::WaveFormat* format) {
  format->formatTag = audio::kFormatPcm;
  // Must precede the block size, which depends on it: 16-bit stereo gives 4.
  if (format->bitsPerSample == 0) format->bitsPerSample = 16;
  format->blockAlign = static_cast<uint16_t>(format->bitsPerSample / 8 * format->channels);
  format->avgBytesPerSec = format->blockAlign * format->samplesPerSec;
}
