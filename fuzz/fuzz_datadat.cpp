// Any bytes as "data.dat": the release flags as the galleries ask for them.
#include <cstdint>

#include "saved/GalleryData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GalleryData_Clear();
  GalleryData_Load(data, size);
  for (int k = -1; k <= kGalleryCgCount; ++k) {
    const bool inFile =
        k >= 0 && k < kGalleryCgCount && static_cast<size_t>(k) < size && data[k] != 0;
    if (GalleryData_CgReleased(k) != inFile) __builtin_trap();
  }
  for (int n = 0; n <= kGalleryMemoryCount + 1; ++n) (void)GalleryData_MemoryReleased(n);
  for (int n = 0; n <= kGalleryMovieCount + 1; ++n) (void)GalleryData_MovieReleased(n);
  return 0;
}
