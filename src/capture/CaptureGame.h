// The area-capture action game: one round from StartStage to the hand-back
// to the story, run frame by frame. The members are spread over source files
// by concern:
//   CaptureGame.cpp       set-up, assets, device resources, sounds
//   CaptureFlow.cpp       StartStage, Frame and its body, the state machine
//   CaptureLetters.cpp    the big letters of the intro and the endings
//   CaptureSweep.cpp      the clear sweep
//   CaptureMarker.cpp     the marker, cutting, the retreat, the miss
//   CaptureAnimation.cpp  the tracer of a capture, the fragments, the claim
//   CaptureDraw.cpp       the field picture, the cut line, the marker
//   CaptureItems.cpp      items, their effects, the sparkles, the bonus
//   CaptureHud.cpp        the head-up display
//   CaptureExplosions.cpp the explosion ring
//   CaptureEnemies.cpp    the enemies
//   CaptureSparks.cpp     the sparks running along the cut
//   CaptureBoss.cpp       the boss's placing, step, relocation and death
//   CaptureBossTypes.cpp  the seven types' movement and volleys
//   CaptureBossShots.cpp  the boss's bullets and lasers
//   CaptureStars.cpp      the stars of claimed blocks
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "capture/CaptureAssets.h"
#include "capture/CaptureField.h"
#include "capture/CaptureMarker.h"
#include "capture/CaptureRound.h"
#include "capture/CaptureSolver.h"
#include "capture/StageFile.h"
#include "input/EngineHost.h"
#include "platform/gfx/Device.h"
#include "resources/MainRandom.h"

class CaptureGame {
 public:
  CaptureGame();  // with the round's buffers
  // Without the round's large buffers (the chosen path, the boss's shots,
  // the stars, the solver's) until MakeRoundBuffers, which the first
  // StartStage calls: a session that never plays a round does not pay for
  // them at start-up.
  struct DeferBuffers {};
  explicit CaptureGame(DeferBuffers);
  void MakeRoundBuffers();  // sizes them as the plain constructor does; once

  // ---- set-up (CaptureGame.cpp) ----

  // At start-up: the device, the application and the time limit back to its
  // default. The pictures and sounds wait for the first round (start-up does
  // only what the title needs).
  void Init(gfx::Device* device, EngineHost* host = nullptr);
  // Every picture and sound but the stage voices, and the time limit back to
  // its default; once, from the first StartStage. Missing files are not
  // reported.
  void LoadAssets(gfx::Device* device);
  bool assetsLoaded = false;
  // The field picture's 1024 x 1024 render target and depth surface, made
  // once the assets are loaded and after every device reset, released before
  // a reset.
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  // Stage voices 0..19 from "STAGEDATA\VOICE\STAGE<n>\", replacing the
  // previous stage's; a missing voice leaves its slot empty.
  void LoadStageVoices(int stageNumber);

  // Sounds of the round. Each plays at once (when loaded) and is counted in
  // `sounds`, so tests can see what a frame asked for.
  void PlaySe(int n, bool loop = false);  // effect n, 1..16 ("SOUND\%02d.wav")
  // Effect n unless it is playing now.
  void PlaySeIfIdle(int n);
  void StopSe(int n);
  void FadeOutSe(int n, int kind);
  void PlayStageVoice(int k);  // 0..19
  void StopStageVoice(int k);
  void PlayCutSound();      // "SOUND\kiri.wav"
  void PlayCaptureSound();  // "SOUND\kakomi.wav"
  void PlayHitSound();      // "SOUND\butukari.wav"
  // The stage music: "SOUND\bgm\" + bgmName, looping, on the game's own
  // stream. A name that is not a plain file name is refused and logged.
  void StartStageMusic();
  void StopStageMusic();
  void FadeOutStageMusic(int kind);
  CaptureSoundCounts sounds;

  // ---- the round's flow (CaptureFlow.cpp, CaptureLetters.cpp,
  //      CaptureSweep.cpp) ----

  // Starts a round from "STAGEDATA\<name>.conf": resets the field and the
  // marker, reads the stage file, applies what it asks for (pictures, music,
  // boss), loads the stage voices and begins the intro.
  void StartStage(const std::string& stageName);
  // One frame of the round, drawn into the current scene; the elapsed time
  // is clamped to 66 ms. Always 0.
  int Frame(int32_t elapsedMs);
  // The marker's requests of the last steps, acted on: sounds, voices,
  // explosions; the record is cleared.
  void ActOnMarkerEvents();

  // The pieces of StartStage and Frame.
  // The stage file's requests: the two pictures, the music, the boss.
  void ApplyStageRequests();
  // "STAGEDATA\BG\<name>.png" into `texture`, 1024 x 1024, the picture at
  // its top-left corner; an empty picture when it cannot be loaded.
  void LoadStagePicture(const std::string& name, CTexture& texture);
  // The work of one frame after the clock, in its order.
  void FrameBody();
  // The round's states, after the rest of the frame.
  void StepState();
  // A picture w x h at (x, y) with `alpha` in blend mode `blend`; the
  // sprite is left opaque, untinted and normally blended, as other drawing
  // expects it. Nothing without a device or a picture.
  void DrawBlended(CSprite& sprite, float x, float y, float w, float h, int alpha = 255,
                   int blend = 0);
  // The letters' states (CaptureLetters.cpp).
  void IntroStep();     // 10..15
  void ClearSetUp();    // 20
  void ClearBounce();   // 22
  void ClearShown();    // 23
  void GameOverStep();  // 30
  void GameOverWait();  // 31
  void TimeUpSetUp();   // 50
  void TimeUpStep();    // 51
  // The three-piece bonus (state 40): the pieces circling the boss.
  void BonusStep();
  // The clear sweep (CaptureSweep.cpp): StartClearSweep runs a cut back
  // and sends the tracers off; ClearSweepStep moves and draws them, true
  // once they are all home; FinishClearSweep claims the whole field.
  void StartClearSweep();
  bool ClearSweepStep();
  void FinishClearSweep();

  int gameState = 0;  // CaptureState::k...; 0 is play
  float stateTimer = 0;
  int frameMs = 0;
  int idleVoiceMs = 0;
  int hudOffset = 0;
  RoundLetters letters;  // the intro's and the endings' big letters
  float bonusAngle = 0;
  float bonusSpin = 0;
  int bonusRadius = 0;
  int bonusTimerMs = 0;
  ClearSweep sweep;
  int defaultTimeMs = 180000;  // the limit when the stage file gives none
  int timeLeftMs = 180000;
  bool playStopped = false;
  bool inputFrozen = false;
  bool enemiesFrozen = false;

  // ---- the marker (CaptureMarker.cpp) ----

  // The marker on the border's top-left corner, no cut, no retreat, no miss
  // running, the trail empty: a round starts clean.
  void ResetMarker();
  // One step of the marker: along the border, or starting, drawing, closing
  // or running back along a cut. `items` are the round's items; present
  // kind-0 ones stop a cut.
  void PlayerStep(const MarkerInput& input, std::span<const ItemSlot> items);
  // The pad of pad configuration 0 as the marker reads it this frame.
  MarkerInput ReadMarkerInput();
  // One run-back step: the cut around the marker opens again and the marker
  // goes to the previous position; past the first, the cut is cancelled.
  void RetreatStep();
  // Takes the cut back: its cells open again, its start is border again and
  // the marker stands on it.
  void CancelCut();
  // CancelCut with the cost of a life, unless a capture is running (then
  // nothing at all happens).
  void MissCancelCut();
  // Something touched the marker or the cut: starts the miss sequence
  // (ignored while one runs).
  void PlayerHit();
  // The miss sequence, run by the frame instead of PlayerStep while `dying`:
  // explosions for a little over 2 seconds, then the cut is abandoned.
  void MissSequenceStep(int elapsedMs, MainRandom& random = MainRandomGenerator());

  int markerX = kMarkerStartX;
  int markerY = kMarkerStartY;
  int markerDir = 0;  // direction of the last successful move; 0 before the first
  int borderDir = 0;  // the way round the border the marker is following
  Cell lastMarked;    // the last position pushed on the retreat stack
  std::array<Cell, kRetreatCapacity> retreatStack{};
  int retreatIndex = 0;
  bool retreating = false;
  bool dying = false;
  int missPhase = 0;
  int missElapsedMs = 0;
  int missTickMs = 0;
  bool captureRunning = false;  // a closed cut is being captured
  int markerFrame = 0;          // 0..11, 100 ms each
  int markerFrameMs = 0;
  MarkerEvents markerEvents;

  CutTrail trail;
  int cutStartDir = kDirDown;
  int lastCutDir = kDirDown;
  bool cutting = false;

  // ---- the field and the capture (CaptureAnimation.cpp, CaptureDraw.cpp) ----

  // The round's starting grid and block grid.
  void ResetField() { field.ResetField(); }
  // Chooses the side of the closed cut in `trail` and copies the chosen path
  // into `capturePath`; `cutting` becomes false either way. False when the
  // border could not be walked (logged): the capture is cancelled, nothing
  // is copied, and the cut is to be taken back as at the end of a retreat.
  bool ChooseSide();
  // The dot that runs along the chosen path before the claim.
  void StartCaptureAnimation();
  // Moves and draws the dot; when it is done, claims the side (FillCapture),
  // plays the capture voice and redraws the field picture. Nothing while
  // `inputFrozen`.
  void CaptureAnimationStep(MainRandom& random = MainRandomGenerator());
  // Claims the chosen side and returns the blocks newly claimed; the trail
  // is emptied, the fragments of the claimed cover start falling and an
  // enclosed boss gets a new place. -1, with nothing changed, without a
  // chosen side.
  int FillCapture(MainRandom& random = MainRandomGenerator());
  int CountUnclaimedBlocks() const { return field.CountUnclaimedBlocks(); }
  // Moves and draws the falling fragments of the cover by `frameMs`.
  void FragmentsStep();
  // Starts the two triangles of the cover over the cells (x1, y1)-(x2, y2).
  void StartFragments(int x1, int y1, int x2, int y2, MainRandom& random = MainRandomGenerator());
  // When the boss's cell (its pending new place while it is relocating) is
  // claimed: a new place on an open cell, and the relocation (re)started.
  void RelocateEnclosedBoss(MainRandom& random);

  // Redraws the field picture from the grid into its render target (the
  // reset notice too); recounts the unclaimed blocks. Without a target only
  // the count is taken.
  void RenderFieldPicture();
  // The field picture as one quad, then this frame's cut cells over it.
  void DrawField();
  // The marker and its power picture.
  void DrawMarker();

  CaptureField field;
  CaptureSolver solver;
  // The chosen border path, for the dot that runs along it.
  std::vector<Cell> capturePath;
  std::vector<int> captureDirs;
  int capturePathCount = 0;  // index of the last corner (the cut's start)
  int capturePathLength = 0;
  std::array<Tracer, kTracerCount> tracers{};
  bool captureAnimating = false;
  int unclaimedBlocks = 0;
  std::array<Fragment, kFragmentCount> fragments{};
  int fragmentCount = 0;  // records in use, at most kFragmentCount
  int nextFragment = 0;   // the ring's next record
  int fieldRedraws = 0;   // how often the field picture was drawn

  // ---- items, sparkles, head-up display (CaptureItems.cpp, CaptureHud.cpp) ----

  // Collection, effects, the three-piece check, pulse and drawing.
  void ItemsStep();
  void SpawnSparkle(float x, float y, float riseSpeed, float size, int colour);
  void SparklesStep();
  // The strip at the top: HP bar, score, stage and round, lives, pieces,
  // time. Also drawn by the story between rounds 1 and 2 and 2 and 3, from
  // whatever state the round left.
  void DrawHud();
  // Draws the sprite's picture w x h at (x, y) with the opacity, tint and
  // blend mode given (CSprite's modes: 0 normal, 2 additive); nothing when
  // the slot has no picture, so a missing file leaves a gap, not a white box.
  void DrawPicture(CSprite& sprite, float x, float y, float w, float h, int alpha = 255,
                   uint32_t colour = 0xFFFFFF, int blend = 0);

  StageSettings stage;  // what the stage files set; items and enemies
  StageRequests stageRequests;
  int lives = 6;
  int powerLevel = 0;
  int score = 0;
  bool speedUp = false;
  int speedUpMs = 0;
  bool stopTime = false;
  int stopTimeMs = 0;
  std::array<bool, 3> pieceFlags{};
  bool threePieceBonus = false;
  float timePulse = 0;
  bool lowTimeWarningArmed = true;
  std::array<Sparkle, kSparkleCount> sparkles{};

  // ---- explosions (CaptureExplosions.cpp) ----

  // Takes the next place of the ring: centre (x, y), w x h pixels.
  void SpawnExplosion(float x, float y, float w, float h);
  // Draws and advances every explosion.
  void ExplosionsStep();
  std::array<Explosion, kExplosionCount> explosions{};
  int nextExplosion = 0;

  // ---- enemies and sparks (CaptureEnemies.cpp, CaptureSparks.cpp) ----

  // Moves, checks and draws listed enemy i: a dead one waits, respawns and
  // fades in; a live one takes its sub-steps, hits the cutting marker, dies
  // on claimed ground and strikes sparks off the cut. Nothing at all while
  // `playStopped`.
  void EnemyStep(int i, MainRandom& random = MainRandomGenerator());
  // A new place on an open cell for dead enemy i, which starts fading in
  // there with its kind's presets; false when none was found (it stays dead
  // and tries again next frame).
  bool RespawnEnemy(int i, MainRandom& random = MainRandomGenerator());
  // Listed enemies not dead.
  int CountLiveEnemies() const;
  // Every live enemy explodes (64 x 64) and dies.
  void ExplodeAllEnemies();
  // Moves, checks and draws spark i of the ring.
  void SparkStep(int i);
  // Two sparks from the cut cell (x, y), running both ways along the cut
  // line; one when the cell has a single cut neighbour (the line's end),
  // nothing when it has none.
  void StrikeSparks(int x, int y);
  // Every spark gone (a cut closed, taken back or abandoned, the miss
  // sequence over, a new round).
  void RemoveAllSparks();

  std::array<Spark, kSparkCount> sparks{};
  int nextSpark = 0;  // the ring's next place

  // ---- the boss, its shots and the stars (CaptureBoss.cpp,
  //      CaptureBossTypes.cpp, CaptureBossShots.cpp, CaptureStars.cpp) ----

  // A boss of `type` at a random place, its HP refilled unless the stage
  // file said "CONTINUE"; its shots cleared.
  void PlaceBoss(int type, MainRandom& random = MainRandomGenerator());
  // Once a frame: the round's HP threshold (then the death sequence), else
  // the type's behaviour, then the shots.
  void BossStep(MainRandom& random = MainRandomGenerator());
  // The explosions of the boss's end; the last one clears the round.
  void BossDeathStep(MainRandom& random = MainRandomGenerator());
  // The round is won once the HP falls to this.
  int BossThreshold() const { return (3 - stage.roundNumber) * 12240; }
  // The boss's pictures, tinted and rotated, at its place.
  void DrawBoss(int alpha = 255);
  // Where orb k (0..9) of the type 6 ring is now, pixels.
  ShotPoint RingOrb(int k) const;
  // The types' behaviour (CaptureBossTypes.cpp): the phase program of
  // types 0, 2, 3, 5 and the wanderers 1, 4, 6.
  void PhaseBossStep(MainRandom& random);
  void WandererStep();
  // A shot in the first free slot (or `slot` when it is free); false when
  // there is none.
  bool StartBossShot(float x, float y, float vx, float vy, int kind, int slot = -1);
  // Moves, ends, bounces and draws the shots (CaptureBossShots.cpp).
  void BossShotsStep();
  // A star at (x, y) with the velocity given, in the ring's next record.
  void StartStar(float x, float y, float vx, float vy, int level);
  // The 612 stars of the three-piece bonus from the pieces' places.
  void StartBonusStars();
  // Moves the stars to the boss, applies their damage, draws them.
  void StarsStep();
  // The star-hit sound's cooldown, run by the frame.
  void StarSoundCooldown();

  BossState boss;
  std::vector<BossShot> bossShots;  // kBossShotCount, sized once
  std::vector<Star> stars;          // ring of kStarCount, sized once
  int nextStar = 0;
  int starsInFlight = 0;        // stars flying to the boss, counted each frame
  int starSoundCooldownMs = 0;  // the star-hit sound waits while above 0
  int cutLineStrikes = 0;       // shots that struck the cut line (and its sparks)

  // ---- the rest ----

  CaptureAssets assets;
  gfx::Device* device = nullptr;
  EngineHost* host = nullptr;
  std::string stageName;
  int framesRun = 0;
};
