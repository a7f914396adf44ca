/*
 * Loads a sound's bytes, from a loose file or an archive entry, into one device buffer, plays it
 * from there and fades it on a second thread. Both loaders unload first and meet in LoadBytes,
 * which sets the loaded flag only once the buffer is filled; Play, Stop and FadeOut do nothing
 * until then. The fade thread uses the buffer without a lock and shares its state through atomics,
 * so the buffer may be freed only after that thread is joined.
 */
#include "audio/CSoundEffect.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "audio/SoundLevel.h"
#include "audio/WavChunks.h"
#include "platform/os/Os.h"
#include "resources/FilePrefetch.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/SafeFile.h"

namespace {

constexpr int kFadeTickMs = 32;
constexpr int kFadePauseMs = 8;
constexpr int kStopWaitMs = 2000;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  const std::string resolved = os::ResolveGamePath(path);
  if (FilePrefetch::Take(resolved, CSoundEffect::kMaxWavBytes, out)) return !out->empty();
  const FileProblem problem = ReadRegularFile(resolved, CSoundEffect::kMaxWavBytes, out);
  if (problem == FileProblem::None) return !out->empty();
  // A missing sound is common (the script names what the game lacks) and
  // its caller logs it; the other problems are worth a line of their own.
  if (problem != FileProblem::Missing)
    Log(kLogFailure, path + ": " + std::string(FileProblemText(problem)));
  return false;
}

}  // namespace

CSoundEffect::~CSoundEffect() {
  if (loaded) Stop();
  EndFadeThread();
  // The thread uses the buffer: it must be gone before the buffer is.
  if (fadeThread.joinable()) fadeThread.join();
}

void CSoundEffect::SetDevice(audio::Device* soundDevice) {
  if (loaded) Stop();
  EndFadeThread();
  if (fadeThread.joinable()) fadeThread.join();
  device = soundDevice;
}

bool CSoundEffect::LoadWav(const std::string& path) {
  Unload();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  return LoadBytes(std::move(bytes), path);
}

bool CSoundEffect::LoadWavFromArchive(const std::string& entryName, const PackArchive& archive) {
  Unload();
  std::vector<uint8_t> bytes;
  if (!archive.ReadAll(entryName, &bytes)) return false;
  return LoadBytes(std::move(bytes), entryName);
}

void CSoundEffect::Unload() {
  if (loaded) Stop();
  EndFadeThread();
  // Joinable here only if EndFadeThread timed out; this join has no limit, so the buffer is not
  // freed under a live thread.
  if (fadeThread.joinable()) fadeThread.join();
  buffer.reset();
  data.clear();
  dataSize = 0;
  loaded = false;
}

bool CSoundEffect::LoadBytes(std::vector<uint8_t>&& bytes, const std::string& loadedName) {
  WavChunks chunks;
  if (!FindWavChunks(bytes.data(), bytes.size(), &chunks)) return false;
  format = chunks.format;
  data = std::move(bytes);
  // Cuts the tail first, then the head, so the offset still counts from the file's start: with
  // dataOffset 44 and dataSize 1000 the vector shrinks to 1044 bytes, then to the 1000 of sound.
  data.resize(chunks.dataOffset + chunks.dataSize);
  data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(chunks.dataOffset));
  dataSize = static_cast<int32_t>(chunks.dataSize);

  NormaliseWaveFormat(&format);
  audio::Device* d = device;
  if (d) {
    buffer = d->CreateBuffer(
        format, static_cast<uint32_t>(dataSize),
        audio::kCapFrequency | audio::kCapPan | audio::kCapVolume | audio::kCapGlobalFocus);
  }
  if (!buffer) return false;
  uint8_t *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer->Lock(0, static_cast<uint32_t>(dataSize), &p1, &n1, &p2, &n2) != audio::Result::Ok) {
    buffer.reset();
    return false;
  }
  std::memcpy(p1, data.data(), n1);
  buffer->Unlock();
  loaded = true;
  name = loadedName;
  return true;
}

bool CSoundEffect::Play(bool loop) {
  if (!loaded) return false;
  Stop();
  buffer->SetVolume(BufferLevel(LevelLaw(volume, 0.0f)));
  buffer->SetCurrentPosition(0);
  buffer->Play(loop);
  // Stop sets this to 100 when it cuts a fade short; a new run starts unfaded.
  fadeLevel = 0.0f;
  playing = true;
  looping = loop;
  return true;
}

bool CSoundEffect::Stop() {
  if (!loaded) return false;
  EndFadeThread();
  if (!playing) {
    fadeState = 0;
    return true;
  }
  buffer->Stop();
  fadeState = 0;
  playing = false;
  return true;
}

// Ends a fade under way (its thread stops at its next turn) and reaps a fade
// thread that has ended by itself.
void CSoundEffect::EndFadeThread() {
  if (!fadeThread.joinable()) return;
  if (fadeRunning) {
    fadeLevel = 100.0f;
    fadeRunning = false;
    turns.Wake();
    // The thread may be in its pause, so it is woken before this wait. A timeout is logged and
    // leaves the thread unjoined.
    if (!fadeDone.Wait(kStopWaitMs)) {
      Log(kLogFailure, "Stop failed.\n");
      return;
    }
    fadeDone.Reset();
  }
  turns.Wake();
  fadeThread.join();
}

void CSoundEffect::FadeOut(int kind) {
  if (!loaded || !playing || fadeState == 1) return;
  EndFadeThread();
  // The step is added at each tick: from 0, step 8 passes 99 after 13 ticks (104), step 3 after 34
  // (102), step 1 after 100, and the tick after that stops the sound. Another kind keeps the step
  // set last. The fade starts from whatever fadeLevel SetLevel left.
  switch (kind) {
    case 0: fadeStep = 8; break;
    case 1: fadeStep = 3; break;
    case 2: fadeStep = 1; break;
    default: break;
  }
  fadeState = 1;
  fadeRunning = true;
  // A fade that ended by itself leaves this set, and the next EndFadeThread would then not wait.
  fadeDone.Reset();
  // Taken here, not when the thread gets going, so that the fade's ticks
  // fall on the same clock values in every run.
  const uint32_t startMs = os::TimeMs();
  turns.Enter();
  try {
    fadeThread = std::thread(&CSoundEffect::FadeThread, this, startMs);
  } catch (const std::system_error&) {
    // No thread: the sound keeps playing unfaded.
    turns.Leave();
    fadeState = 0;
    fadeRunning = false;
  }
}

void CSoundEffect::FadeThread(uint32_t startMs) {
  uint32_t lastTick = startMs;
  for (;;) {
    if (!fadeRunning || device.load() == nullptr) {
      fadeDone.Set();
      break;
    }
    const uint32_t now = os::TimeMs();
    if (now - lastTick > static_cast<uint32_t>(kFadeTickMs)) {
      if (fadeState == 1) {
        if (fadeLevel > 99.0f) {
          buffer->Stop();
          fadeState = 0;
          level = static_cast<float>(audio::kLevelSilent);
          playing = false;
          fadeRunning = false;
          fadeDone.Set();
          break;
        }
        level = LevelLaw(volume, fadeLevel);
        fadeLevel = fadeLevel + static_cast<float>(fadeStep);
      } else {
        fadeRunning = false;
      }
      buffer->SetVolume(BufferLevel(level));
      lastTick = now;
    }
    turns.Pause(kFadePauseMs);
  }
  turns.Leave();
}

void CSoundEffect::SetVolume(int percent) {
  percent = std::clamp(percent, 0, 99);
  volume = static_cast<float>(percent + 1);
  // Leaves fadeLevel out, so it undoes what SetLevel lowered; a running fade puts its own level
  // back at its next tick, worked out from the new volume.
  if (loaded && IsPlaying()) buffer->SetVolume(BufferLevel(LevelLaw(volume, 0.0f)));
}

void CSoundEffect::SetLevel(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (!loaded) return;
  // Level and fade share one scale: 70 percent becomes fadeLevel 30. During a fade this moves the
  // point it has reached, and 0 percent gives 100, which ends it at the next tick.
  fadeLevel = static_cast<float>(100 - percent);
  level = LevelLaw(volume, fadeLevel);
  buffer->SetVolume(BufferLevel(level));
}

bool CSoundEffect::IsPlaying() {
  // An unlooped sound that runs out leaves the playing flag set, so the buffer itself is asked.
  return loaded && (buffer->GetStatus() & audio::kStatusPlaying) != 0;
}

std::string CSoundEffect::GetName() const { return loaded ? name : std::string(); }
