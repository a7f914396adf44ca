// A movie's sound on the sound device: a two-second buffer that the movie
// thread refills half by half from the sound reader as the play position
// passes the halves, as the music streams do. It starts with the picture's
// clock, so the two stay in step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Event.h"
#include "platform/movie/Movie.h"

class MovieSound {
 public:
  MovieSound() = default;
  ~MovieSound() { Release(); }
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Makes the buffer for the reader's format and sets its level (hundredths
  // of a decibel). False when the device cannot make it.
  bool Create(audio::Device* device, movie::SoundReader* reader, int32_t level);
  bool Exists() const { return buffer != nullptr; }

  // On the movie thread. Start fills the first half and plays from the
  // start; Service refills a half once it has been played. False when the
  // sound cannot be read any more (*detail says why).
  bool Start(std::string* detail);
  bool Service(std::string* detail);
  // When the last sample plays, in microseconds from the start, once the
  // reader has given its last sample; -1 before.
  int64_t EndMicros() const { return endMicros; }

  void Stop();
  void Release();

 private:
  bool Fill(uint32_t offset, std::string* detail);

  movie::SoundReader* reader = nullptr;
  std::unique_ptr<audio::Buffer> buffer;
  audio::Event halfEvents[2] = {audio::Event(false), audio::Event(false)};
  uint32_t half = 0;
  uint32_t block = 0;
  int rate = 0;
  int64_t bytesRead = 0;
  int64_t endMicros = -1;
};
