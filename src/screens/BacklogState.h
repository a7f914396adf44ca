// The backlog screen's state: the entry shown, the two sliding buttons, the
// selection, and the message window as it was when the backlog opened.
// The entries themselves are script play's (script/Backlog.h).
#pragma once

#include <cstdint>
#include <string>

struct BacklogState {
  // The selectable items.
  static constexpr int32_t kJump = 1;
  static constexpr int32_t kReturn = 2;
  static constexpr int32_t kUp = 3;
  static constexpr int32_t kDown = 4;
  static constexpr int32_t kScrollBar = 5;

  int32_t backlogIndex = 0;  // 0 .. backlogCount - 2
  int32_t slideState = 0;    // 1 while the buttons slide in
  float jumpX = 576.0f;
  float returnX = 704.0f;
  int32_t selectedItem = kReturn;
  bool dragging = false;  // the cursor is over the track

  // The message window before the backlog showed its entries.
  std::string keptName;
  std::string keptLines[3];
  bool keptNameShown = false;
  uint16_t keptColor = 0xFFFF;
  bool keptMarker = false;
  int keptCursorLine = -1;
  int keptCursorByte = 0;
};
