// The two galleries' state: the CG gallery (scene 8) and the memories
// gallery (scene 9). Both show pages of 160 x 120 thumbnails, four to a row,
// with page buttons and a close button.
#pragma once

#include <cstdint>
#include <string>

#include "resources/GalleryLists.h"
#include "resources/SystemPicture.h"

// What both galleries keep of their page and what the cursor was last over.
struct GalleryPageState {
  // What was hovered last; Decide with the keys acts on it.
  static constexpr int32_t kItemNone = -1;
  static constexpr int32_t kItemThumbnail = 0;
  static constexpr int32_t kItemPageButton = 1;
  static constexpr int32_t kItemClose = 3;

  int32_t page = 0;
  int32_t hoveredPage = -1;
  int32_t hoveredCell = 0;  // 1-based position on the page; 0 none
  int32_t hoveredItem = kItemNone;
  bool hoveredNow = false;  // the cursor is over hoveredItem in this frame
  SystemPicture background;
  SystemPicture placeholder;
};

struct CgModeState : GalleryPageState {
  // Read once at start-up.
  CgModeList list;
  SystemPicture thumbnails[kCgModeMaxThumbnails];
  // Per thumbnail: its CGs shown so far, and the caption "<shown>/<all>".
  int32_t released[kCgModeMaxThumbnails] = {};
  std::string captions[kCgModeMaxThumbnails];
};

struct OmoideModeState : GalleryPageState {
  // Read once at start-up.
  OmoideModeList list;
  SystemPicture thumbnails[kOmoideModeMaxMemories];
};
