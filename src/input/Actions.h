// The logical actions both games ask for (Application::IsActionTriggered and
// Application::IsActionHeld): keys, the first pad's stick and hat, and the
// pad buttons chosen in "padsetting.txt".
#pragma once

enum Action : int {
  ACTION_UP = 0,
  ACTION_DOWN = 1,
  ACTION_LEFT = 2,
  ACTION_RIGHT = 3,
  ACTION_DECIDE = 4,
  ACTION_CANCEL = 5,
  ACTION_6 = 6,
};
