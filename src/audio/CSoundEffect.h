// A short sound loaded whole from a WAV file (loose or from an archive) into
// one device buffer and played from memory; it can loop, change volume and
// fade out on a small thread of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Event.h"
#include "platform/audio/SoundTurns.h"

class PackArchive;

class CSoundEffect {
 public:
  // Room for six minutes of CD-quality sound; anything larger is no effect.
  static constexpr size_t kMaxWavBytes = 64u << 20;

  CSoundEffect() = default;
  ~CSoundEffect();
  CSoundEffect(const CSoundEffect&) = delete;
  CSoundEffect& operator=(const CSoundEffect&) = delete;

  void SetDevice(audio::Device* soundDevice);
  // A WAV file, path relative to the game directory. False (and silent) for
  // a missing or unreadable file, a file without "fmt " or "data", or a
  // format the device cannot play. A file that is not regular or larger than
  // 64 MiB is refused and logged. (Names from scripts and saved files are
  // checked before, with CheckLooseName.)
  bool LoadWav(const std::string& path);
  // The same from an archive entry.
  bool LoadWavFromArchive(const std::string& entryName, const PackArchive& archive);
  bool Play(bool loop);         // false when nothing is loaded
  bool Stop();                  // false when nothing is loaded
  void FadeOut(int kind);       // 0 fast, 1 medium, 2 slow; only while playing
  void SetVolume(int percent);  // 0..99 (clamped), stored as percent + 1
  void SetLevel(int percent);   // 0..100 (clamped): "@se_volume"
  bool IsPlaying();             // the buffer says it plays
  std::string GetName() const;

  std::unique_ptr<audio::Buffer> buffer;
  audio::WaveFormat format{};
  std::vector<uint8_t> data;
  int32_t dataSize = 0;
  std::thread fadeThread;
  std::string name;
  std::atomic<float> volume{100.0f};
  std::atomic<audio::Device*> device{nullptr};
  bool loaded = false;
  std::atomic<bool> playing{false};
  std::atomic<float> level{0.0f};
  std::atomic<float> fadeLevel{0.0f};
  // Kind 0's step until a fade says otherwise, so a fade of an unknown kind
  // still ends.
  std::atomic<int32_t> fadeStep{8};
  std::atomic<int32_t> fadeState{0};
  std::atomic<bool> fadeRunning{false};
  bool looping = false;
  audio::Event fadeDone{true};

 private:
  // Takes the file's bytes: their "data" part stays in them, in place of a
  // copy of its own.
  bool LoadBytes(std::vector<uint8_t>&& bytes, const std::string& loadedName);
  void Unload();
  void EndFadeThread();
  void FadeThread(uint32_t startMs);

  audio::SoundTurns turns;
};
