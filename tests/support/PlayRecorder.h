// The demo played through by a bot inside the real program, and what it
// pressed written down as an input script that the real binary replays
// frame for frame. The program runs in a child of the test process (its
// process-wide objects fresh, as in a program of its own) through WinMain,
// headless, with the fixed 16 ms clock; after every frame the player looks
// at the game and sets the next frame's keys or pad on the scripted
// devices, the same state an input script sets. With the one random
// generator never seeded, a replay of the script runs the same frames.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/WinMain.h"
#include "platform/input/InputScript.h"
#include "platform/os/Os.h"
#include "support/CaptureBots.h"
#include "support/RunProcess.h"

namespace testsupport {

enum class Controller { Keyboard, Pad };

// What the hand holds for a frame: a direction, the cut button, and the
// button that goes on in the story (Return on the keyboard; on a pad the
// same button as the cut).
struct HandInput {
  BotPush push;
  bool confirm = false;
};

// Sets the scripted devices to a hand's input and writes each change as a
// line of an input script.
class InputWriter {
 public:
  explicit InputWriter(Controller c) : controller_(c) {}

  // Lines that come before play: the cursor parked where no choice is (the
  // story lights the choice under it), and for a pad one line so the pad
  // is there from the start.
  std::string Prelude() const {
    std::string text = "0 mouse 400 4\n";
    if (controller_ == Controller::Pad) text += "0 pad 0 hat center\n";
    return text;
  }

  void Apply(int frame, const HandInput& want, input::ScriptedInput* state) {
    if (controller_ == Controller::Keyboard) {
      static constexpr struct {
        int dir;
        int code;
        const char* name;
      } kArrows[] = {{kDirUp, 0xC8, "UP"},
                     {kDirDown, 0xD0, "DOWN"},
                     {kDirLeft, 0xCB, "LEFT"},
                     {kDirRight, 0xCD, "RIGHT"}};
      for (const auto& a : kArrows) Key(frame, a.code, a.name, want.push.dir == a.dir, state);
      Key(frame, 0x2C, "Z", want.push.cut, state);
      Key(frame, 0x1C, "RETURN", want.confirm, state);
      return;
    }
    input::PadState& pad = state->pads[0];
    const uint32_t hat = want.push.dir == kDirUp      ? 0
                         : want.push.dir == kDirRight ? 9000
                         : want.push.dir == kDirDown  ? 18000
                         : want.push.dir == kDirLeft  ? 27000
                                                      : input::kHatCentred;
    if (pad.hats[0] != hat) {
      pad.hats[0] = hat;
      lines_ << frame << " pad 0 hat "
             << (hat == input::kHatCentred ? std::string("center") : std::to_string(hat)) << "\n";
    }
    const bool button = want.push.cut || want.confirm;
    if ((pad.buttons[0] != 0) != button) {
      pad.buttons[0] = button ? 0x80 : 0;
      lines_ << frame << " pad 0 button 0 " << (button ? "down" : "up") << "\n";
    }
  }

  std::string Text() const { return Prelude() + lines_.str(); }

 private:
  void Key(int frame, int code, const char* name, bool down, input::ScriptedInput* state) {
    uint8_t& key = state->keys[code];
    if ((key != 0) == down) return;
    key = down ? 0x80 : 0;
    lines_ << frame << " key " << name << (down ? " down" : " up") << "\n";
  }

  Controller controller_;
  std::ostringstream lines_;
};

// A round as the recording saw it: its stage, its frames and how it ended.
struct RoundSeen {
  std::string stage;
  int startFrame = 0;    // the story's command started it
  int playFrame = 0;     // the intro had ended
  int captureFrame = 0;  // the first claim to show below the head-up display was done
  // The cells that claim took below the display: the box round them,
  // inclusive.
  int claimLeft = 0, claimTop = 0, claimRight = -1, claimBottom = -1;
  int clearFrame = 0;  // CLEAR had settled (0: not cleared)
  int endFrame = 0;    // back in the story
  bool cleared = false;
  bool lost = false;
  int livesLeft = 0;
  int timeLeftMs = 0;
};

// What the player is to do: clear every round it meets (until the third
// is cleared and the story has gone on), or lose the first round on
// purpose, take the story's offer to try again and play until the new
// round's intro is over.
enum class PlayGoal { ClearStage, LoseThenRetry };

// Plays the story and the rounds: the story's pages and choices go on with
// a press every few frames (the first entry of a choice is the one lit),
// the rounds are played by a fresh bot each.
class StagePlayer {
 public:
  explicit StagePlayer(PlayGoal goal) : goal_(goal) {}

  HandInput Next(Application& app, int frame) {
    CaptureGame& g = app.captureGame;
    const bool inRound = app.gameMode == Application::kGameModeCapture;
    if (inRound && !wasInRound_) {
      rounds.push_back({g.stageName, frame});
      stageBot_ = std::make_unique<StageBot>();
      reckless_ = goal_ == PlayGoal::LoseThenRetry && rounds.size() == 1;
    }
    if (!inRound && wasInRound_) {
      RoundSeen& r = rounds.back();
      r.endFrame = frame;
      r.cleared =
          lastState_ >= CaptureState::kClearSetUp && lastState_ <= CaptureState::kClearReturn;
      r.lost = lastState_ == CaptureState::kGameOverWait;
    }
    wasInRound_ = inRound;
    if (!inRound) {
      StoryStep(app, frame);
      return {{}, frame % kStoryPressEvery == 0};
    }
    RoundSeen& r = rounds.back();
    lastState_ = g.gameState;
    r.livesLeft = g.lives;
    r.timeLeftMs = g.timeLeftMs;
    if (r.playFrame == 0 && g.gameState == CaptureState::kPlay) r.playFrame = frame;
    if (r.captureFrame == 0 && !wasCapturing_ && g.captureRunning) before_ = g.field.cells;
    if (r.captureFrame == 0 && wasCapturing_ && !g.captureRunning && NoteClaim(g.field, &r)) {
      r.captureFrame = frame;
    }
    wasCapturing_ = g.captureRunning;
    // The letters have landed before their four seconds are up.
    if (g.gameState == CaptureState::kClearBounce && r.clearFrame == 0) r.clearFrame = frame + 230;
    if (g.gameState == CaptureState::kGameOverWait) return {{}, frame % kStoryPressEvery == 0};
    if (goal_ == PlayGoal::LoseThenRetry && rounds.size() == 2 && r.playFrame != 0 &&
        frame > r.playFrame + 30) {
      done_ = true;
    }
    HandInput in;
    in.push = reckless_ ? reckless.Decide(g) : stageBot_->Decide(g);
    return in;
  }

  bool Done() const { return done_; }

  std::vector<RoundSeen> rounds;
  RecklessBot reckless;

 private:
  static constexpr int kStoryPressEvery = 4;

  // The head-up display hangs over the field's first rows.
  static constexpr int kFirstRowInSight = 46;

  // The box round the cells the claim just took, below the display; false
  // when it took none there.
  bool NoteClaim(const CaptureField& f, RoundSeen* r) const {
    r->claimLeft = kFieldColumns;
    r->claimTop = kFieldRows;
    r->claimRight = r->claimBottom = -1;
    for (int x = 0; x < kFieldColumns; ++x) {
      for (int y = kFirstRowInSight; y < kFieldRows; ++y) {
        const size_t i = static_cast<size_t>(CaptureField::IndexOf(x, y));
        if (before_[i] != kCellOpen || f.cells[i] != kCellClaimed) continue;
        r->claimLeft = std::min(r->claimLeft, x);
        r->claimTop = std::min(r->claimTop, y);
        r->claimRight = std::max(r->claimRight, x);
        r->claimBottom = std::max(r->claimBottom, y);
      }
    }
    return r->claimRight >= 0;
  }

  void StoryStep(Application& app, int frame) {
    if (goal_ != PlayGoal::ClearStage || rounds.size() < 3 || !rounds.back().cleared) return;
    // The third round's scene goes on to the lighthouse; a moment of it.
    if (storyDoneFrame_ == 0 && app.story.script.GetName() == "SCP\\lighthouse.scp") {
      storyDoneFrame_ = frame + 30;
    }
    if (storyDoneFrame_ != 0 && frame >= storyDoneFrame_) done_ = true;
  }

  PlayGoal goal_;
  std::unique_ptr<StageBot> stageBot_;
  bool reckless_ = false;
  bool wasInRound_ = false;
  bool wasCapturing_ = false;
  int lastState_ = 0;
  std::array<uint8_t, kFieldCells> before_{};
  int storyDoneFrame_ = 0;
  bool done_ = false;
};

struct Recording {
  bool ran = false;   // the child played and reported
  bool done = false;  // the player reached its goal within the frame cap
  int frames = 0;     // frames run
  std::string script;
  std::vector<RoundSeen> rounds;
};

// Plays the game in `gameDir` (a copy of the demo of its own: the run
// writes its settings there) from "SCP\<startScript>" towards `goal`, at
// most `frameCap` frames, in a child process. `work` is a folder for the
// child's report.
inline Recording RecordPlay(const std::string& gameDir, const std::string& startScript,
                            PlayGoal goal, Controller controller, int frameCap,
                            const std::string& work) {
  const std::string scriptPath = work + "/recorded-input.txt";
  const std::string reportPath = work + "/recorded-report.txt";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_RUNTIME_DIR", TestRuntimeDir().c_str(), 1);
    os::SetGameDir(gameDir);
    os::SetHeadless(true);
    os::UseFixedFrameClock(16);
    InputWriter writer(controller);
    RunOptions run;
    run.gameDir = gameDir;
    run.headless = true;
    run.fixedFrameMs = 16;
    run.frames = frameCap;
    run.startScript = startScript;
    int errorLine = 0;
    std::string error;
    input::ParseInputScript(writer.Prelude(), &run.inputEvents, &errorLine, &error);
    StagePlayer player(goal);
    const int code = WinMain("", run, [&](Application& app) {
      const int next = app.framesRun;  // the frame the input is for
      writer.Apply(next, player.Next(app, next - 1), &app.scriptedInput);
      if (player.Done() && !app.quitPosted) {
        app.running = false;
        app.PostQuit(0);
      }
    });
    std::FILE* script = std::fopen(scriptPath.c_str(), "w");
    std::FILE* report = std::fopen(reportPath.c_str(), "w");
    if (script == nullptr || report == nullptr) _exit(3);
    const std::string text = writer.Text();
    std::fwrite(text.data(), 1, text.size(), script);
    std::fprintf(report, "done %d\nframes %d\n", player.Done() ? 1 : 0, theApp.framesRun);
    for (const RoundSeen& r : player.rounds) {
      std::fprintf(report, "round %s %d %d %d %d %d %d %d %d %d %d %d %d %d\n", r.stage.c_str(),
                   r.startFrame, r.playFrame, r.captureFrame, r.claimLeft, r.claimTop, r.claimRight,
                   r.claimBottom, r.clearFrame, r.endFrame, r.cleared ? 1 : 0, r.lost ? 1 : 0,
                   r.livesLeft, r.timeLeftMs);
    }
    std::fclose(script);
    std::fclose(report);
    _exit(code == 0 ? 0 : 4);
  }
  Recording rec;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return rec;
  }
  rec.script = ReadWholeFile(scriptPath);
  std::istringstream report(ReadWholeFile(reportPath));
  std::string word;
  while (report >> word) {
    if (word == "done") {
      int d = 0;
      report >> d;
      rec.done = d != 0;
    } else if (word == "frames") {
      report >> rec.frames;
    } else if (word == "round") {
      RoundSeen r;
      int cleared = 0, lost = 0;
      report >> r.stage >> r.startFrame >> r.playFrame >> r.captureFrame >> r.claimLeft >>
          r.claimTop >> r.claimRight >> r.claimBottom >> r.clearFrame >> r.endFrame >> cleared >>
          lost >> r.livesLeft >> r.timeLeftMs;
      r.cleared = cleared != 0;
      r.lost = lost != 0;
      rec.rounds.push_back(r);
    }
  }
  rec.ran = rec.frames > 0;
  return rec;
}

}  // namespace testsupport
