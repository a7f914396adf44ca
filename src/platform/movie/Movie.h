// Reading MPEG-1 movies (an MPEG program stream with MPEG-1 video and MPEG
// audio): the picture as 24-bit frames at their times, the sound as 16-bit
// PCM. The picture and the sound each read the file through a reader of
// their own, so that neither holds the other's packets while it runs ahead.
//
// The bytes come only from a Source the caller hands in (an open file or
// memory): the decoder is never given a name or address it could open by
// itself, and only the program-stream demuxer and the MPEG decoders run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace movie {

// Where a movie's bytes come from. Reads at an offset, so that several
// readers can share one source.
class Source {
 public:
  virtual ~Source() = default;
  virtual int64_t Size() const = 0;
  // Up to `bytes` from `offset` into `out`: the count read, 0 at the end, -1
  // on a read error. Safe to call from several threads at once.
  virtual int64_t ReadAt(int64_t offset, void* out, int64_t bytes) = 0;
};

// The regular file open at `fd` (it stays the caller's, and must outlive the
// source), read with pread so that its position never matters.
std::unique_ptr<Source> FileSource(int fd, int64_t size);
// `size` bytes at `data`, which must outlive the source.
std::unique_ptr<Source> MemorySource(const uint8_t* data, size_t size);

// Why a reader could not be opened, or why it stopped.
enum class Problem {
  None,
  NoMemory,
  NotAMovie,     // the bytes are not an MPEG program stream
  NoPicture,     // no video stream in it
  PictureCodec,  // the video is not MPEG video, or its decoder cannot start
                 // (FFmpeg's libraries cannot be loaded, too)
  PictureSize,   // a width or height outside 1..kMaxSide
  SoundCodec,    // the audio is not MPEG audio, or its decoder cannot start
  Damaged,       // reading or decoding failed part way
};

constexpr int kMaxSide = 4096;

// The rows of a 24-bit frame: 3 bytes a pixel, rounded down to whole 4-byte
// words after adding 3 (so always enough for the pixels).
constexpr int FramePitch(int width) { return (width * 3 + 3) / 4 * 4; }

class PictureReader {
 public:
  PictureReader();
  ~PictureReader();
  PictureReader(const PictureReader&) = delete;
  PictureReader& operator=(const PictureReader&) = delete;

  // Finds the video stream and opens its decoder. False with the problem
  // and a detail (English, for the log) otherwise.
  bool Open(Source* source, Problem* problem, std::string* detail);
  void Close();

  int Width() const;
  int Height() const;
  int64_t FrameMicros() const;  // one frame's time at the movie's own rate

  enum class Step { Frame, End, Failed };
  // Decodes the next picture in showing order. *timeMicros: when it is due,
  // counted from the start of the movie, never earlier than the picture
  // before it. Failed (with *detail) when the data is damaged; the reader
  // then gives nothing more.
  Step Next(int64_t* timeMicros, std::string* detail);
  // The picture that Next decoded last, as 24-bit rows (blue, green, red),
  // bottom row first, FramePitch(Width()) bytes apart. Null before the
  // first picture.
  const uint8_t* Convert();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

class SoundReader {
 public:
  SoundReader();
  ~SoundReader();
  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  // Finds the audio stream and opens its decoder. False with the problem
  // (None: the movie has no sound) and a detail otherwise.
  bool Open(Source* source, Problem* problem, std::string* detail);
  void Close();

  int Channels() const;  // 1 or 2
  int Rate() const;      // samples per second

  // Fills `out` with up to `bytes` of 16-bit interleaved samples (whole
  // sample frames) going on from the last call, the movie's time 0 at the
  // first byte: the count written, fewer only at the end or when decoding
  // failed (*failed set, with *detail; nothing more is read then).
  size_t Read(uint8_t* out, size_t bytes, bool* failed, std::string* detail);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace movie
