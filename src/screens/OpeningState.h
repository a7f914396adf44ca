// The opening movie scene's state.
#pragma once

struct OpeningState {
  bool openingPlaying = false;
  // Ended, skipped or missing: the title follows.
  bool openingFinished = false;
};
