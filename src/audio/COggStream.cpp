#include "audio/COggStream.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include "audio/SoundLevel.h"
#include "platform/os/Os.h"

namespace {

constexpr int kHandshakeWaitMs = 2000;
constexpr int kIdlePauseMs = 8;
// With nothing to do until a half has played, the thread sleeps until about
// then (at most this long); a volume change, a fade or a stop wakes it.
constexpr int kLongIdlePauseMs = 250;
constexpr int kRefillPauseMs = 1;
constexpr int kStopPollMs = 10;

}  // namespace

COggStream::~COggStream() {
  Stop();
  Reap();
  ReleaseAll();
}

// Joins the thread. One that still plays (a stop that waited in vain) is
// made to end at its next turn first, so that it never outlives the stream.
void COggStream::Reap() {
  if (!thread.joinable()) return;
  if (playing) {
    fadeLevel = 100.0f;
    lastFadeTick = os::TimeMs() - 1000;
    fading = true;
    turns.Wake();
  }
  thread.join();
}

void COggStream::ReleaseAll() {
  decoder.Close();
  buffer.reset();
}

int COggStream::SetDevice(audio::Device* soundDevice) {
  Stop();
  Reap();
  ReleaseAll();
  device = soundDevice;
  volume = 99.0f;
  return soundDevice ? 0 : -1;
}

int COggStream::Open(const std::string& filePath) {
  if (playing) return -1;
  Reap();
  decoder.Close();
  path = filePath;
  if (!decoder.Open(os::ResolveGamePath(path))) return -1;
  const size_t slash = path.find_last_of('\\');
  title = slash == std::string::npos ? path : path.substr(slash + 1);

  if (!decoder.Info(&infoChannels, &infoRate)) {
    infoChannels = 2;
    infoRate = 32000;
  }
  buffer.reset();
  format = audio::WaveFormat{};
  format.formatTag = audio::kFormatPcm;
  format.bitsPerSample = 16;
  // Out-of-range values give a format the device refuses: -2 below.
  const bool sane = infoChannels > 0 && infoChannels <= 255 && infoRate > 0 && infoRate <= 1000000;
  format.channels = static_cast<uint16_t>(sane ? infoChannels : 0);
  format.samplesPerSec = static_cast<uint32_t>(sane ? infoRate : 0);
  format.blockAlign = static_cast<uint16_t>(format.channels * 2);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  bufferSize = static_cast<int32_t>(2 * format.avgBytesPerSec);
  if (device && sane) {
    buffer = device->CreateBuffer(format, static_cast<uint32_t>(bufferSize),
                                  audio::kCapVolume | audio::kCapPositionNotify |
                                      audio::kCapAccuratePosition | audio::kCapGlobalFocus |
                                      audio::kCapSoftware);
  }
  halfEvents[0].Reset();
  halfEvents[1].Reset();
  if (!buffer ||
      !buffer->SetNotificationPositions(
          {{0, &halfEvents[0]}, {static_cast<uint32_t>(bufferSize / 2), &halfEvents[1]}}) ||
      !ZeroBuffer(true)) {
    // Nothing half open: Play needs both the file and the buffer.
    ReleaseAll();
    return -2;
  }
  return 0;
}

bool COggStream::ZeroBuffer(bool restoreOnce) {
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  const uint32_t size = static_cast<uint32_t>(bufferSize);
  audio::Result r = buffer->Lock(0, size, &p1, &n1, &p2, &n2);
  if (r == audio::Result::Lost && restoreOnce) {
    buffer->Restore();
    r = buffer->Lock(0, size, &p1, &n1, &p2, &n2);
  }
  if (r != audio::Result::Ok) return false;
  std::memset(p1, 0, n1);
  if (n2 != 0) std::memset(p2, 0, n2);
  buffer->Unlock();
  return true;
}

bool COggStream::Play(bool loop) {
  if (fading || playing || !decoder.IsOpen() || !buffer) return false;
  Reap();
  playing = true;
  looping = loop;
  level = 0.0f;
  fadeLevel = 0.0f;
  fading = false;
  ZeroBuffer(true);
  halfEvents[0].Reset();
  halfEvents[1].Reset();
  stopped.Reset();
  // Registered before the thread runs, so the mixer waits for its first turn.
  turns.Enter();
  try {
    thread = std::thread(&COggStream::StreamThread, this);
  } catch (const std::system_error&) {
    turns.Leave();
    os::DebugOutput("Create Thread failed.\n");
    os::DebugOutput("Create Thread timeout.\n");
    started.Reset();
    // Without a thread nothing would ever clear `playing`.
    playing = false;
    return false;
  }
  if (!started.Wait(kHandshakeWaitMs)) os::DebugOutput("Create Thread timeout.\n");
  started.Reset();
  return true;
}

void COggStream::Stop() {
  if (playing) {
    fadeLevel = 99.0f;
    // Tick at the thread's next turn whatever the clock says, so a stop never
    // waits for the clock (it stands still within a frame with a fixed step).
    lastFadeTick = os::TimeMs() - static_cast<uint32_t>(fadeInterval) - 1;
    if (!fading) {
      fadeStep = 100;
      fading = true;
    }
    turns.Wake();
    // The thread may also have reached the end of the file just now; that
    // path does not signal `stopped`, so watch `playing` too.
    bool ended = false;
    for (int waited = 0; waited < kHandshakeWaitMs && !ended; waited += kStopPollMs) {
      if (stopped.Wait(kStopPollMs)) {
        stopped.Reset();
        ended = true;
      } else {
        ended = !playing;
      }
    }
    if (ended) {
      Reap();
    } else {
      os::DebugOutput("Stop failed.\n");
    }
  } else {
    Reap();
    ReleaseAll();
    playing = false;
    level = static_cast<float>(audio::kLevelSilent);
  }
  fading = false;
}

void COggStream::FadeOut(int kind) {
  if (fading || !playing) return;
  switch (kind) {
    case 0:
      fadeInterval = 33;
      fadeStep = 5;
      break;
    case 1:
      fadeInterval = 33;
      fadeStep = 2;
      break;
    case 2:
      fadeInterval = 33;
      fadeStep = 1;
      break;
    case 3:
      fadeInterval = 6;
      fadeStep = 15;
      break;
    default: fadeInterval = 33; break;
  }
  fadeLevel = 0.0f;
  lastFadeTick = os::TimeMs();
  fading = true;
  turns.Wake();
}

void COggStream::SetVolume(int percent) {
  if (percent < 0) percent = 0;
  volume = static_cast<float>(percent < 100 ? percent + 1 : 100);
  if (playing) turns.Wake();
}

void COggStream::ApplyVolume(float* applied, bool force) {
  const float v = volume;
  if (!force && v == *applied) return;
  *applied = v;
  if (level == 0.0f) {
    buffer->SetVolume(BufferLevel(LevelLaw(v, 0.0f)));
  } else {
    level = LevelLaw(v, fadeLevel);
    buffer->SetVolume(BufferLevel(level));
  }
}

// Releases everything the thread used; `playing` goes false last, since the
// main thread takes that to mean it may touch the stream again.
void COggStream::EndThread(bool signalStopped) {
  buffer->Stop();
  decoder.Close();
  buffer.reset();
  if (signalStopped) level = static_cast<float>(audio::kLevelSilent);
  // Also at the end of the file: a fade that outlived its sound would make
  // the next Play refuse.
  fading = false;
  playing = false;
  if (signalStopped) stopped.Set();
  turns.Leave();
}

// How long the thread may sleep before the play position reaches the next
// half: a little past it, so the half's event is set when the thread looks.
int COggStream::IdlePauseMs() {
  const uint32_t half = static_cast<uint32_t>(bufferSize / 2);
  const uint32_t rate = format.avgBytesPerSec;
  if (half == 0 || rate == 0) return kIdlePauseMs;
  const uint32_t position = buffer->GetCurrentPosition() % static_cast<uint32_t>(bufferSize);
  const uint32_t left = half - position % half;
  const uint64_t ms = static_cast<uint64_t>(left) * 1000 / rate + 2;
  return static_cast<int>(std::clamp<uint64_t>(ms, kIdlePauseMs, kLongIdlePauseMs));
}

void COggStream::StreamThread() {
  const uint32_t half = static_cast<uint32_t>(bufferSize / 2);
  std::vector<uint8_t> staging = OggDecoder::MakeStaging(half);
  uint32_t fill = 0;
  started.Set();

  bool first = true;
  int endHalf = -1;  // the half that holds the end of a non-looping file
  float appliedVolume = -1.0f;
  for (;;) {
    bool refill = first;
    uint32_t target = 0;
    if (!first) {
      int finished = -1;  // the half that has just finished playing
      if (halfEvents[0].Wait(0)) {
        target = half;
        finished = 1;
        refill = true;
      } else if (halfEvents[1].Wait(0)) {
        target = 0;
        finished = 0;
        refill = true;
      }
      if (refill && endHalf >= 0 && finished == endHalf) {
        EndThread(false);
        return;
      }
    }

    if (fading) {
      const uint32_t now = os::TimeMs();
      if (now - lastFadeTick > static_cast<uint32_t>(fadeInterval.load())) {
        level = LevelLaw(volume, fadeLevel);
        fadeLevel = fadeLevel + static_cast<float>(fadeStep);
        buffer->SetVolume(BufferLevel(level));
        lastFadeTick = now;
      }
      if (fadeLevel > 99.0f) {
        EndThread(true);
        return;
      }
    }

    if (!refill) {
      ApplyVolume(&appliedVolume, false);
      turns.Pause(fading ? kIdlePauseMs : IdlePauseMs());
      continue;
    }

    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    audio::Result r = buffer->Lock(target, half, &p1, &n1, &p2, &n2);
    if (r == audio::Result::Lost) {
      buffer->Restore();
      buffer->Play(true);
      r = buffer->Lock(target, half, &p1, &n1, &p2, &n2);
    }
    if (r != audio::Result::Ok) {
      turns.Pause(kRefillPauseMs);
      continue;
    }
    if (endHalf >= 0 || !playing) {
      std::memset(p1, 0, n1);
    } else if (decoder.FillHalf(&staging, &fill, p1, half, looping)) {
      endHalf = target == 0 ? 0 : 1;
    }
    buffer->Unlock();

    if (first) {
      ApplyVolume(&appliedVolume, true);
      buffer->SetCurrentPosition(0);
      buffer->Play(true);
      first = false;
    }
    turns.Pause(kRefillPauseMs);
  }
}
