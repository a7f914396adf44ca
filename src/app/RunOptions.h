// What our own command-line options ask of a run (people and tests).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputScript.h"

struct RunOptions {
  std::string gameDir;                                   // empty: the current directory
  bool headless = false;                                 // no window and no sound card
  int frames = -1;                                       // end after this many frames; -1: no limit
  int fixedFrameMs = 0;                                  // 0: real clock
  std::vector<std::pair<int, std::string>> screenshots;  // after frame N, write FILE.png
  bool logStderr = false;
  std::string audioCapture;  // --audio-capture FILE.wav: mix all sound into FILE
  std::string startScript;   // --start-script NAME: a new story from "SCP\NAME" at once
  std::string inputScript;   // --input FILE
  std::vector<input::ScriptEvent> inputEvents;  // its events, read before the start
};
