/*
 * Streams a movie's PCM into a looping buffer whose halves each hold one second. Create sizes the
 * buffer and ties an event to the start of each half, and must succeed before anything is heard.
 * Start fills the first half before playing; Service then polls the events and has Fill overwrite
 * the half that is not playing. With no buffer, Start and Service report success and do nothing.
 */
#include "audio/MovieSound.h"

#include <cstring>

bool MovieSound::Create(audio::Device* device, movie::SoundReader* from, int32_t level) {
  Release();
  if (device == nullptr || from == nullptr) return false;
  reader = from;
  rate = from->Rate();
  audio::WaveFormat format;
  format.formatTag = audio::kFormatPcm;
  format.channels = static_cast<uint16_t>(from->Channels());
  format.samplesPerSec = static_cast<uint32_t>(rate);
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<uint16_t>(format.channels * 2);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  block = format.blockAlign;
  // At 44100 Hz stereo the block is 4 bytes, so a half is 176400 bytes and the buffer 352800.
  half = format.avgBytesPerSec;  // a second
  buffer = device->CreateBuffer(format, 2 * half,
                                audio::kCapVolume | audio::kCapPositionNotify |
                                    audio::kCapAccuratePosition | audio::kCapGlobalFocus);
  halfEvents[0].Reset();
  halfEvents[1].Reset();
  if (!buffer || !buffer->SetNotificationPositions({{0, &halfEvents[0]}, {half, &halfEvents[1]}}) ||
      !buffer->SetVolume(level)) {
    buffer.reset();
    return false;
  }
  bytesRead = 0;
  endMicros = -1;
  return true;
}

bool MovieSound::Fill(uint32_t offset, std::string* detail) {
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  audio::Result r = buffer->Lock(offset, half, &p1, &n1, &p2, &n2);
  if (r == audio::Result::Lost) {
    buffer->Restore();
    buffer->Play(true);
    r = buffer->Lock(offset, half, &p1, &n1, &p2, &n2);
  }
  // A half that cannot be locked now plays what it held: the sound goes on.
  if (r != audio::Result::Ok) return true;
  bool failed = false;
  size_t got = 0;
  if (endMicros < 0) {
    got = reader->Read(p1, n1, &failed, detail);
    bytesRead += static_cast<int64_t>(got);
    // A short read fixes the end: 264600 bytes in 4-byte blocks are 66150 samples, at 44100 Hz
    // 1500000 microseconds.
    if (got < n1) endMicros = bytesRead / block * 1000000 / rate;
  }
  // Silence must replace the unread rest, or the looping buffer would repeat old sound.
  std::memset(p1 + got, 0, n1 - got);
  buffer->Unlock();
  return !failed;
}

bool MovieSound::Start(std::string* detail) {
  if (!buffer) return true;
  if (!Fill(0, detail)) return false;
  buffer->SetCurrentPosition(0);
  buffer->Play(true);
  return Service(detail);
}

bool MovieSound::Service(std::string* detail) {
  if (!buffer) return true;
  // Reaching offset 0 frees the second half, reaching the middle the first.
  if (halfEvents[0].Wait(0)) return Fill(half, detail);
  // At most one half is refilled per call.
  if (halfEvents[1].Wait(0)) return Fill(0, detail);
  return true;
}

void MovieSound::Stop() {
  if (buffer) buffer->Stop();
}

void MovieSound::Release() {
  buffer.reset();
  reader = nullptr;
  endMicros = -1;
}
