// The script scene's states: what `scriptState` holds, and so what the
// scene waits for before the dispatcher may run again.
#pragma once

struct ScriptState {
  static constexpr int kIdle = 0;             // the dispatcher may run
  static constexpr int kPrinting = 1;         // a message is being printed
  static constexpr int kPageWait = 2;         // a page marker was reached
  static constexpr int kMessageWait = 3;      // the message is complete ("@keywait" too)
  static constexpr int kEffectWait = 4;       // waiting for an effect
  static constexpr int kChoice = 5;           // a choice is open
  static constexpr int kClickable = 6;        // a clickable region waits for a click
  static constexpr int kUserHide = 10;        // the player hides the window: it fades out
  static constexpr int kUserShow = 11;        // ... and shows it again: it fades in
  static constexpr int kWindowFxHide = 12;    // "@textwindow_fx1/2 hide" runs
  static constexpr int kWindowFxShow = 13;    // "@textwindow_fx1/2 show" runs
  static constexpr int kWindowFadeHide = 14;  // "@textwindow hide" fades
  static constexpr int kWindowFadeShow = 15;  // "@textwindow show" fades
  static constexpr int kTimedChoice = 50;     // a timed choice is open
  static constexpr int kEnding = 999;         // the ending fades to the title
};
