// One pass over a movie's program stream for one kind of stream (picture or
// sound): the demuxer reads through our own I/O context over a Source and
// hands out only that stream's packets. Shared by the two readers, which
// make sure FFmpeg is loaded (FfmpegReady) before they use any of this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/movie/Ffmpeg.h"
#include "platform/movie/Movie.h"

namespace movie {

// An FFmpeg error code as English text.
std::string ErrorText(int code);

// A decoder for `par` into *codec (freed by the caller), on one core and
// reporting damage rather than painting over it. 0 or an FFmpeg error code.
int OpenDecoder(const AVCodecParameters* par, AVCodecContext** codec);

class Demuxer {
 public:
  Demuxer() = default;
  ~Demuxer() { Close(); }
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;

  // Opens the stream over `source` and chooses the best stream of `type`;
  // every other stream is skipped while reading. False with the problem:
  // NotAMovie, NoMemory, or None when the movie has no stream of that type.
  bool Open(Source* source, AVMediaType type, Problem* problem, std::string* detail);
  void Close();

  AVStream* Stream() const { return stream; }
  // When the movie's first picture is due, in microseconds of the stream's
  // clock: the origin of every time the readers give.
  int64_t StartMicros() const { return startMicros; }

  // The next packet of the chosen stream into *packet (unreferenced by the
  // caller). 0, AVERROR_EOF at the end, another negative code on failure.
  int ReadPacket(AVPacket* packet);

 private:
  static int ReadBytes(void* opaque, uint8_t* buffer, int size);
  static int64_t SeekBytes(void* opaque, int64_t offset, int whence);

  Source* source = nullptr;
  int64_t position = 0;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  int64_t startMicros = 0;
};

}  // namespace movie
