// A round's flow frame by frame: the intro, the clock and the idle voice,
// the frame-time clamp, the endings (time up, game over, clear) and what
// each hands back to the story.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "capture/CaptureGame.h"
#include "mkdemo/PngWriter.h"
#include "mkdemo/Recipes.h"
#include "platform/os/Os.h"
#include "resources/CImage.h"
#include "resources/PackArchive.h"
#include "resources/PackNames.h"
#include "support/CaptureMedia.h"
#include "support/FakeEngineHost.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

using namespace CaptureState;

// A round of the given number: 100 seconds, one item, both scripts and
// both pictures named, and a boss of no type (it stays where it is and
// never fires) so that the round goes on.
std::string StageText(int round) {
  return testsupport::GameText(
      "STAGE:\n2\nROUND:\n" + std::to_string(round) +
      "\nTIME:\n100\nITEMSET:\n1,200,150\n:ENDDATA\n"
      "NEXTSCP:\nnext.scp\nGAMEOVERSCP:\nover.scp\nBGSET:\ncover,reveal\nBOSSSET:\n7\n");
}

// How many frames in a row began in one state.
struct StateRun {
  int state;
  int frames;
  bool operator==(const StateRun&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StateRun& r) {
  return out << "{" << r.state << ", " << r.frames << "}";
}

class FlowTest : public testing::Test {
 protected:
  void SetUp() override {
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    ASSERT_TRUE(testsupport::WriteArchive(
        dir / "system.pkd",
        {{"STAGEDATA\\round1.conf", StageText(1)},
         {"STAGEDATA\\round2.conf", StageText(2)},
         {"STAGEDATA\\round3.conf", StageText(3)},
         {"STAGEDATA\\bounds.conf",
          testsupport::GameText(
              "ROUND:\n1\nTEKISET:\n0,-20,500,1\n0,100,100,2000000000\n7,100,100,1,2000000000\n"
              ":ENDDATA\nITEMSET:\n1,999,-5\n:ENDDATA\nBOSSSET:\n7\n")}}));
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    game = std::make_unique<CaptureGame>();
    game->Init(nullptr, &host);
  }
  void TearDown() override {
    game.reset();
    systemArchive = PackArchive();
    os::SetGameDir(previousGameDir);
  }

  // Frames of `ms` until `done` or `limit` frames; the runs of states in
  // which they began.
  template <typename Done>
  std::vector<StateRun> RunUntil(Done done, int limit = 20000, int ms = 16) {
    std::vector<StateRun> runs;
    for (int n = 0; n < limit && !done(); ++n) {
      if (runs.empty() || runs.back().state != game->gameState)
        runs.push_back({game->gameState, 0});
      ++runs.back().frames;
      game->Frame(ms);
    }
    return runs;
  }
  std::vector<StateRun> RunToState(int state, int limit = 20000) {
    return RunUntil([&] { return game->gameState == state; }, limit);
  }
  // A round started and its intro over.
  void ToPlay(const std::string& stage = "round1") {
    game->StartStage(stage);
    RunToState(kPlay);
    ASSERT_EQ(game->gameState, kPlay);
  }

  testsupport::TempDir dir;
  std::string previousGameDir;
  testsupport::FakeEngineHost host;
  std::unique_ptr<CaptureGame> game;
};

// The application's game makes its round buffers at its first round, the
// sizes a game made with them has, and plays the round as that one does.
TEST_F(FlowTest, AGameWithDeferredBuffersMakesThemAtItsFirstRound) {
  const CaptureGame plain;
  game = std::make_unique<CaptureGame>(CaptureGame::DeferBuffers{});
  game->Init(nullptr, &host);
  EXPECT_TRUE(game->capturePath.empty());
  EXPECT_TRUE(game->captureDirs.empty());
  EXPECT_TRUE(game->bossShots.empty());
  EXPECT_TRUE(game->stars.empty());
  const std::vector<StateRun> deferredRuns = [&] {
    game->StartStage("round1");
    return RunToState(kPlay);
  }();
  EXPECT_EQ(game->capturePath.size(), plain.capturePath.size());
  EXPECT_EQ(game->captureDirs.size(), plain.captureDirs.size());
  EXPECT_EQ(game->bossShots.size(), plain.bossShots.size());
  EXPECT_EQ(game->stars.size(), plain.stars.size());
  // The second round keeps them (they are made once).
  const BossShot* shots = game->bossShots.data();
  game->StartStage("round2");
  EXPECT_EQ(game->bossShots.data(), shots);

  game = std::make_unique<CaptureGame>();
  game->Init(nullptr, &host);
  game->StartStage("round1");
  EXPECT_EQ(RunToState(kPlay), deferredRuns);
}

TEST_F(FlowTest, IntroLasts4608MsWithTheClockStanding) {
  game->StartStage("round1");
  EXPECT_EQ(game->stage.stageNumber, 2);
  EXPECT_EQ(game->timeLeftMs, 100000);
  EXPECT_EQ(game->hudOffset, -512);  // round 1: the display slides in
  EXPECT_TRUE(game->enemiesFrozen);
  EXPECT_TRUE(game->lowTimeWarningArmed);

  bool frozenThroughout = true;
  const std::vector<StateRun> runs = RunUntil([&] {
    frozenThroughout = frozenThroughout && (game->gameState == kPlay || game->enemiesFrozen);
    return game->gameState == kPlay;
  });
  const std::vector<StateRun> expected = {{kIntroStageFadeIn, 64}, {kIntroStageFlash, 32},
                                          {kIntroStageShown, 32},  {kIntroRoundDrop, 64},
                                          {kIntroBothShown, 32},   {kIntroFallAway, 64}};
  EXPECT_EQ(runs, expected);  // 4608 ms at 16 ms a frame
  EXPECT_TRUE(frozenThroughout);
  EXPECT_FALSE(game->enemiesFrozen);
  EXPECT_EQ(game->timeLeftMs, 100000);
  EXPECT_EQ(game->idleVoiceMs, 0);
  EXPECT_EQ(game->hudOffset, 0);
  EXPECT_EQ(game->assets.coverQuad.alpha[0], 255);
  // The story's transition is drawn over the first two intro states only.
  EXPECT_EQ(host.transitionDraws, 64 + 32);

  game->Frame(16);
  EXPECT_EQ(game->timeLeftMs, 100000 - 16);
}

// At double speed the step that closes a cut is followed by a second one in
// the same frame; that one must leave the capture's trail alone, or the
// claim finds no cut to fill and the line is left on the field.
TEST_F(FlowTest, DoubleSpeedClosingACutStillClaims) {
  ToPlay();
  host.held[ACTION_RIGHT] = true;
  RunUntil([&] { return game->markerX == 37; }, 20);  // along the top border
  host.held = {};
  host.held[ACTION_DECIDE] = true;
  host.held[ACTION_DOWN] = true;
  // One step into the field, then two a frame: the 132nd step, which
  // reaches the bottom border, is the first of its frame.
  game->Frame(16);
  game->speedUp = true;
  game->speedUpMs = 60000;
  RunUntil([&] { return game->captureRunning; }, 200);
  ASSERT_TRUE(game->captureRunning);
  EXPECT_GE(game->trail.count, 2);
  host.held = {};
  RunUntil([&] { return !game->captureRunning; }, 200);
  EXPECT_EQ(game->field.At(30, 150), kCellClaimed);  // the strip left of the cut
  EXPECT_EQ(game->field.At(37, 150), kCellBorder);
  for (uint8_t v : game->field.cells) ASSERT_NE(v, kCellCut);
}

TEST_F(FlowTest, LongFramesCountAs66Ms) {
  ToPlay();
  const struct {
    int elapsed, counted;
  } cases[] = {{200, 66}, {67, 66}, {66, 66}, {10, 10}, {-5, 0}};
  for (const auto& c : cases) {
    const int before = game->timeLeftMs;
    game->Frame(c.elapsed);
    EXPECT_EQ(game->frameMs, c.counted) << c.elapsed;
    EXPECT_EQ(before - game->timeLeftMs, c.counted) << c.elapsed;
  }
}

TEST_F(FlowTest, IdleVoiceEveryTwentySecondsWithoutCutting) {
  ToPlay();
  game->timeLeftMs = 1000000;
  // 20000 ms is not yet more than 20 s; the next frame is.
  for (int n = 0; n < 1250; ++n) game->Frame(16);
  EXPECT_EQ(game->sounds.voicePlays[6], 0);
  game->Frame(16);
  EXPECT_EQ(game->sounds.voicePlays[6], 1);
  EXPECT_EQ(game->idleVoiceMs, 0);
  for (int n = 0; n < 1251; ++n) game->Frame(16);
  EXPECT_EQ(game->sounds.voicePlays[6], 2);

  // While a cut is drawn the wait stays at 0, however long it takes.
  game->cutting = true;
  game->inputFrozen = true;  // keeps the marker from acting on the cut
  for (int n = 0; n < 2000; ++n) game->Frame(16);
  EXPECT_EQ(game->sounds.voicePlays[6], 2);
  EXPECT_EQ(game->idleVoiceMs, 0);
}

TEST_F(FlowTest, TimeUpThenGameOverThenTheStoryOnAKeyPress) {
  ToPlay();
  game->timeLeftMs = 10;
  std::vector<StateRun> runs = RunToState(kGameOverWait);
  const std::vector<StateRun> expected = {
      {kPlay, 1}, {kTimeUpSetUp, 1}, {kTimeUpLetters, 375}, {kGameOverLetters, 1}};
  EXPECT_EQ(runs, expected);            // TIMEUP for 6 s, then GAMEOVER
  EXPECT_EQ(game->sounds.hitPlays, 6);  // one for each TIMEUP letter
  EXPECT_EQ(game->sounds.voicePlays[10], 1);

  // The story waits for the player.
  for (int n = 0; n < 100; ++n) game->Frame(16);
  EXPECT_TRUE(host.returns.empty());
  EXPECT_EQ(game->stage.roundNumber, 1);
  host.triggered[ACTION_DECIDE] = true;
  game->Frame(16);
  ASSERT_EQ(host.returns.size(), 1u);
  EXPECT_EQ(host.returns[0], std::make_pair(std::string(), std::string("over.scp")));
  EXPECT_EQ(game->stage.roundNumber, 0);
  EXPECT_EQ(game->sounds.musicFades, 1);
}

TEST_F(FlowTest, LosingTheLastLifeEndsPlayInTheSameFrame) {
  ToPlay();
  game->lives = 1;
  game->PlayerHit();
  EXPECT_EQ(game->sounds.voicePlays[8], 0);  // asked for, acted on by the next frame
  int frames = 0;
  while (game->lives >= 1 && frames < 500) {
    game->Frame(16);
    ++frames;
  }
  ASSERT_EQ(game->lives, 0);
  EXPECT_EQ(game->gameState, kGameOverLetters);
  EXPECT_EQ(game->stateTimer, 2560);
  EXPECT_EQ(game->sounds.voicePlays[10], 1);
  // The miss sequence's sounds reached the players.
  EXPECT_EQ(game->sounds.seStops[15], 1);
  EXPECT_EQ(game->sounds.sePlays[15], 1);
  EXPECT_EQ(game->sounds.voicePlays[8], 1);
  EXPECT_EQ(game->sounds.hitPlays, 10);  // a tick every 200 ms for 2 s

  // The letters run at double speed: 2560 ms in 80 frames of 16 ms.
  const std::vector<StateRun> runs = RunToState(kGameOverWait);
  EXPECT_EQ(runs, (std::vector<StateRun>{{kGameOverLetters, 80}}));
}

TEST_F(FlowTest, GameOverWaitsForANewPressOrTheHeldMouse) {
  const struct {
    const char* what;
    int heldAction;       // -1 none
    int triggeredAction;  // -1 none
    bool mouse;
    bool goesOn;
  } cases[] = {
      {"nothing", -1, -1, false, false},
      {"a key still held from before", ACTION_DECIDE, -1, false, false},
      {"cancel held", ACTION_CANCEL, -1, false, false},
      {"decide pressed", -1, ACTION_DECIDE, false, true},
      {"cancel pressed", -1, ACTION_CANCEL, false, true},
      {"left mouse button held", -1, -1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host = testsupport::FakeEngineHost{};
    game->StartStage("round2");
    game->gameState = kGameOverWait;
    if (c.heldAction >= 0) host.held[static_cast<size_t>(c.heldAction)] = true;
    if (c.triggeredAction >= 0) host.triggered[static_cast<size_t>(c.triggeredAction)] = true;
    host.HoldMouse(c.mouse);
    game->Frame(16);
    EXPECT_EQ(host.returns.size(), c.goesOn ? 1u : 0u);
    EXPECT_EQ(game->stage.roundNumber, c.goesOn ? 0 : 2);
  }
}

// The boss beaten: from state 20 the sweep runs round the border, every
// cell is claimed, the CLEAR letters play and the story goes on with the
// revealed picture. Round 3 also ends the rounds and slides the display
// away first.
TEST_F(FlowTest, ClearSweepsTheFieldAndHandsBackTheRevealedPicture) {
  const struct {
    const char* stage;
    int hudFrames;  // frames of state 24
    int roundAfter;
  } cases[] = {{"round1", 1, 1}, {"round2", 1, 2}, {"round3", 17, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    host = testsupport::FakeEngineHost{};
    ToPlay(c.stage);
    game->sounds = CaptureSoundCounts{};
    const int redraws = game->fieldRedraws;
    game->playStopped = true;  // as the boss's end leaves it
    game->gameState = kClearSetUp;
    const std::vector<StateRun> runs = RunUntil([&] { return !host.returns.empty(); });
    // The border's 1256 cells at 30 a frame.
    const std::vector<StateRun> expected = {{kClearSetUp, 1},
                                            {kClearSweep, 42},
                                            {kClearBounce, 250},
                                            {kClearShown, 1},
                                            {kClearHudLeaves, c.hudFrames},
                                            {kClearReturn, 1}};
    EXPECT_EQ(runs, expected);
    ASSERT_EQ(host.returns.size(), 1u);
    EXPECT_EQ(host.returns[0], std::make_pair(std::string("reveal"), std::string("next.scp")));
    EXPECT_EQ(game->stage.roundNumber, c.roundAfter);
    if (c.roundAfter == 0) {
      EXPECT_LT(game->hudOffset, -128);
    }
    EXPECT_EQ(game->sounds.voicePlays[9], 1);
    EXPECT_EQ(game->sounds.musicFades, 1);
    EXPECT_TRUE(game->inputFrozen);

    int notClaimed = 0;
    for (uint8_t v : game->field.cells) notClaimed += v != kCellClaimed ? 1 : 0;
    EXPECT_EQ(notClaimed, 0);
    EXPECT_EQ(game->fieldRedraws, redraws + 1);
    EXPECT_FALSE(game->stage.items[0].present);
    EXPECT_EQ(game->sweep.left, kBorderLeft);
    EXPECT_EQ(game->sweep.top, kBorderTop);
    EXPECT_EQ(game->sweep.right, kBorderRight);
    EXPECT_EQ(game->sweep.bottom, kBorderBottom);
  }
}

TEST_F(FlowTest, ClearRunsACutBackFirst) {
  ToPlay();
  host.held[ACTION_RIGHT] = true;
  game->Frame(16);
  game->Frame(16);
  host.held[ACTION_RIGHT] = false;
  host.held[ACTION_DECIDE] = host.held[ACTION_DOWN] = true;
  for (int n = 0; n < 5; ++n) game->Frame(16);
  ASSERT_TRUE(game->cutting);
  const Cell start{21, 33};
  ASSERT_EQ(game->trail.Start(), start);
  EXPECT_GT(game->sounds.cutPlays, 0);  // the cut's sounds reached the player

  game->playStopped = true;
  game->gameState = kClearSetUp;
  game->Frame(16);
  EXPECT_FALSE(game->cutting);
  EXPECT_EQ(game->markerX, start.x);
  EXPECT_EQ(game->markerY, start.y);
  int cutCells = 0;
  for (uint8_t v : game->field.cells) cutCells += v == kCellCut ? 1 : 0;
  EXPECT_EQ(cutCells, 0);
  EXPECT_EQ(game->field.At(start), kCellBorder);
  EXPECT_EQ(game->gameState, kClearSweep);

  RunToState(kClearBounce);
  EXPECT_EQ(game->gameState, kClearBounce);
}

TEST_F(FlowTest, StartStageKeepsLivesAndPowerUnlessTheRoundIsTheFirst) {
  const struct {
    const char* stage;
    int lives, power;
  } cases[] = {{"round1", 6, 0}, {"round2", 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    game->lives = 3;
    game->powerLevel = 4;
    game->timeLeftMs = 5;
    game->speedUp = game->stopTime = game->threePieceBonus = true;
    game->pieceFlags = {true, true, false};
    game->captureAnimating = true;
    game->StartStage(c.stage);
    EXPECT_EQ(game->lives, c.lives);
    EXPECT_EQ(game->powerLevel, c.power);
    EXPECT_EQ(game->timeLeftMs, 100000);
    EXPECT_FALSE(game->speedUp || game->stopTime || game->threePieceBonus);
    EXPECT_EQ(game->pieceFlags, (std::array<bool, 3>{}));
    EXPECT_FALSE(game->captureAnimating);  // the marker can move in the new round
    EXPECT_EQ(game->gameState, kIntroStageFadeIn);
    EXPECT_EQ(game->stateTimer, 1024);
  }
}

TEST_F(FlowTest, StageCellsAreBoundedToTheGrid) {
  game->StartStage("bounds");
  ASSERT_EQ(game->stage.enemyCount, 3);
  ASSERT_EQ(game->stage.itemCount, 1);
  const EnemySlot& e = game->stage.enemies[0];
  EXPECT_EQ(std::make_pair(e.x, e.y), std::make_pair(0, kFieldRows - 1));
  EXPECT_EQ(std::make_pair(e.homeX, e.homeY), std::make_pair(0, kFieldRows - 1));
  // A speed and an orbit that would stall every frame or overflow.
  EXPECT_EQ(game->stage.enemies[1].speed, kMaxEnemySpeed);
  const EnemySlot& orbiter = game->stage.enemies[2];
  EXPECT_EQ(orbiter.dirY, kMaxOrbitRadius);
  EXPECT_EQ(orbiter.y, kFieldRows - 1);
  RunToState(kPlay);
  for (int k = 0; k < 3; ++k) game->Frame(16);
  EXPECT_TRUE(orbiter.dead);  // its orbit lies off the field
  const ItemSlot& item = game->stage.items[0];
  EXPECT_EQ(std::make_pair(item.x, item.y), std::make_pair(kFieldColumns - 1, 0));
}

TEST_F(FlowTest, ARoundStartsWithoutTheLastRoundsSparksOrFadeIns) {
  game->StartStage("bounds");
  EnemySlot& e = game->stage.enemies[0];
  // Left in the middle of a fade-in, a bump and a hunt, with a spark out.
  e.appearing = true;
  e.appearTimerMs = 900;
  e.respawnTimerMs = -1;
  e.mode = 2;
  e.modeTimerMs = 400;
  e.bumpCooldownMs = 300;
  game->sparks[5].active = true;
  game->StartStage("bounds");
  EXPECT_FALSE(e.dead);
  EXPECT_FALSE(e.appearing);
  EXPECT_EQ(e.respawnTimerMs, 0);
  EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(e.modeTimerMs, 0);
  EXPECT_EQ(e.bumpCooldownMs, 0);
  for (const Spark& s : game->sparks) EXPECT_FALSE(s.active);
  // Off the field it dies at its first step and waits the full time, not
  // the rest of an old fade-in.
  RunToState(kPlay);
  game->Frame(16);
  EXPECT_TRUE(e.dead);
  EXPECT_FALSE(e.appearing);
  EXPECT_GT(e.respawnTimerMs, 9900);
}

TEST_F(FlowTest, StopTimeEndsWithItsSoundFadedAndTheMusicBack) {
  ToPlay();
  game->stopTime = true;
  game->stopTimeMs = 100;
  for (int n = 0; n < 6; ++n) game->Frame(16);
  EXPECT_TRUE(game->stopTime);  // 4 ms left
  game->Frame(16);
  EXPECT_FALSE(game->stopTime);
  EXPECT_EQ(game->sounds.seFades[4], 1);
  EXPECT_EQ(game->sounds.musicStarts, 1);

  game->speedUp = true;
  game->speedUpMs = 20;
  game->Frame(16);
  EXPECT_TRUE(game->speedUp);
  game->Frame(16);
  EXPECT_FALSE(game->speedUp);
}

// The bonus band: a closed strip through the three places round the boss,
// added to the picture beneath.
TEST_F(FlowTest, BonusBandJoinsThePlacesAdditively) {
  gfx::DeviceConfig config;
  std::unique_ptr<gfx::Device> device = gfx::CreateSoftwareDevice(config);
  ASSERT_NE(device, nullptr);
  device->SetAlphaBlendEnable(true);  // as the application's render states have it
  game->device = device.get();
  game->boss.x = 400;
  game->boss.y = 300;
  game->gameState = kBonus;
  game->bonusAngle = 0;
  game->bonusSpin = 0;
  game->bonusRadius = 1280;  // 128 pixels
  game->bonusTimerMs = 5000;
  game->frameMs = 0;
  device->BeginScene();
  ASSERT_FALSE(gfx::Failed(device->Clear(true, 0xFF202020u, true, 1.0f)));
  game->BonusStep();
  device->EndScene();

  gfx::Surface* back = device->GetBackBuffer();
  gfx::LockedRect lr;
  ASSERT_FALSE(gfx::Failed(back->Lock(&lr)));
  const auto pixel = [&](int x, int y) {
    uint32_t p;
    std::memcpy(&p, static_cast<uint8_t*>(lr.bits) + y * lr.pitch + 4 * x, 4);
    return p & 0xFFFFFFu;
  };
  // The places at 0, 120 and 240 degrees; the band's middles between them.
  // (At angle 0 the bottom edge is level: a band made thick only sideways
  // has no height there.)
  const float r = 128;
  const float s = r * std::sin(2.0943951f), cy = 300 - r * std::cos(2.0943951f);
  const struct {
    const char* what;
    int x, y;
    uint32_t rgb;
  } cases[] = {
      {"first to second", static_cast<int>((400 + 400 + s) / 2), static_cast<int>((172 + cy) / 2),
       0xA02020},
      {"third back to first", static_cast<int>((400 + 400 - s) / 2),
       static_cast<int>((172 + cy) / 2), 0xA02020},
      {"inside the triangle", 400, 300, 0x202020},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel(c.x, c.y), c.rgb) << c.what;
  back->Unlock();
  game->device = nullptr;
}

// The words drawn with the demo's pictures on the software device: each
// opaque texel of a letter lands on its own pixel, whatever lies beneath.
class FlowDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<PackEntry> entries;
    std::string error;
    ASSERT_TRUE(testsupport::AddCapturePictures(&entries, &error)) << error;
    // A cover smaller than the screen and a revealed picture larger.
    for (const auto& [name, w, h, argb] :
         {std::tuple{"STAGEDATA\\BG\\cover.png", 100, 50, 0xFFFF0000u},
          std::tuple{"STAGEDATA\\BG\\reveal.png", 900, 700, 0xFF00FF00u}}) {
      Canvas canvas(w, h, argb);
      PackEntry e;
      ASSERT_TRUE(EncodePng(canvas, PngKind::Rgba, &e.data, &error)) << error;
      e.name = PackArchive::FoldName(name);
      entries.push_back(std::move(e));
    }
    const std::string conf = StageText(1);
    entries.push_back(
        {PackArchive::FoldName("STAGEDATA\\round1.conf"), {conf.begin(), conf.end()}});
    ASSERT_TRUE(SortPackEntries(&entries, &error)) << error;
    ASSERT_TRUE(WritePackArchive(dir / "system.pkd", entries, &error)) << error;
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    gfx::DeviceConfig config;
    device = gfx::CreateSoftwareDevice(config);
    ASSERT_NE(device, nullptr);
    device->SetAlphaBlendEnable(true);
    game = std::make_unique<CaptureGame>();
    game->Init(device.get(), &host);
    game->StartStage("round1");
  }
  void TearDown() override {
    game.reset();
    device.reset();
    systemArchive = PackArchive();
    os::SetGameDir(previousGameDir);
  }
  void Frame() {
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    game->Frame(16);
    device->EndScene();
  }
  // Frames until `ready`, then the one frame to look at.
  template <typename Ready>
  void FrameWhen(Ready ready) {
    for (int n = 0; n < 20000 && !ready(); ++n) Frame();
    ASSERT_TRUE(ready());
    Frame();
  }
  // How many of the picture's opaque texels are not where a 64 x 64 draw at
  // (x, y) puts them; `opaque` counts those looked at.
  int Misplaced(const char* picture, int x, int y, int* opaque) {
    CImage image;
    EXPECT_EQ(image.LoadPng(picture, systemArchive), 0) << picture;
    gfx::LockedRect lr;
    gfx::Surface* back = device->GetBackBuffer();
    EXPECT_FALSE(gfx::Failed(back->Lock(&lr)));
    int wrong = 0;
    *opaque = 0;
    for (int ty = 0; ty < image.Height(); ++ty) {
      for (int tx = 0; tx < image.Width(); ++tx) {
        uint32_t texel, shown;
        std::memcpy(&texel, image.Pixels() + 4 * (ty * image.Width() + tx), 4);
        if ((texel >> 24) != 0xFF) continue;
        ++*opaque;
        std::memcpy(&shown, static_cast<uint8_t*>(lr.bits) + (y + ty) * lr.pitch + 4 * (x + tx), 4);
        wrong += (shown & 0xFFFFFFu) != (texel & 0xFFFFFFu) ? 1 : 0;
      }
    }
    back->Unlock();
    return wrong;
  }
  void ExpectWord(const char* format, int letters, int x, int y) {
    for (int i = 0; i < letters; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, format, i + 1);
      int opaque = 0;
      EXPECT_EQ(Misplaced(name, x + 64 * i, y, &opaque), 0) << name;
      EXPECT_GT(opaque, 100) << name;
    }
  }

  testsupport::TempDir dir;
  std::string previousGameDir;
  testsupport::FakeEngineHost host;
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<CaptureGame> game;
};

TEST_F(FlowDrawTest, StagePicturesFillTheTopLeftOfTheirTextures) {
  const struct {
    const char* what;
    const CTexture& texture;
    int x, y;
    uint32_t rgb;
  } cases[] = {
      {"cover inside", game->assets.coverTexture, 99, 49, 0xFF0000},
      {"cover right of the picture", game->assets.coverTexture, 100, 0, 0},
      {"cover below the picture", game->assets.coverTexture, 0, 50, 0},
      {"revealed, last screen pixel", game->assets.revealTexture, 799, 599, 0x00FF00},
      {"revealed right of the screen", game->assets.revealTexture, 800, 0, 0},
      {"revealed below the screen", game->assets.revealTexture, 0, 600, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.texture.valid) << c.what;
    EXPECT_EQ(c.texture.width, 1024) << c.what;
    gfx::LockedRect lr;
    ASSERT_FALSE(gfx::Failed(c.texture.texture->Lock(&lr)));
    uint32_t p;
    std::memcpy(&p, static_cast<uint8_t*>(lr.bits) + c.y * lr.pitch + 4 * c.x, 4);
    c.texture.texture->Unlock();
    EXPECT_EQ(p & 0xFFFFFFu, c.rgb) << c.what;
  }
}

TEST_F(FlowDrawTest, IntroShowsStageAndItsDigit) {
  FrameWhen([&] { return game->gameState == kIntroStageShown; });
  ExpectWord("STAGEDATA\\STAGE\\stage%d.png", 5, 192, 268);
  int opaque = 0;
  EXPECT_EQ(Misplaced("STAGEDATA\\DIGIT\\D2.png", 546, 268, &opaque), 0);  // stage 2
  EXPECT_GT(opaque, 100);
}

TEST_F(FlowDrawTest, ClearLettersSettleInARow) {
  FrameWhen([&] { return game->gameState == kPlay; });
  game->playStopped = true;
  game->gameState = kClearSetUp;
  FrameWhen([&] { return game->gameState == kClearShown; });
  ExpectWord("STAGEDATA\\CLEAR\\clear%d.png", 6, 208, 240);
}

TEST_F(FlowDrawTest, TimeUpLettersEndAtTheirSize) {
  FrameWhen([&] { return game->gameState == kPlay; });
  game->timeLeftMs = 10;
  FrameWhen([&] { return game->gameState == kTimeUpLetters && game->stateTimer <= 16; });
  ExpectWord("STAGEDATA\\TIMEUP\\timeup%d.png", 6, 208, 270);
  // On to the game over and back to the story, drawing all the way.
  EXPECT_EQ(game->gameState, kGameOverLetters);
  host.HoldMouse(true);
  for (int n = 0; n < 200 && host.returns.empty(); ++n) Frame();
  EXPECT_EQ(host.returns.size(), 1u);
}

}  // namespace
