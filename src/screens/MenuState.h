// The script scene's menu icon and the in-game menu that slides out of it.
#pragma once

#include "resources/CSprite.h"

struct MenuState {
  static constexpr int kMenuButtons = 4;  // Save, Load, Option, Title
  static constexpr int kMenuIconItem = 4;

  int menuSlide = 0;  // -1 closing, 0 still, 1 opening
  int menuSelected = kMenuIconItem;
  float menuButtonX[kMenuButtons] = {800.0f, 800.0f, 800.0f, 800.0f};
  float menuIconAngle = 0.0f;  // degrees, below 360
  // The click marker was shown when the menu opened: it comes back on close.
  bool menuMarkerWasShown = false;
  CSprite menuIconSprite;
};
