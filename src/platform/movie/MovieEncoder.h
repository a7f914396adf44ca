// Writing MPEG-1 movies as the game reads them: MPEG-1 video and MPEG audio
// layer II in an MPEG program stream, into memory. For the demo builder and
// the tests; the same pictures and sound always give the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace movie {

struct EncodeSettings {
  int width = 640;  // even, 16..4095
  int height = 480;
  int framesPerSecond = 25;  // one of MPEG-1's rates: 24, 25, 30, 50 or 60
  int quality = 4;           // fixed quantiser, 1 (best) .. 31
  int sampleRate = 44100;    // 32000, 44100 or 48000
  int channels = 2;          // 1 or 2
  int audioBitRate = 192000;
};

class MovieEncoder {
 public:
  MovieEncoder();
  ~MovieEncoder();
  MovieEncoder(const MovieEncoder&) = delete;
  MovieEncoder& operator=(const MovieEncoder&) = delete;

  // Starts a movie whose sound is `sound` (interleaved 16-bit samples, the
  // settings' channels and rate; it may be empty for a movie without sound).
  // False with a reason.
  bool Begin(const EncodeSettings& settings, std::vector<int16_t> sound, std::string* error);
  // The next picture: width x height pixels 0xAARRGGBB (alpha ignored), top
  // row first, `width` pixels a row. The sound up to its end goes in with it.
  bool AddPicture(const uint32_t* pixels, std::string* error);
  // Writes what is left of the sound and ends the stream; *out gets the file.
  bool Finish(std::vector<uint8_t>* out, std::string* error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace movie
