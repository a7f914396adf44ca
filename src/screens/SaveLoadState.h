// The save and load screen's state: the page, what the cursor is over, the
// pending save, the overwrite question and tooltip, and the slot list with
// its thumbnails. The pictures are made at the first opening.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/Os.h"
#include "resources/CDIB.h"
#include "resources/CImage.h"
#include "resources/CTexture.h"
#include "resources/SystemPicture.h"
#include "saved/SaveSlots.h"

struct SlotEntry {
  static constexpr int kShownLines = 7;  // what the box beside the thumbnail holds

  // The date text, and its lines as they are drawn (split once, so that
  // drawing them makes no strings).
  void SetDateText(const std::string& text);

  CTexture thumbnail;     // 256 x 256, the thumbnail in its top-left corner
  os::FileStatus status;  // modifiedSeconds 0: no file seen for the slot yet
  std::string dateText;   // Shift-JIS, several lines
  std::string dateLines[kShownLines];
  bool present = false;  // read, and of the current version
};

struct SaveLoadState {
  static constexpr int kPages = 5;
  static constexpr int kCellsPerPage = 5;
  // What the cursor is over besides a cell (0..4).
  static constexpr int32_t kHoverClose = -1;
  static constexpr int32_t kHoverPage = -2;
  static constexpr int32_t kHoverCheck = -3;

  bool ready = false;  // SaveLoad_Init has run
  int32_t page = 0;    // kept between openings
  int32_t hoveredPage = -1;
  // Kept while nothing is hovered: the Decide button acts on it.
  int32_t hoveredItem = 0;
  bool anythingHovered = false;
  // Set by the logic handler, taken by the draw handler in the same frame.
  bool saveNow = false;
  int32_t saveSlot = 0;
  bool questionOpen = false;
  int32_t questionChoice = 1;  // 0 Yes, 1 No
  int32_t questionHovered = -1;
  bool checkHovered = false;
  float tooltipAlpha = 0.0f;  // 0..255
  SlotEntry entries[kSaveSlots];
  CDIB capture;  // the thumbnail being saved, 160 x 120
  CDIB reading;  // a thumbnail file being read
  CImage work;   // 256 x 256, a thumbnail on its way to its texture
  SystemPicture saveBackground;
  SystemPicture loadBackground;
  // The overwrite-check tooltip's two texts, converted once.
  std::string tooltipOn, tooltipOff;
};
