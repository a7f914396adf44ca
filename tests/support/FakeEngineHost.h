// An engine host for tests: actions held or triggered as the test sets
// them, an input object of its own, and a record of what the engines asked
// of the application.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "input/CInput.h"
#include "input/EngineHost.h"

namespace testsupport {

class FakeEngineHost : public EngineHost {
 public:
  bool IsActionTriggered(int action, int) override { return Flag(triggered, action); }
  bool IsActionHeld(int action, int) override { return Flag(held, action); }
  CInput& Input() override { return input; }
  MouseSnapshot Mouse() const override { return mouse; }
  bool Windowed() const override { return true; }
  bool WindowActive() const override { return true; }
  void WarpCursor(int, int) override {}
  void RequestQuit() override {}

  void StartCaptureGame(const std::string& stage) override { stages.push_back(stage); }
  void ReturnToStory(const std::string& background, const std::string& script) override {
    returns.emplace_back(background, script);
  }
  void DrawStoryTransition() override { ++transitionDraws; }
  void DrawRoundHud() override { ++roundHudDraws; }
  void ClearCaptureRound() override { ++roundClears; }
  void ClearCaptureScore() override { ++scoreClears; }
  CaptureCounters GetCaptureCounters() const override { return counters; }
  void RestoreCaptureCounters(const CaptureCounters& c) override {
    counters = c;
    ++counterRestores;
  }

  void HoldMouse(bool down) { input.mouseState.buttons[0] = down ? 0x80 : 0; }

  MouseSnapshot mouse;  // what the next frames take as the cursor and clicks
  std::array<bool, 7> held{};
  std::array<bool, 7> triggered{};
  CInput input;

  std::vector<std::string> stages;
  std::vector<std::pair<std::string, std::string>> returns;  // background, script
  int transitionDraws = 0;
  int roundHudDraws = 0;
  int roundClears = 0;
  int scoreClears = 0;
  CaptureCounters counters;
  int counterRestores = 0;

 private:
  static bool Flag(const std::array<bool, 7>& flags, int action) {
    return action >= 0 && action < 7 && flags[static_cast<size_t>(action)];
  }
};

}  // namespace testsupport
