// What the application hands both games each frame: the logical actions,
// the keyboard and mouse, the mouse snapshot of the frame, the window's
// state, and the few services they ask of it. The games never name the
// application or the input object; they get this.
#pragma once

#include <cstdint>
#include <string>

#include "input/Actions.h"
#include "input/CInput.h"

// The action game's counters that a saved game carries with the story.
struct CaptureCounters {
  int32_t score = 0;
  int32_t roundNumber = 0;
  int32_t bossHp = 0;
  int32_t lives = 0;
};

struct MouseSnapshot {
  int x = 0, y = 0;  // client pixels
  bool inside = true;
  bool leftClick = false;  // pressed in this frame
  bool rightClick = false;
};

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // A logical action (ACTION_UP ... ACTION_6) of the pad configuration
  // `pad`: newly triggered in this frame, or held.
  virtual bool IsActionTriggered(int action, int pad) = 0;
  virtual bool IsActionHeld(int action, int pad) = 0;
  // This frame's keyboard, mouse buttons and wheel.
  virtual CInput& Input() = 0;
  // The cursor and clicks as the frame took them.
  virtual MouseSnapshot Mouse() const = 0;
  // In a window (not full screen), and whether that window is active.
  virtual bool Windowed() const = 0;
  virtual bool WindowActive() const = 0;
  // Moves the cursor to client pixels (x, y); nothing without a window.
  virtual void WarpCursor(int x, int y) = 0;
  // Ends the program at the end of this frame.
  virtual void RequestQuit() = 0;

  // Between the two games. The story starts a round of the action game on
  // "STAGEDATA\<stage>.conf"; the action game runs from the next frame.
  virtual void StartCaptureGame(const std::string& stage) = 0;
  // The round is over: the story goes on with "SCP\<script>" ("startup.scp"
  // when empty), over "STAGEDATA\BG\<background>.png" unless that is empty.
  virtual void ReturnToStory(const std::string& background, const std::string& script) = 0;
  // The story's running tile transition, drawn (and run on) over the
  // action game's intro.
  virtual void DrawStoryTransition() = 0;
  // The action game's head-up display over the script scene, while the
  // story runs between rounds 1 and 2 or 2 and 3; nothing otherwise.
  virtual void DrawRoundHud() = 0;
  // The title shows: no round counts as played, so no head-up display.
  virtual void ClearCaptureRound() = 0;
  // A new story from the start: the action game's score back to 0.
  virtual void ClearCaptureScore() = 0;
  // The counters as they are now, for a save.
  virtual CaptureCounters GetCaptureCounters() const = 0;
  // A restored game: the counters back (the boss's shown HP with its HP),
  // and 999 s for the next round unless its stage file sets a limit.
  virtual void RestoreCaptureCounters(const CaptureCounters& counters) = 0;
};
