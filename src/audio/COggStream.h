// Music or a voice streamed from an Ogg Vorbis file through a two-second
// device buffer that a thread of its own refills, half a buffer at a time,
// when the play position passes the buffer's halves.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "audio/OggDecoder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Event.h"
#include "platform/audio/SoundTurns.h"

class COggStream {
 public:
  COggStream() = default;
  ~COggStream();
  COggStream(const COggStream&) = delete;
  COggStream& operator=(const COggStream&) = delete;

  // 0, or -1 for no device. Stops, forgets the buffer, volume 99.
  int SetDevice(audio::Device* soundDevice);
  // 0; -1 when the file cannot be opened or is not Ogg Vorbis, or while
  // playing; -2 when the buffer cannot be set up. `path` is resolved in the
  // game directory (names from scripts and saved files are checked before,
  // with CheckLooseName).
  int Open(const std::string& path);
  // False while fading, while playing, or with no file open.
  bool Play(bool loop);
  // Ends playing quickly and waits for the thread; on a stream that is not
  // playing, closes the file and frees the buffer.
  void Stop();
  // Kinds 0..3 last about 0.66 s, 1.65 s, 3.3 s and 0.04 s. Nothing while a
  // fade runs or when nothing plays.
  void FadeOut(int kind);
  // percent + 1 below 100 (negative counts as 0), else 100; a playing stream
  // applies it within about 8 ms.
  void SetVolume(int percent);
  bool IsPlaying() const { return playing; }
  std::string GetTitle() const { return title; }

  audio::Device* device = nullptr;
  audio::WaveFormat format{};
  int32_t bufferSize = 0;
  std::unique_ptr<audio::Buffer> buffer;
  std::thread thread;
  // Set when the play position reaches offset 0 and bufferSize / 2.
  audio::Event halfEvents[2] = {audio::Event(false), audio::Event(false)};
  bool looping = false;
  std::atomic<bool> playing{false};
  OggDecoder decoder;  // the open file and its decoder state
  audio::Event started{true};
  audio::Event stopped{true};
  std::string path;
  std::string title;
  std::atomic<float> level{0.0f};
  std::atomic<float> fadeLevel{0.0f};
  std::atomic<int32_t> fadeStep{5};
  std::atomic<int32_t> fadeInterval{33};
  std::atomic<bool> fading{false};
  std::atomic<float> volume{99.0f};
  std::atomic<uint32_t> lastFadeTick{0};
  int infoChannels = 0;
  long infoRate = 0;

 private:
  bool ZeroBuffer(bool restoreOnce);
  void Reap();
  void ReleaseAll();
  void StreamThread();
  void ApplyVolume(float* applied, bool force);
  int IdlePauseMs();
  void EndThread(bool signalStopped);

  audio::SoundTurns turns;
};
