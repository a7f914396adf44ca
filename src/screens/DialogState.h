// The questions that lie over a scene: quit or return to the title (open
// while ScriptPlay::confirmOpen), and the options screen's reset question.
#pragma once

#include <cstdint>

struct DialogState {
  // The open question asks about returning to the title, not quitting.
  bool confirmReturnToTitle = false;
  int32_t confirmChoice = 1;  // 0 Yes, 1 No
  // Yes to the quit question: the frame asks the application to quit.
  bool quitConfirmed = false;
  bool resetDialogOpen = false;
  int32_t resetChoice = 1;  // 0 Yes, 1 No
};
