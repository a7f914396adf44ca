// The title scene's state: its state machine, the menu's selection and
// pictures, and the fade before a story starts.
#pragma once

#include <cstdint>

#include "resources/SystemPicture.h"
#include "resources/TitleMenu.h"

struct TitleState {
  static constexpr int kTitleEntries = 7;

  // The values of titleState. Every state below kEntryDone is one of the
  // entry's, kEntering the first; Decide or Cancel only cuts them short.
  static constexpr int32_t kEntering = 0;
  // Past the entry: the title music starts unless music still plays (back
  // from a gallery), then the menu.
  static constexpr int32_t kEntryDone = 20;
  static constexpr int32_t kMenu = 21;
  // The fades to black before the story from the start, or before special
  // scenario specialNumber + 1.
  static constexpr int32_t kFadeToStory = 22;
  static constexpr int32_t kFadeToSpecial = 23;
  // Each opens its gallery or mode scene.
  static constexpr int32_t kCgMode = 30;
  static constexpr int32_t kOmoideMode = 40;
  static constexpr int32_t kMovieMode = 50;
  static constexpr int32_t kSoundMode = 60;
  // Goes on to the script scene.
  static constexpr int32_t kScriptScene = 99;

  int32_t titleState = kEntering;
  int32_t titleSelection = 0;
  int32_t specialNumber = 0;
  float titleFade = 0.0f;
  SystemPicture titleEntries[kTitleEntries];
  bool entriesLoaded = false;
  // What "CONFIG\TITLEMENU.TXT" binds to entries 1 to 4 and the function
  // keys; read by the first Title_Init, kept for the whole run.
  TitleMenu links;
  bool linksRead = false;
  // The scene state's background mode: 1 makes background layers loaded
  // with a saved game opaque. The title sets 0.
  int32_t backgroundMode = 0;
};

// Whether a bound entry or key opens anything: every target has its screen.
inline bool TitleLinkOpens(const TitleLink& link) { return link.target != TitleTarget::kNone; }
