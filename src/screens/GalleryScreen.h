// What the two galleries share: where the cells and buttons are, and how
// many pages a gallery has.
#pragma once

#include <cstdint>

#include "script/ClickTests.h"

struct GalleryLayout {
  int32_t cells = 0;    // thumbnails or memories in all
  int32_t perPage = 1;  // at most kGalleryMaxPerPage
  bool pageButtons = true;

  int32_t Pages() const { return perPage > 0 ? (cells + perPage - 1) / perPage : 0; }
};

// Cell k of a page: four to a row.
constexpr int32_t GalleryCellX(int k) { return 53 + 177 * (k % 4); }
constexpr int32_t GalleryCellY(int k) { return 144 + 135 * (k / 4); }
inline constexpr int32_t kGalleryCellWidth = 160;
inline constexpr int32_t kGalleryCellHeight = 120;
constexpr ClickRect GalleryCellRect(int k) {
  return {GalleryCellX(k), GalleryCellY(k), GalleryCellX(k) + kGalleryCellWidth,
          GalleryCellY(k) + kGalleryCellHeight};
}
constexpr ClickRect GalleryPageButtonRect(int i) { return {608 + 32 * i, 512, 640 + 32 * i, 544}; }
inline constexpr ClickRect kGalleryCloseArea = {720, 520, 784, 584};
