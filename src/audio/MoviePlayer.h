// Plays an MPEG-1 movie into a texture that the caller draws as a quad each
// frame, with its sound on the sound device.
//
//   player.Open(device, sound, MovieGamePath(high, "opening"), true, percent);
//   player.Run();
//   each frame: player.DrawQuad(0, 0, 800, 600);   (or bind CurrentTexture())
//               if (player.PollEnd() == -1) ...     the movie has ended
//   player.Close();
//
// A thread of its own decodes the picture, converts each frame into the
// texture that is not being drawn when the frame is due at the movie's own
// rate (late frames are dropped), and keeps the sound buffer filled. The
// sound's clock and the picture's start together. With a clocked sound
// device the thread takes its turn whenever the device catches up with the
// clock, so a run on a fixed frame clock shows the same frames every time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "audio/CMovieTexture.h"
#include "audio/MovieSound.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Event.h"
#include "platform/audio/SoundTurns.h"
#include "platform/gfx/Device.h"
#include "platform/movie/Movie.h"
#include "resources/SafeFile.h"

// Failure codes of MoviePlayer::Open, shown as "hr=0x%x" in its messages.
inline constexpr int32_t kMovieFailed = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kMovieOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t kMovieBadName = static_cast<int32_t>(0x80070057u);
inline constexpr int32_t kMovieNotFound = static_cast<int32_t>(0x80040216u);
inline constexpr int32_t kMovieNotReadable = static_cast<int32_t>(0x80070005u);
inline constexpr int32_t kMovieCannotConnect = static_cast<int32_t>(0x80040217u);
inline constexpr int32_t kMovieNoDecoder = static_cast<int32_t>(0x80040218u);
inline constexpr int32_t kMovieTypeRefused = static_cast<int32_t>(0x8004022Au);
inline constexpr int32_t kMovieNoSoundBuffer = static_cast<int32_t>(0x88780078u);

class MoviePlayer {
 public:
  MoviePlayer() = default;
  ~MoviePlayer() { Close(); }
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // Opens the movie at the game path (OpenMovieFile's rule: as named, else
  // with ".mpg"), with its sound at `volume` percent (clamped to 0..99, plus
  // one) through `soundDevice` when `withSound`. 0, or a failure code after
  // the failure's message box and a log line; nothing is left open then. A
  // movie without sound, or a program without a sound device, plays its
  // picture alone.
  int Open(gfx::Device* gfxDevice, audio::Device* soundDevice, const std::string& path,
           bool withSound, int volume);
  // Starts the picture and the sound from the beginning, the first frame in
  // the texture on return. False when nothing is open or it already ran.
  bool Run();
  // -1 once, when the movie has ended (then it is stopped; a movie whose file
  // turned out damaged ends there, logged); otherwise 0.
  int PollEnd();
  // Stops and releases everything (the destructor does too).
  void Close();

  bool IsOpen() const { return renderer.GetTexture() != nullptr; }
  // The texture holding the last complete frame, asked anew every frame: the
  // two textures take turns. Null when nothing is open.
  gfx::Texture* CurrentTexture() const { return renderer.GetTexture(); }
  // The movie's quad at (x, y) sized w x h, upright: the texture's rows hold
  // the picture bottom row first, so the top edge takes vMax.
  void Quad(float x, float y, float w, float h, uint32_t diffuse, gfx::VertexTL out[4]) const;
  // Binds CurrentTexture, draws the quad with normal blending and clears
  // boundTexture. The device's result.
  gfx::Result DrawQuad(float x, float y, float w, float h, uint32_t diffuse = 0xFFFFFFFFu);

  gfx::Device* device = nullptr;
  int32_t videoWidth = 0;
  int32_t videoHeight = 0;
  int32_t videoPitch = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  float uMax = 1.0f;
  float vMax = 1.0f;
  int32_t volume = 100;
  int32_t level = audio::kLevelSilent;  // the sound's, hundredths of a decibel
  CMovieTexture renderer;

 private:
  int Fail(int32_t code, const std::string& detail);
  void MovieThread();
  bool ShowDueFrames(int64_t nowMicros);
  bool DecodeNext();
  void ReportFailure();

  std::string path;
  FilePtr file;
  std::unique_ptr<movie::Source> source;
  movie::PictureReader picture;
  movie::SoundReader soundReader;
  MovieSound sound;

  std::thread thread;
  audio::SoundTurns turns;
  audio::Event started{true};
  std::atomic<bool> stopRequested{false};
  // Set by the thread, last, when the movie has ended (failure says why if
  // it ended early); the main thread reads failure only after seeing it.
  std::atomic<bool> ended{false};
  std::string failure;
  bool ran = false;
  bool endReported = false;
  bool failureLogged = false;

  // The thread's own.
  uint32_t startMs = 0;
  int64_t pendingMicros = 0;  // when the decoded, not yet shown frame is due
  bool pendingFrame = false;
  bool pictureDone = false;
  int64_t pictureEndMicros = 0;
};
