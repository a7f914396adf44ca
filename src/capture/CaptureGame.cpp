/*
 * Sets up what a round needs and carries out the sounds it asks for. The round's large buffers are
 * sized once, and the render target and depth surface are made only when there is a device and the
 * assets are loaded, so both can be set up again without harm. Sound requests check their number,
 * are counted in `sounds` and then go to the shared sound objects. The last method turns the
 * solver's answer into the path that the capture animation follows.
 */
#include "capture/CaptureGame.h"

#include <cstdio>

#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/SafeFile.h"

CaptureGame::CaptureGame() { MakeRoundBuffers(); }

CaptureGame::CaptureGame(DeferBuffers) : solver(CaptureSolver::Deferred{}) {}

void CaptureGame::MakeRoundBuffers() {
  solver.MakeBuffers();
  // `capturePath` stands for all four vectors: once it has a size, a later call leaves them and
  // their contents alone.
  if (!capturePath.empty()) return;
  capturePath.resize(kPathCapacity);
  captureDirs.resize(kPathCapacity);
  bossShots.resize(kBossShotCount);
  stars.resize(kStarCount);
}

void CaptureGame::Init(gfx::Device* dev, EngineHost* engineHost) {
  device = dev;
  host = engineHost;
  timeLeftMs = defaultTimeMs;
}

void CaptureGame::LoadAssets(gfx::Device* dev) {
  device = dev;
  LoadCapturePictures(dev, &assets);
  LoadCaptureSounds();
  timeLeftMs = defaultTimeMs;
  // Must be set before the call below, which returns early while the assets count as not loaded.
  assetsLoaded = true;
  CreateDeviceResources(dev);
}

void CaptureGame::CreateDeviceResources(gfx::Device* dev) {
  device = dev;
  // Released ahead of the check, so a call with a null device still drops the old surfaces.
  ReleaseDeviceResources();
  // Nothing to draw into before the first round.
  if (dev == nullptr || !assetsLoaded) return;
  if (gfx::Failed(dev->CreateTexture(kFieldTargetSize, kFieldTargetSize, gfx::Format::X8R8G8B8,
                                     gfx::Pool::Default, true, &assets.fieldTarget))) {
    assets.fieldTarget.reset();
    Log(kLogFailure, "the field picture's render target could not be created");
  }
  if (gfx::Failed(
          dev->CreateDepthSurface(kFieldTargetSize, kFieldTargetSize, &assets.fieldDepth))) {
    assets.fieldDepth.reset();
    Log(kLogFailure, "the field picture's depth surface could not be created");
  }
}

void CaptureGame::ReleaseDeviceResources() {
  assets.fieldTarget.reset();
  assets.fieldDepth.reset();
}

void CaptureGame::LoadStageVoices(int stageNumber) {
  for (int k = 0; k < kGameSeSlots; ++k) {
    char name[64];
    // Stage 3, voice 7 gives "STAGEDATA\VOICE\STAGE3\v07.wav".
    std::snprintf(name, sizeof name, "STAGEDATA\\VOICE\\STAGE%d\\v%02d.wav", stageNumber, k);
    gameStageVoices[k].LoadWavFromArchive(name, systemArchive);
  }
}

namespace {

bool IsEffect(int n) { return n >= 1 && n <= 16; }
bool IsVoice(int k) { return k >= 0 && k < kGameSeSlots; }

}  // namespace

void CaptureGame::PlaySe(int n, bool loop) {
  if (!IsEffect(n)) return;
  // Effects count from 1: effect 4 is counted in `sePlays[4]` but played from `gameSe[3]`.
  ++sounds.sePlays[static_cast<size_t>(n)];
  gameSe[n - 1].Play(loop);
}

void CaptureGame::PlaySeIfIdle(int n) {
  // A request dropped here is not counted either.
  if (!IsEffect(n) || gameSe[n - 1].IsPlaying()) return;
  PlaySe(n);
}

void CaptureGame::StopSe(int n) {
  if (!IsEffect(n)) return;
  ++sounds.seStops[static_cast<size_t>(n)];
  gameSe[n - 1].Stop();
}

void CaptureGame::FadeOutSe(int n, int kind) {
  if (!IsEffect(n)) return;
  ++sounds.seFades[static_cast<size_t>(n)];
  gameSe[n - 1].FadeOut(kind);
}

void CaptureGame::PlayStageVoice(int k) {
  if (!IsVoice(k)) return;
  ++sounds.voicePlays[static_cast<size_t>(k)];
  sounds.lastVoice = k;
  gameStageVoices[k].Play(false);
}

void CaptureGame::StopStageVoice(int k) {
  if (!IsVoice(k)) return;
  ++sounds.voiceStops[static_cast<size_t>(k)];
  gameStageVoices[k].Stop();
}

void CaptureGame::PlayCutSound() {
  ++sounds.cutPlays;
  gameCutSe.Play(false);
}

void CaptureGame::PlayCaptureSound() {
  ++sounds.capturePlays;
  gameCaptureSe.Play(false);
}

void CaptureGame::PlayHitSound() {
  ++sounds.hitPlays;
  gameHitSe.Play(false);
}

void CaptureGame::StartStageMusic() {
  ++sounds.musicStarts;
  const std::string path = "SOUND\\bgm\\" + stage.bgmName;
  // An empty or refused name also stops the music that was playing.
  if (stage.bgmName.empty() || !CheckLooseName(path)) {
    gameBgm.Stop();
    return;
  }
  if (gameBgm.Open(path) != 0) {
    Log(kLogNotice, "the stage music " + path + " could not be opened");
    return;
  }
  gameBgm.Play(true);
}

void CaptureGame::StopStageMusic() {
  ++sounds.musicStops;
  gameBgm.Stop();
}

void CaptureGame::FadeOutStageMusic(int kind) {
  ++sounds.musicFades;
  gameBgm.FadeOut(kind);
}

bool CaptureGame::ChooseSide() {
  cutting = false;
  // Cleared before the solver runs, so a failure leaves no earlier path to follow.
  capturePathCount = 0;
  capturePathLength = 0;
  if (!solver.ChooseSide(field, trail, lastCutDir)) return false;
  const PathCorner* path = solver.ChosenPath();
  const int count = solver.ChosenCount();
  for (int k = 0; k < count; ++k) {
    capturePath[static_cast<size_t>(k)] = path[k].cell;
    captureDirs[static_cast<size_t>(k)] = path[k].dir;
  }
  // The last index, not the number of corners: with 5 corners, entries 0 to 4 are filled and this
  // becomes 4.
  capturePathCount = count - 1;
  capturePathLength = solver.ChosenLength();
  return true;
}
