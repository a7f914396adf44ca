/*
 * Opens a movie's picture and sound readers on one shared source, then runs a thread that holds
 * one decoded frame ahead, shows it when its time comes and services the sound between frames. The
 * caller goes through Open, Run, PollEnd and Close; Run works once per Open, and Open starts by
 * closing what was there. The thread owns the readers and the frame state while it runs, so the
 * caller joins it before touching them. The thread hands over its failure text by setting the
 * ended flag.
 */
#include "audio/MoviePlayer.h"

#include <algorithm>
#include <system_error>

#include "audio/MovieFiles.h"
#include "audio/SoundLevel.h"
#include "platform/os/Os.h"
#include "resources/CSprite.h"
#include "resources/Log.h"

namespace {

constexpr int kHandshakeWaitMs = 2000;
constexpr int kLongestPauseMs = 8;

constexpr char kNotFoundText[] =
    "Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\nThis sample reads a "
    "media file from the DirectX SDK's media path.\r\nPlease install the DirectX 9 SDK on this "
    "machine.";
constexpr char kSourceText[] = "Could not add source filter to graph!  hr=0x%x";
constexpr char kSplitterText[] =
    "Could not add renderer filter to graph!  MPEG-I Stream Splitter hr=0x%x";
constexpr char kVideoDecoderText[] =
    "Could not add renderer filter to graph!  MPEG Video Decoder hr=0x%x";
constexpr char kAudioDecoderText[] =
    "Could not add renderer filter to graph!  MPEG Audio Decoder hr=0x%x";
constexpr char kSoundDeviceText[] =
    "Could not add renderer filter to graph!  Default DirectSound Device hr=0x%x";
constexpr char kOutputPinText[] = "Could not find output pin!  hr=0x%x";
constexpr char kConnectText[] = "Could not connect pins!  hr=0x%x";

}  // namespace

// Logs, then closes, so that a failed Open leaves nothing half open; returning the code lets each
// error path in Open end in one statement.
int MoviePlayer::Fail(int32_t code, const std::string& detail) {
  LogAt(kLogFailure, "movie " + path + ": " + detail, "MoviePlayer::Open", 0);
  Close();
  return code;
}

int MoviePlayer::Open(gfx::Device* gfxDevice, audio::Device* soundDevice,
                      const std::string& moviePath, bool withSound, int volumePercent) {
  Close();
  device = gfxDevice;
  path = moviePath;
  volume = std::clamp(volumePercent, 0, 99) + 1;

  FileProblem problem = FileProblem::None;
  uint64_t size = 0;
  file = OpenMovieFile(path, &problem, &size);
  if (!file) {
    switch (problem) {
      case FileProblem::Missing: ShowError(kNotFoundText); return Fail(kMovieNotFound, "not found");
      case FileProblem::UnsafeName:
        ShowError(kSourceText, static_cast<unsigned>(kMovieBadName));
        return Fail(kMovieBadName, "the name leaves the game folder");
      default:
        ShowError(kSourceText, static_cast<unsigned>(kMovieNotReadable));
        return Fail(kMovieNotReadable, std::string(FileProblemText(problem)));
    }
  }
  // Built on the descriptor that the file member owns, which is why Close drops the source before
  // the file.
  source = movie::FileSource(fileno(file.get()), static_cast<int64_t>(size));

  movie::Problem readerProblem = movie::Problem::None;
  std::string detail;
  if (!picture.Open(source.get(), &readerProblem, &detail)) {
    int32_t code = kMovieCannotConnect;
    switch (readerProblem) {
      case movie::Problem::NoMemory:
        code = kMovieOutOfMemory;
        ShowError(kSplitterText, static_cast<unsigned>(code));
        break;
      case movie::Problem::NoPicture:
        code = kMovieFailed;
        ShowError(kOutputPinText, static_cast<unsigned>(code));
        break;
      case movie::Problem::PictureCodec:
        code = kMovieNoDecoder;
        ShowError(kVideoDecoderText, static_cast<unsigned>(code));
        break;
      case movie::Problem::PictureSize:
        code = kMovieTypeRefused;
        ShowError(kConnectText, static_cast<unsigned>(code));
        break;
      default: ShowError(kConnectText, static_cast<unsigned>(code)); break;
    }
    return Fail(code, detail);
  }

  const int made = renderer.SetMediaType(device, picture.Width(), picture.Height());
  if (made != 0) return Fail(made, "no movie texture");
  videoWidth = renderer.videoWidth;
  videoHeight = renderer.videoHeight;
  videoPitch = renderer.videoPitch;
  textureWidth = renderer.textures[0]->Width();
  textureHeight = renderer.textures[0]->Height();
  // The texture can be larger than the picture, and only the filled part is drawn: 320 x 240 in
  // 512 x 256 gives 0.625 and 0.9375.
  uMax = static_cast<float>(videoWidth) / static_cast<float>(textureWidth);
  vMax = static_cast<float>(videoHeight) / static_cast<float>(textureHeight);

  level = withSound ? BufferLevel(LevelLaw(static_cast<float>(volume), 0.0f)) : audio::kLevelSilent;
  if (withSound && soundDevice != nullptr) {
    if (soundReader.Open(source.get(), &readerProblem, &detail)) {
      if (!sound.Create(soundDevice, &soundReader, level)) {
        ShowError(kSoundDeviceText, static_cast<unsigned>(kMovieNoSoundBuffer));
        return Fail(kMovieNoSoundBuffer, "no sound buffer for its sound");
      }
    } else if (readerProblem != movie::Problem::None) {
      const int32_t code =
          readerProblem == movie::Problem::NoMemory ? kMovieOutOfMemory : kMovieNoDecoder;
      ShowError(kAudioDecoderText, static_cast<unsigned>(code));
      return Fail(code, detail);
    }
  }
  return 0;
}

bool MoviePlayer::Run() {
  if (!IsOpen() || ran) return false;
  ran = true;
  stopRequested = false;
  ended = false;
  started.Reset();
  // Registered before the thread runs, so a clocked device waits for its
  // first turn.
  turns.Enter();
  try {
    thread = std::thread(&MoviePlayer::MovieThread, this);
  } catch (const std::system_error&) {
    turns.Leave();
    // The ran flag stays set, so PollEnd still reports this as an end and logs the text, even for
    // a caller that ignores the result.
    failure = "the movie thread cannot start";
    ended = true;
    return false;
  }
  // Set by the thread once the first frame is shown or has failed. A timeout is only noted: the
  // thread is running, and Run still succeeds.
  if (!started.Wait(kHandshakeWaitMs)) os::DebugOutput("Create Thread timeout.\n");
  started.Reset();
  return true;
}

int MoviePlayer::PollEnd() {
  if (!ran || endReported || !ended.load(std::memory_order_acquire)) return 0;
  endReported = true;
  // The thread sets ended before its last call on turns, so it may still be finishing here.
  if (thread.joinable()) thread.join();
  sound.Stop();
  ReportFailure();
  return -1;
}

void MoviePlayer::ReportFailure() {
  if (failure.empty() || failureLogged) return;
  failureLogged = true;
  LogAt(kLogFailure, "movie " + path + " stopped: " + failure, "MoviePlayer::PollEnd", 0);
}

void MoviePlayer::Close() {
  if (thread.joinable()) {
    stopRequested = true;
    turns.Wake();
    thread.join();
  }
  // Logs a failure that PollEnd was never asked about; the flag in ReportFailure keeps it to one
  // line. What follows is released users first: sound before its reader, readers before the
  // source.
  if (ended.load(std::memory_order_acquire)) ReportFailure();
  sound.Release();
  soundReader.Close();
  picture.Close();
  source.reset();
  file.reset();
  renderer.Release();
  videoWidth = videoHeight = videoPitch = textureWidth = textureHeight = 0;
  uMax = vMax = 1.0f;
  level = audio::kLevelSilent;
  ran = endReported = failureLogged = false;
  ended = false;
  failure.clear();
  pendingFrame = pictureDone = false;
  pendingMicros = pictureEndMicros = 0;
}

void MoviePlayer::Quad(float x, float y, float w, float h, uint32_t diffuse,
                       gfx::VertexTL out[4]) const {
  // Shifted by half a pixel so that texels line up with pixels under Direct3D 9's rule: 0, 0, 800,
  // 600 spans -0.5 to 799.5 and -0.5 to 599.5.
  const float left = x - 0.5f, top = y - 0.5f, right = x + w - 0.5f, bottom = y + h - 0.5f;
  out[0] = {left, top, 0.0f, 1.0f, diffuse, 0, 0.0f, vMax};
  out[1] = {right, top, 0.0f, 1.0f, diffuse, 0, uMax, vMax};
  out[2] = {left, bottom, 0.0f, 1.0f, diffuse, 0, 0.0f, 0.0f};
  out[3] = {right, bottom, 0.0f, 1.0f, diffuse, 0, uMax, 0.0f};
}

gfx::Result MoviePlayer::DrawQuad(float x, float y, float w, float h, uint32_t diffuse) {
  gfx::Texture* texture = CurrentTexture();
  if (device == nullptr || texture == nullptr) return gfx::E_Pointer;
  gfx::VertexTL quad[4];
  Quad(x, y, w, h, diffuse, quad);
  gfx::Result r = device->SetTexture(texture);
  // Cleared before the result is checked, so a failed SetTexture leaves no stale binding either.
  boundTexture = nullptr;
  if (gfx::Failed(r)) return r;
  r = device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
  if (gfx::Failed(r)) return r;
  return device->DrawTL(gfx::Primitive::TriangleStrip, 2, quad);
}

// Refills the one-frame lookahead. A regular end returns true and a damaged stream false; both set
// pictureDone and leave no frame pending.
bool MoviePlayer::DecodeNext() {
  switch (picture.Next(&pendingMicros, &failure)) {
    case movie::PictureReader::Step::Frame: pendingFrame = true; return true;
    case movie::PictureReader::Step::End:
      pendingFrame = false;
      pictureDone = true;
      return true;
    case movie::PictureReader::Step::Failed: break;
  }
  pendingFrame = false;
  pictureDone = true;
  return false;
}

// Shows the last frame that is due; those due before it are only decoded.
// A stop is heeded between frames, however far behind the picture is.
bool MoviePlayer::ShowDueFrames(int64_t nowMicros) {
  const int64_t frame = picture.FrameMicros();
  while (pendingFrame && pendingMicros <= nowMicros && !stopRequested.load()) {
    // With 40000 microseconds a frame and the clock at 100000, the frames due at 0 and 40000 are
    // skipped unconverted and the one due at 80000 is shown, as it lasts until 120000.
    if (pendingMicros + frame > nowMicros) renderer.RenderSample(picture.Convert());
    pictureEndMicros = pendingMicros + frame;
    if (!DecodeNext()) return false;
  }
  return true;
}

void MoviePlayer::MovieThread() {
  bool ok = DecodeNext();
  // The clock starts after the first decode, so the time that took does not make the movie start
  // late.
  startMs = os::TimeMs();
  ok = ok && sound.Start(&failure) && ShowDueFrames(0);
  // Set on failure too, or Run would wait out its two seconds.
  started.Set();
  while (ok && !stopRequested.load()) {
    // The 32-bit difference survives a wrap of the clock, and is widened before the multiplication
    // because microseconds pass 32 bits after about 71 minutes.
    const int64_t now = int64_t{static_cast<uint32_t>(os::TimeMs() - startMs)} * 1000;
    ok = sound.Service(&failure) && ShowDueFrames(now);
    // A negative EndMicros does not count as finished, so the loop goes on. The movie ends when
    // the sound is done and the last frame has had its full time.
    const bool soundDone = !sound.Exists() || (sound.EndMicros() >= 0 && now >= sound.EndMicros());
    if (!ok || (pictureDone && now >= pictureEndMicros && soundDone)) break;
    // A frame 2500 microseconds away gives a pause of 2 ms, one 30 ms away gives 8, so the sound
    // is serviced often; an overdue frame gives 1.
    const int64_t untilFrame = pendingFrame ? (pendingMicros - now) / 1000 : kLongestPauseMs;
    turns.Pause(static_cast<int>(std::clamp<int64_t>(untilFrame, 1, kLongestPauseMs)));
  }
  sound.Stop();
  // A stop asked for by the caller is not an end, so the flag stays false then. The release order
  // makes the failure text visible to whoever sees the flag set.
  if (!stopRequested.load()) ended.store(true, std::memory_order_release);
  turns.Leave();
}
