// Movie mode's state: the movie chosen, what the cursor is on, the pulse of
// the selection bar, the movie playing, and the screen's pictures.
#pragma once

#include <cstdint>
#include <string>

#include "audio/MoviePlayer.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"
#include "resources/SystemPicture.h"
#include "screens/MediaBar.h"

struct MovieModeState {
  static constexpr int kMovies = 9;
  // What the cursor is on: the bar or the close button.
  static constexpr int32_t kHoverBar = media_bar::kItemBar;
  static constexpr int32_t kHoverClose = media_bar::kItemClose;
  // The bar's buttons.
  static constexpr int32_t kPrevious = media_bar::kPrevious;
  static constexpr int32_t kPlay = media_bar::kPlay;
  static constexpr int32_t kStop = media_bar::kStop;
  static constexpr int32_t kNext = media_bar::kNext;

  int32_t currentMovie = 0;  // kept when the screen is left
  int32_t hoveredItem = kHoverBar;
  int32_t hoveredButton = kPrevious;
  bool hovering = false;  // the cursor is on an element in this frame
  int32_t pulseMs = 0;    // 0..3599
  bool moviePlaying = false;
  bool movieEnded = false;
  MoviePlayer player;

  // Loaded by the first MOVIEMODE_Init.
  bool picturesReady = false;
  CTexture sheet;
  SystemPicture titlePicture;
  std::string titles[kMovies];  // Shift-JIS
  CSprite sprite;
};
