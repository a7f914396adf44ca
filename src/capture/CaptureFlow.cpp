// A round from its start to the hand-back: StartStage, the frame with its
// order of work, and the state machine that runs the intro and the endings.
#include <algorithm>
#include <cmath>

#include "capture/CaptureGame.h"
#include "resources/CImage.h"
#include "resources/PackArchive.h"

namespace {

using namespace CaptureState;

// The marker's animation restarts with its first picture.
constexpr int kMarkerFrameRestartMs = 200;
// The field pictures: 800 x 600 in the top-left corner of 1024 x 1024.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The three-piece bonus: the pieces' pictures are item kinds 5..7.
constexpr int kFirstPieceKind = 5;
constexpr int kBonusMinRadius = 1280;  // tenths of a pixel
constexpr float kBonusMaxSpin = 0.35f;
constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) { return degrees * kPi / 180.0f; }

}  // namespace

void CaptureGame::StartStage(const std::string& name) {
  MakeRoundBuffers();
  if (!assetsLoaded) LoadAssets(device);
  stageName = name;

  ResetMarker();
  playStopped = false;
  timeLeftMs = defaultTimeMs;
  markerFrame = 0;
  markerFrameMs = kMarkerFrameRestartMs;
  ResetField();
  // A round left in the middle of a capture or a sweep must not carry its
  // dot, or its old path, into this one.
  captureAnimating = false;
  for (Tracer& t : tracers) t.active = false;
  sweep = ClearSweep{};
  markerEvents = MarkerEvents{};
  idleVoiceMs = 0;

  // The stage file writes lives, power and time where it keeps its
  // settings; the round keeps them here.
  stage.lives = lives;
  stage.powerLevel = powerLevel;
  stage.timeLeftMs = timeLeftMs;
  LoadStageFile(name, stage, stageRequests, MainRandomGenerator());
  lives = stage.lives;
  powerLevel = stage.powerLevel;
  timeLeftMs = stage.timeLeftMs;
  ApplyStageRequests();

  // The file's cells are taken as written; here they are bounded to the
  // grid before anything indexes it with them.
  for (int i = 0; i < stage.enemyCount; ++i) {
    EnemySlot& e = stage.enemies[static_cast<size_t>(i)];
    e.x = std::clamp(e.x, 0, kFieldColumns - 1);
    e.y = std::clamp(e.y, 0, kFieldRows - 1);
    e.homeX = std::clamp(e.homeX, 0, kFieldColumns - 1);
    e.homeY = std::clamp(e.homeY, 0, kFieldRows - 1);
    // A speed or an orbit from the file is bounded too, so that none can
    // stall a frame or overflow a cell: beyond these they would only leave
    // the field the sooner.
    e.speed = std::clamp(e.speed, 0, kMaxEnemySpeed);
    if (e.kind == 7) e.dirY = std::clamp(e.dirY, -kMaxOrbitRadius, kMaxOrbitRadius);
    e.dead = false;
    e.animFrame = 0;
    e.animTimerMs = 0;
    // What the last round left of a fade-in, a respawn or a mode goes too.
    e.appearing = false;
    e.appearTimerMs = 0;
    e.respawnTimerMs = 0;
    e.mode = 0;
    e.modeTimerMs = 0;
    e.bumpCooldownMs = 0;
    e.moving = 0;
    if (e.kind == 1) e.speed = 1;
  }
  RemoveAllSparks();
  for (int i = 0; i < stage.itemCount; ++i) {
    ItemSlot& item = stage.items[static_cast<size_t>(i)];
    item.x = std::clamp(item.x, 0, kFieldColumns - 1);
    item.y = std::clamp(item.y, 0, kFieldRows - 1);
  }

  gameState = kIntroStageFadeIn;
  stateTimer = 1024;
  inputFrozen = false;
  if (stage.roundNumber == 1) hudOffset = -512;

  // The field picture is drawn from opaque pictures; the intro then fades
  // the pictures in.
  assets.coverQuad.SetAlpha(255);
  assets.revealQuad.SetAlpha(255);
  RenderFieldPicture();
  assets.coverQuad.SetAlpha(0);
  assets.revealQuad.SetAlpha(0);

  sparkles.fill(Sparkle{});
  pieceFlags.fill(false);
  stopTime = false;
  speedUp = false;
  threePieceBonus = false;
  lowTimeWarningArmed = true;
  enemiesFrozen = true;

  LoadStageVoices(stage.stageNumber);
}

void CaptureGame::ApplyStageRequests() {
  if (stageRequests.loadPictures) {
    LoadStagePicture(stageRequests.coverPictureName, assets.coverTexture);
    LoadStagePicture(stageRequests.revealPictureName, assets.revealTexture);
  }
  if (stageRequests.startMusic) StartStageMusic();
  if (stageRequests.placeBoss) PlaceBoss(stageRequests.bossType);
}

void CaptureGame::LoadStagePicture(const std::string& name, CTexture& texture) {
  if (device == nullptr) return;
  texture.Release();
  if (!texture.Create(device, kFieldTargetSize, kFieldTargetSize, gfx::Format::X8R8G8B8)) return;
  CImage picture;
  if (picture.LoadPng("STAGEDATA\\BG\\" + name + ".png", systemArchive) != 0) {
    picture.Create(kScreenWidth, kScreenHeight);
  }
  CImage staging;
  if (!staging.Create(kFieldTargetSize, kFieldTargetSize)) return;
  // A picture smaller than the screen is copied as far as it goes.
  staging.Blit(picture, 0, 0, std::min(picture.Width(), kScreenWidth),
               std::min(picture.Height(), kScreenHeight), 0, 0);
  texture.Upload(staging.Pixels());
}

int CaptureGame::Frame(int32_t elapsedMs) {
  ++framesRun;
  frameMs = std::clamp(elapsedMs, 0, kMaxFrameMs);
  if (!playStopped && gameState == kPlay) {
    timeLeftMs -= frameMs;
    if (cutting) {
      idleVoiceMs = 0;
    } else {
      idleVoiceMs += frameMs;
      if (idleVoiceMs > kIdleVoiceMs) {
        PlayStageVoice(6);
        idleVoiceMs = 0;
      }
    }
  }
  StarSoundCooldown();
  FrameBody();
  return 0;
}

void CaptureGame::FrameBody() {
  if (dying) {
    MissSequenceStep(frameMs);
  } else if (!captureAnimating) {
    const MarkerInput input = ReadMarkerInput();
    const std::span<const ItemSlot> items(stage.items.data(),
                                          static_cast<size_t>(std::max(stage.itemCount, 0)));
    PlayerStep(input, items);
    if (speedUp) {
      // Not once the first step has closed a cut: the capture owns the
      // trail now, and a step would restart it.
      if (!captureAnimating) PlayerStep(input, items);
      speedUpMs -= frameMs;
      if (speedUpMs < 0) speedUp = false;
    }
  }
  ActOnMarkerEvents();

  if (stopTime) {
    stopTimeMs -= frameMs;
    if (stopTimeMs < 0) {
      stopTime = false;
      FadeOutSe(4, 0);
      StartStageMusic();
    }
  }

  // A transition the story began finishes over the intro.
  if (gameState >= 1 && gameState <= kIntroStageFlash && host != nullptr) {
    host->DrawStoryTransition();
  }

  if (device != nullptr) device->SetDepthTest(false);
  if (gameState == kClearHudLeaves) {
    DrawBlended(assets.revealQuad, 0, 0, kScreenWidth, kScreenHeight);
  } else {
    DrawField();
  }
  DrawHud();
  ItemsStep();
  SparklesStep();
  BossStep();
  if (gameState < kClearHudLeaves || gameState > 29) DrawMarker();
  for (int i = 0; i < std::clamp(stage.enemyCount, 0, kEnemySlots); ++i) EnemyStep(i);
  ExplosionsStep();
  CaptureAnimationStep();
  // Every place of the ring: a spark struck into the last ones runs too.
  for (int i = 0; i < kSparkCount; ++i) SparkStep(i);
  FragmentsStep();
  StarsStep();
  ActOnMarkerEvents();  // what hit the marker since its step
  StepState();

  if (gameState == kPlay) {
    if (lives < 1) {
      gameState = kGameOverLetters;
      stateTimer = 2560;
      PlayStageVoice(10);
    } else if (timeLeftMs < 0) {
      gameState = kTimeUpSetUp;
    }
  }
  if (device != nullptr) device->SetDepthTest(true);
}

void CaptureGame::ActOnMarkerEvents() {
  MarkerEvents& e = markerEvents;
  for (int k = 0; k < e.cutSounds; ++k) PlayCutSound();
  for (int k = 0; k < e.missTickSounds; ++k) PlayHitSound();
  for (int k = 0; k < e.hitSoundRestarts; ++k) {
    StopSe(15);
    PlaySe(15);
  }
  for (int k = 0; k < e.hitVoices; ++k) PlayStageVoice(8);
  for (int k = 0; k < e.explosionCount; ++k) {
    const Cell at = e.explosions[static_cast<size_t>(k)];
    SpawnExplosion(static_cast<float>(at.x), static_cast<float>(at.y), kMissExplosionSize,
                   kMissExplosionSize);
  }
  e = MarkerEvents{};
}

void CaptureGame::StepState() {
  if (gameState != kPlay) stateTimer = std::max(0.0f, stateTimer - static_cast<float>(frameMs));
  switch (gameState) {
    case kIntroStageFadeIn:
    case kIntroStageFlash:
    case kIntroStageShown:
    case kIntroRoundDrop:
    case kIntroBothShown:
    case kIntroFallAway: IntroStep(); break;
    case kClearSetUp: ClearSetUp(); break;
    case kClearSweep:
      if (ClearSweepStep()) {
        FinishClearSweep();
        stateTimer = 4000;
        gameState = kClearBounce;
      }
      break;
    case kClearBounce: ClearBounce(); break;
    case kClearShown: ClearShown(); break;
    case kClearHudLeaves:
      if (stage.roundNumber == 3) {
        hudOffset -= frameMs / 2;
        if (hudOffset < -128) gameState = kClearReturn;
      } else {
        gameState = kClearReturn;
      }
      break;
    case kClearReturn:
      FadeOutStageMusic(0);
      if (stage.roundNumber == 3) stage.roundNumber = 0;
      if (host != nullptr) host->ReturnToStory(stage.revealPictureName, stage.nextScript);
      break;
    case kGameOverLetters: GameOverStep(); break;
    case kGameOverWait: GameOverWait(); break;
    case kBonus: BonusStep(); break;
    case kBonusEnd: gameState = kPlay; break;
    case kTimeUpSetUp: TimeUpSetUp(); break;
    case kTimeUpLetters: TimeUpStep(); break;
    default: break;
  }
}

void CaptureGame::DrawBlended(CSprite& sprite, float x, float y, float w, float h, int alpha,
                              int blend) {
  if (device == nullptr || sprite.texture == nullptr) return;
  sprite.SetAlpha(alpha);
  sprite.SetBlend(blend);
  sprite.Draw(device, x, y, w, h);
  sprite.SetAlpha(255);
  sprite.SetBlend(0);
}

void CaptureGame::BonusStep() {
  const float ms = static_cast<float>(frameMs);
  bonusSpin = std::min(bonusSpin + 0.003f * ms, kBonusMaxSpin);
  bonusAngle = std::fmod(bonusAngle + ms * bonusSpin, 360.0f);
  bonusRadius = std::max(bonusRadius - 5 * frameMs, kBonusMinRadius);

  if (device != nullptr) {
    const float r = static_cast<float>(bonusRadius) / 10.0f;
    float px[3], py[3];
    for (int k = 0; k < 3; ++k) {
      const float a = Radians(bonusAngle + 120.0f * static_cast<float>(k));
      px[k] = boss.x + r * std::sin(a);
      py[k] = boss.y - r * std::cos(a);
    }
    // The band joins the three places and closes on the first.
    const float h = 6.0f - 3.0f * std::sin(0.1f * static_cast<float>(bonusTimerMs));
    const uint32_t alpha = static_cast<uint32_t>(128 + static_cast<int>(0.025f * bonusAngle));
    gfx::VertexTL band[8] = {};
    for (int p = 0; p < 4; ++p) {
      for (int side = 0; side < 2; ++side) {
        gfx::VertexTL& v = band[2 * p + side];
        v.x = px[p % 3] + (side == 0 ? -h : h) - 0.5f;
        v.y = py[p % 3] - 0.5f;
        v.z = 0.5f;
        v.rhw = 1.0f;
        v.diffuse = (alpha << 24) | 0xFF0000u;
      }
    }
    device->SetTexture(nullptr);
    boundTexture = nullptr;
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::One);
    device->DrawTL(gfx::Primitive::TriangleStrip, 6, band);
    for (int k = 0; k < 3; ++k) {
      DrawBlended(assets.items[static_cast<size_t>(kFirstPieceKind + k)], px[k] - 32, py[k] - 32,
                  64, 64);
    }
  }

  bonusTimerMs -= frameMs;
  if (bonusTimerMs < 0) {
    gameState = kPlay;
    StartBonusStars();
  }
}
