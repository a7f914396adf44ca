// Which CGs, memories and movies the galleries show as released: the exact
// 120-byte block that data.dat holds, one byte per flag.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kGalleryRecordBytes = 120;
inline constexpr int kGalleryCgCount = 60;
inline constexpr int kGalleryMemoryCount = 20;
inline constexpr int kGalleryMovieCount = 9;

struct GalleryRecord {
  uint8_t cgFlags[kGalleryCgCount];          // index k of the CG list
  uint8_t memoryFlags[kGalleryMemoryCount];  // memory n (1..20) at n - 1
  uint8_t reserved80[10];
  uint8_t movieFlags[kGalleryMovieCount];  // movie "f<k>add.mpg" (1..9) at k - 1
  uint8_t reserved99[21];
};

static_assert(sizeof(GalleryRecord) == kGalleryRecordBytes);
static_assert(offsetof(GalleryRecord, memoryFlags) == 60);
static_assert(offsetof(GalleryRecord, movieFlags) == 90);
