// Any bytes as an Ogg Vorbis file: opening it as a stream, then decoding it
// the way the stream's thread does, once through and as a loop.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "audio/COggStream.h"
#include "audio/OggDecoder.h"
#include "platform/audio/AudioDevice.h"

namespace {

// Small halves keep each input quick while still crossing many refills.
constexpr uint32_t kHalf = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteScratch(data, size)) return 0;

  static std::unique_ptr<audio::Device> device = audio::CreateSilentDevice();
  COggStream stream;
  stream.SetDevice(device.get());
  const int opened = stream.Open(ScratchFile());
  if (opened != 0 && opened != -1 && opened != -2) __builtin_trap();
  stream.Stop();

  OggDecoder decoder;
  if (!decoder.Open(ScratchFile())) return 0;
  std::vector<uint8_t> staging = OggDecoder::MakeStaging(kHalf);
  std::vector<uint8_t> half(kHalf);
  uint32_t fill = 0;
  // A damaged file may decode to many times its size; enough refills to
  // reach its end for any input the fuzzer makes, and a bounded loop.
  bool end = false;
  for (int i = 0; i < 4096 && !end; ++i)
    end = decoder.FillHalf(&staging, &fill, half.data(), kHalf, false);
  if (fill > kHalf + OggDecoder::kReadBytes) __builtin_trap();
  decoder.Close();
  if (decoder.Open(ScratchFile())) {
    for (int i = 0; i < 8; ++i) decoder.FillHalf(&staging, &fill, half.data(), kHalf, true);
  }
  return 0;
}
