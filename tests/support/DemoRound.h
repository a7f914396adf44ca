// The demo's rounds played in this process, for the tests that study a
// bot's play: the built demo's system archive (stage files, voices), a
// CaptureGame without a device (the rules run, nothing is drawn), and a
// fake host whose pad the bot holds. One round after another keeps what a
// round hands to the next (lives, score, the boss's HP), as in the game.
#pragma once

#include <memory>
#include <string>

#include "capture/CaptureGame.h"
#include "input/Actions.h"
#include "platform/os/Os.h"
#include "resources/MainRandom.h"
#include "resources/PackArchive.h"
#include "support/CaptureBots.h"
#include "support/FakeEngineHost.h"

namespace testsupport {

struct RoundOutcome {
  bool cleared = false;
  bool lost = false;   // lives or time ran out
  int playMs = 0;      // time of play, from the intro's end to the ending
  int timeLeftMs = 0;  // on the round's clock at the ending
  int livesLost = 0;
  int captures = 0;
  int retreats = 0;
  bool bonus = false;    // the three pieces were brought together
  int claimedShare = 0;  // of the field, in hundredths
  int powerLevel = 0;    // at the ending
};

class DemoRound {
 public:
  // False from Ready() when the demo has not been built into `gameDir`.
  explicit DemoRound(const std::string& gameDir) {
    previousGameDir_ = os::GameDir();
    os::SetGameDir(gameDir);
    ready_ = systemArchive.Open("system.pkd");
    game = std::make_unique<CaptureGame>();
    game->Init(nullptr, &host);
  }
  ~DemoRound() {
    game.reset();
    systemArchive = PackArchive();
    if (!previousGameDir_.empty()) os::SetGameDir(previousGameDir_);
  }
  DemoRound(const DemoRound&) = delete;
  DemoRound& operator=(const DemoRound&) = delete;

  bool Ready() const { return ready_; }

  // Holds what the bot pushes for the coming frame.
  void Hold(const BotPush& p) {
    host.held.fill(false);
    host.triggered.fill(false);
    if (p.dir == kDirUp) host.held[ACTION_UP] = true;
    if (p.dir == kDirDown) host.held[ACTION_DOWN] = true;
    if (p.dir == kDirLeft) host.held[ACTION_LEFT] = true;
    if (p.dir == kDirRight) host.held[ACTION_RIGHT] = true;
    host.held[ACTION_DECIDE] = p.cut;
  }

  // Plays the stage `name` with `bot` until it is cleared or lost (or the
  // frame cap), 16 ms a frame.
  template <typename Bot>
  RoundOutcome Play(const std::string& name, Bot& bot, int frameCap = 20000) {
    RoundOutcome out;
    game->StartStage(name);
    const int livesAtStart = game->lives;
    bool wasCapturing = false;
    for (int frame = 0; frame < frameCap; ++frame) {
      Hold(bot.Decide(*game));
      game->Frame(16);
      if (game->gameState == CaptureState::kPlay || game->gameState == CaptureState::kBonus) {
        out.playMs += 16;
      }
      out.captures += wasCapturing && !game->captureRunning;
      wasCapturing = game->captureRunning;
      if (game->gameState >= CaptureState::kClearSetUp &&
          game->gameState <= CaptureState::kClearReturn) {
        out.cleared = true;
        break;
      }
      if (game->gameState == CaptureState::kGameOverLetters ||
          game->gameState == CaptureState::kTimeUpSetUp) {
        out.lost = true;
        break;
      }
    }
    out.timeLeftMs = game->timeLeftMs;
    out.bonus = game->threePieceBonus;
    out.powerLevel = game->powerLevel;
    constexpr int kOpenAtStart =
        (kBorderRight - kBorderLeft - 1) * (kBorderBottom - kBorderTop - 1);
    out.claimedShare = 100 - 100 * OpenCells(game->field) / kOpenAtStart;
    out.livesLost = livesAtStart - game->lives;
    out.retreats = bot.Retreats();
    // The ending to its hand-back, so that the next round starts as the
    // game would start it.
    for (int frame = 0; frame < 3000 && host.returns.empty(); ++frame) {
      host.held.fill(false);
      host.triggered.fill(false);
      if (game->gameState == CaptureState::kGameOverWait) host.triggered[ACTION_DECIDE] = true;
      game->Frame(16);
    }
    host.returns.clear();
    return out;
  }

  FakeEngineHost host;
  std::unique_ptr<CaptureGame> game;

 private:
  bool ready_ = false;
  std::string previousGameDir_;
};

}  // namespace testsupport
