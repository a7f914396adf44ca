// The opening movie scene's state.
#pragma once

#include "audio/MoviePlayer.h"

struct OpeningState {
  bool openingPlaying = false;
  // Ended, skipped or missing: the title follows.
  bool openingFinished = false;
  // Found at start-up, started by the opening scene's first frame: a run
  // that goes straight into a story never plays it.
  bool openingPending = false;
  MoviePlayer player;
};
