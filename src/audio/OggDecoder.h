// An open Ogg Vorbis file decoded to 16-bit signed little-endian PCM, half a
// stream buffer at a time, through a staging buffer that keeps what one
// refill decoded beyond its half for the next.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct OggVorbis_File;

class OggDecoder {
 public:
  static constexpr uint32_t kReadBytes = 4096;  // per decoder call

  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Opens `path` (already resolved). False, with nothing left open, when the
  // file cannot be opened, is not a regular file or is not Ogg Vorbis.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file != nullptr; }
  // Of the current stream; false when the decoder has no information.
  bool Info(int* channels, long* rate);

  // A staging buffer for `halfBytes`-byte refills.
  static std::vector<uint8_t> MakeStaging(uint32_t halfBytes);
  // Decodes until `staging` holds more than `halfBytes`, moves `halfBytes`
  // into `out` and keeps the rest. At the end of the file a looping stream
  // starts again from its beginning; otherwise the half is completed with
  // silence and the result is true (the end is in this half).
  bool FillHalf(std::vector<uint8_t>* staging, uint32_t* fill, uint8_t* out, uint32_t halfBytes,
                bool looping);

 private:
  std::FILE* file = nullptr;
  std::unique_ptr<OggVorbis_File> vf;
};
