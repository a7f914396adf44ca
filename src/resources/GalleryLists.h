// "CONFIG\CGMODE.TXT" and "CONFIG\OMOIDEMODE.TXT": what the two galleries
// show. Both are read with the token reader.
//
// CGMODE.TXT: every token (line ends and empty tokens aside) is one
// thumbnail, its picture names split at commas. The CGs of all thumbnails,
// numbered from 0 in file order, are the CG list; CG k is flag k of the
// gallery record. The first name of a thumbnail decides whether it is
// released.
//
// OMOIDEMODE.TXT: tokens "<total>,<per page>"; the last good one counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/PackArchive.h"

inline constexpr int kCgModeMaxCgs = 60;         // the gallery record's CG flags
inline constexpr int kCgModeMaxThumbnails = 30;  // pictures of the CG gallery
inline constexpr int kCgModeThumbnailsPerPage = 10;
inline constexpr int kOmoideModeMaxMemories = 20;
// The screens have room for this many page buttons, and for this many
// cells clear of them.
inline constexpr int kGalleryMaxPages = 3;
inline constexpr int kGalleryMaxPerPage = 10;

struct CgModeCg {
  std::string name;
  int32_t thumbnail = 0;  // 0-based line
  int32_t position = 0;   // within the line
};

struct CgModeThumbnail {
  std::string firstName;
  int32_t firstCg = 0;  // the CG whose flag releases the thumbnail
  int32_t cgCount = 0;
};

struct CgModeList {
  std::vector<CgModeCg> cgs;                // at most kCgModeMaxCgs
  std::vector<CgModeThumbnail> thumbnails;  // at most kCgModeMaxThumbnails
  // The names alone, index k for CG k.
  std::vector<std::string> Names() const;
};

struct OmoideModeList {
  int32_t total = 0;  // memories 1 to total, at most kOmoideModeMaxMemories
  int32_t perPage = 1;
  // Pages of cells, total / perPage rounded up.
  int32_t Pages() const { return perPage > 0 ? (total + perPage - 1) / perPage : 0; }
};

// Reads the file from `archive` into *out (cleared first). Thumbnails past
// kCgModeMaxThumbnails and CGs past kCgModeMaxCgs are dropped and logged;
// so is a thumbnail none of whose CGs fit, and an empty name. False, with
// an empty list, when the file is missing or empty.
bool LoadCgModeList(CgModeList* out, PackArchive& archive = systemArchive);

// Reads the file from `archive` into *out (cleared first). A token without
// two numbers, or with a per-page number of 0 or below, is logged and
// ignored; a total above kOmoideModeMaxMemories is cut to it. The per-page
// number is kept between the fewest that need no more than kGalleryMaxPages
// pages and kGalleryMaxPerPage (logged when moved). False, with no
// memories, when the file is missing or empty.
bool LoadOmoideModeList(OmoideModeList* out, PackArchive& archive = systemArchive);

// The first CG whose name equals `name` in ASCII letters of any case; -1
// when none does.
int CgModeIndex(const std::vector<std::string>& names, std::string_view name);
// The CG a picture loaded as a background releases: `name` is the picture's
// name up to its first '.'. -1 for none; "black", in any case, is never a CG.
int CgModeFind(const std::vector<std::string>& names, std::string_view name);
