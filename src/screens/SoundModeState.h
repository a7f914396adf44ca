// The sound mode's state: the list, the current entry, what the cursor was
// last over, the selection bar's pulse, and the screen's pictures.
#pragma once

#include <cstdint>

#include "resources/CTexture.h"
#include "resources/SoundModeList.h"
#include "resources/SystemPicture.h"
#include "screens/MediaBar.h"

struct SoundModeState {
  // What was hovered last: a button of the bar (soundHoveredButton tells
  // which) or the close button.
  static constexpr int32_t kItemBar = media_bar::kItemBar;
  static constexpr int32_t kItemClose = media_bar::kItemClose;
  // The bar's buttons.
  static constexpr int32_t kPrevious = media_bar::kPrevious;
  static constexpr int32_t kPlay = media_bar::kPlay;
  static constexpr int32_t kStop = media_bar::kStop;
  static constexpr int32_t kNext = media_bar::kNext;
  // The pulse timer runs in milliseconds over 0 .. kPulsePeriod - 1.
  static constexpr int32_t kPulsePeriod = 3600;

  int32_t soundEntry = 0;
  int32_t soundHoveredItem = kItemBar;
  int32_t soundHoveredButton = kPrevious;
  int32_t soundTimer = 0;
  // The archive does not change while the game runs: the list is read by
  // the first opening and the pictures are made once.
  SoundModeList list;
  bool listRead = false;
  SystemPicture background;
  CTexture barSheet;
};
