/*
 * Mixes sample buffers into one stereo output. A buffer lists itself with its mixer for as long as
 * it lives, and the mixer's mutex guards both the list and the buffers' changing state. Mix lets
 * each buffer add its resampled frames and advance its position; on reaching the next mark, Cross
 * sets events and wraps or stops. A fired event leaves a refill owed, which Unlock settles. A
 * caller that checks FramesBeforeRefillDue before mixing can thus wait for the writer, or drop the
 * debt with ForgiveRefills.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/Event.h"

namespace audio {

class MixerBuffer : public Buffer {
 public:
  // At 22050 Hz into a 44100 Hz mixer, step is 0x80000000: half a source frame per output frame.
  MixerBuffer(std::shared_ptr<Mixer> owner, const WaveFormat& f, uint32_t bytes, uint32_t caps)
      : mixer(std::move(owner)),
        format(f),
        data(bytes, 0),
        frameCount(bytes / f.blockAlign),
        capabilities(caps),
        step((static_cast<uint64_t>(f.samplesPerSec) << 32) / mixer->rate) {
    // A zero step would freeze the position and divide by zero in FramesBeforeRefillDue.
    if (step == 0) step = 1;
    std::lock_guard<std::mutex> lock(mixer->mutex);
    mixer->buffers.push_back(this);
    nextMark = NextMark();
  }

  // The list holds raw pointers, so the buffer must leave it under the mutex before its memory
  // goes; a running Mix finishes first.
  ~MixerBuffer() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    auto& list = mixer->buffers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  Result Lock(uint32_t offset, uint32_t bytes, uint8_t** region1, uint32_t* size1,
              uint8_t** region2, uint32_t* size2) override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    if (lost) return Result::Lost;
    const uint32_t size = static_cast<uint32_t>(data.size());
    if (locked || offset >= size || bytes == 0 || bytes > size) return Result::Failed;
    // The caller writes a copy, so the mixer never reads bytes being written.
    const uint32_t first = std::min(bytes, size - offset);
    // A range past the end goes on at the start: with size 1000, offset 800 and 300 bytes, the
    // regions are 200 and 100 bytes.
    const uint32_t second = bytes - first;
    scratch.resize(bytes);
    // The copy starts with the current contents, so bytes the caller leaves alone survive Unlock.
    std::memcpy(scratch.data(), data.data() + offset, first);
    if (second != 0) std::memcpy(scratch.data() + first, data.data(), second);
    locked = true;
    lockOffset = offset;
    *region1 = scratch.data();
    *size1 = first;
    *region2 = second != 0 ? scratch.data() + first : nullptr;
    *size2 = second;
    return Result::Ok;
  }

  bool Unlock() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    if (!locked) return false;
    const uint32_t size = static_cast<uint32_t>(data.size());
    const uint32_t bytes = static_cast<uint32_t>(scratch.size());
    const uint32_t first = std::min(bytes, size - lockOffset);
    std::memcpy(data.data() + lockOffset, scratch.data(), first);
    if (bytes > first) std::memcpy(data.data(), scratch.data() + first, bytes - first);
    locked = false;
    // Any completed lock counts as the refill, whichever part of the buffer it covered.
    refillOwed = false;
    return true;
  }

  Result Play(bool loop) override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    if (lost) return Result::Lost;
    const bool wasPlaying = playing;
    playing = true;
    looping = loop;
    if (!wasPlaying) {
      // A notification at the starting position fires as playing starts.
      const uint64_t at = pos >> 32;
      // Cross fires only for frames after the one it starts from, so a note on the starting frame
      // has to be fired here.
      for (const Notification& n : notes) {
        if (n.offset / format.blockAlign == at) Fire(n);
      }
    }
    return Result::Ok;
  }

  void Stop() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    // The position stays where it is, so a later Play resumes from there.
    playing = false;
    refillOwed = false;
  }

  bool SetCurrentPosition(uint32_t offset) override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    if (offset >= data.size()) return false;
    // Rounds down to a whole frame: offset 7 with 4-byte frames gives frame 1.
    pos = static_cast<uint64_t>(offset / format.blockAlign) << 32;
    nextMark = NextMark();
    return true;
  }

  uint32_t GetCurrentPosition() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    return static_cast<uint32_t>(pos >> 32) * format.blockAlign;
  }

  uint32_t GetStatus() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    uint32_t status = 0;
    if (playing) status |= kStatusPlaying;
    if (playing && looping) status |= kStatusLooping;
    if (lost) status |= kStatusLost;
    return status;
  }

  bool SetVolume(int32_t level) override {
    if (level < kLevelSilent || level > kLevelFull) return false;
    std::lock_guard<std::mutex> lock(mixer->mutex);
    volume = level;
    // Levels are hundredths of a decibel: -2000 is -20 dB, a gain of 0.1. The lowest level is cut
    // to true zero.
    gain = level <= kLevelSilent ? 0.0f : static_cast<float>(std::pow(10.0, level / 2000.0));
    return true;
  }

  int32_t GetVolume() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    return volume;
  }

  bool SetNotificationPositions(const std::vector<Notification>& positions) override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    if ((capabilities & kCapPositionNotify) == 0 || playing) return false;
    for (const Notification& n : positions) {
      // Checked before anything is assigned, so a refused list leaves the old notes in place.
      if (n.offset >= data.size() || n.event == nullptr) return false;
    }
    notes = positions;
    // NextMark and NextNote take the first note past the position, which is the nearest only in
    // sorted order.
    std::sort(notes.begin(), notes.end(),
              [](const Notification& a, const Notification& b) { return a.offset < b.offset; });
    nextMark = NextMark();
    return true;
  }

  Result Restore() override {
    std::lock_guard<std::mutex> lock(mixer->mutex);
    if (lost) {
      lost = false;
      // The old samples do not come back; the writer has to fill the buffer again. Position and
      // play state are untouched.
      std::fill(data.begin(), data.end(), 0);
    }
    return Result::Ok;
  }

  // Needs no lock, since data keeps its size from construction on.
  uint32_t Size() const override { return static_cast<uint32_t>(data.size()); }

  // ---- used by the mixer, under its mutex ----

  void MixInto(float* out, uint32_t frames) {
    // A lost buffer is silent but goes on moving and notifying, so that its
    // writer comes to lock it, finds it lost and restores it.
    const float g = lost ? 0.0f : gain;
    // Cross clears playing at the end of a one-shot, so the test in each round ends the loop
    // there.
    for (uint32_t k = 0; k < frames && playing; ++k) {
      const uint32_t i = static_cast<uint32_t>(pos >> 32);
      uint32_t j = i + 1;
      // The last frame blends towards the first when looping, otherwise towards itself, so nothing
      // past the data is read.
      if (j >= frameCount) j = looping ? 0 : i;
      float l0, r0, l1, r1;
      Fetch(i, &l0, &r0);
      Fetch(j, &l1, &r1);
      const float frac = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      out[2 * k] += (l0 + (l1 - l0) * frac) * g;
      out[2 * k + 1] += (r0 + (r1 - r0) * frac) * g;
      pos += step;
      if ((pos >> 32) >= nextMark) Cross(i);
    }
  }

  // Output frames that can be mixed before the next note, rounded up. At step 1.0 from frame 0
  // with a note at 512, the limit is 511 and the answer 511: the last frame read is 510, blended
  // with 511.
  uint64_t FramesBeforeRefillDue() const {
    if (!playing || !refillOwed || notes.empty()) return UINT64_MAX;
    // Stop one frame early: interpolation looks one frame ahead.
    const uint64_t limit = (NextNote() - 1) << 32;
    if (pos >= limit) return 0;
    return (limit - pos - 1) / step + 1;
  }

  void Forgive() { refillOwed = false; }

  void Lose() {
    lost = true;
    refillOwed = false;
  }

 private:
  // Returns 16-bit units for both widths: 8-bit samples are unsigned, so 0 becomes -32768 and 255
  // becomes 32512. Mono goes to both sides; channels beyond the second are ignored.
  void Fetch(uint32_t frame, float* left, float* right) const {
    const uint8_t* p = data.data() + static_cast<size_t>(frame) * format.blockAlign;
    if (format.bitsPerSample == 16) {
      *left = static_cast<int16_t>(p[0] | (p[1] << 8));
      *right = format.channels > 1 ? static_cast<int16_t>(p[2] | (p[3] << 8)) : *left;
    } else {
      *left = static_cast<float>((p[0] - 128) * 256);
      *right = format.channels > 1 ? static_cast<float>((p[1] - 128) * 256) : *left;
    }
  }

  // Runs under the mixer's mutex, so a woken writer gets its Lock only after the current mix is
  // done.
  void Fire(const Notification& n) {
    n.event->Set();
    refillOwed = true;
  }

  // The next frame at which something happens: a notification or the end.
  uint64_t NextMark() const {
    const uint64_t at = pos >> 32;
    for (const Notification& n : notes) {
      const uint64_t frame = n.offset / format.blockAlign;
      if (frame > at) return frame;
    }
    // The end is a mark for loops too, because Cross does the wrapping.
    return frameCount;
  }

  // The next notification frame, counting on past the end for a loop.
  uint64_t NextNote() const {
    const uint64_t at = pos >> 32;
    for (const Notification& n : notes) {
      const uint64_t frame = n.offset / format.blockAlign;
      if (frame > at) return frame;
    }
    // With 1000 frames, notes at 0 and 500 and the position at 700, the next note is 0 + 1000.
    return notes.front().offset / format.blockAlign + frameCount;
  }

  // One step may pass several frames, so the whole span after `from` up to the new position is
  // checked. Looping over 1000 frames from 999 to 1001, notes at 0 and 1 count as 1000 and 1001
  // and both fire.
  void Cross(uint64_t from) {
    const uint64_t to = pos >> 32;
    for (const Notification& n : notes) {
      const uint64_t frame = n.offset / format.blockAlign;
      const bool reached = (frame > from && frame <= to);
      const bool reachedAfterWrap =
          looping && frame + frameCount > from && frame + frameCount <= to;
      if (reached || reachedAfterWrap) Fire(n);
    }
    if (to >= frameCount) {
      if (looping) {
        // Only the whole frames wrap; keeping the fraction avoids a jump in pitch or phase at the
        // seam.
        pos = ((to % frameCount) << 32) | (pos & 0xFFFFFFFFu);
      } else {
        // A finished one-shot rewinds, so the next Play starts from the beginning.
        playing = false;
        pos = 0;
        refillOwed = false;
      }
    }
    nextMark = NextMark();
  }

  // Shared ownership lets a buffer outlive the device that made it.
  std::shared_ptr<Mixer> mixer;
  const WaveFormat format;
  std::vector<uint8_t> data;
  const uint32_t frameCount;
  const uint32_t capabilities;
  uint64_t step;     // source frames per output frame, 32.32 fixed point
  uint64_t pos = 0;  // source frame, 32.32 fixed point
  uint64_t nextMark = 0;
  bool playing = false;
  bool looping = false;
  bool lost = false;
  bool refillOwed = false;
  int32_t volume = kLevelFull;
  float gain = 1.0f;
  std::vector<Notification> notes;
  bool locked = false;
  uint32_t lockOffset = 0;
  std::vector<uint8_t> scratch;
};

// Refuses formats the buffer code cannot handle. The checks make blockAlign nonzero and leave at
// least one whole frame, which the divisions and Fetch rely on. The mixer must itself be held by a
// shared_ptr for shared_from_this.
std::unique_ptr<Buffer> Mixer::CreateBuffer(const WaveFormat& format, uint32_t bytes,
                                            uint32_t caps) {
  if (format.formatTag != kFormatPcm) return nullptr;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return nullptr;
  if (format.channels < 1 || format.channels > 8) return nullptr;
  if (format.samplesPerSec < 100 || format.samplesPerSec > 200000) return nullptr;
  if (format.blockAlign != format.bitsPerSample / 8 * format.channels) return nullptr;
  if (bytes < 4 || bytes > (256u << 20) || bytes < format.blockAlign) return nullptr;
  return std::make_unique<MixerBuffer>(shared_from_this(), format, bytes, caps);
}

void Mixer::Mix(float* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex);
  // Buffers add to `out`, so the caller zeroes it first and clamps the sum afterwards.
  for (MixerBuffer* b : buffers) b->MixInto(out, frames);
}

uint32_t Mixer::FramesBeforeRefillDue() {
  std::lock_guard<std::mutex> lock(mutex);
  // Starting here caps the 64-bit "no limit" of idle buffers, so the cast below cannot truncate.
  uint64_t best = UINT32_MAX;
  for (const MixerBuffer* b : buffers) best = std::min(best, b->FramesBeforeRefillDue());
  return static_cast<uint32_t>(best);
}

void Mixer::ForgiveRefills() {
  std::lock_guard<std::mutex> lock(mutex);
  for (MixerBuffer* b : buffers) b->Forgive();
}

void Mixer::LoseAll() {
  std::lock_guard<std::mutex> lock(mutex);
  for (MixerBuffer* b : buffers) b->Lose();
}

}  // namespace audio
