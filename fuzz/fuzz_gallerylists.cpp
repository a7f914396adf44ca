// Any bytes as CONFIG\CGMODE.TXT and as CONFIG\OMOIDEMODE.TXT: the lists
// stay within what the galleries hold, and every CG points into its
// thumbnail.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "resources/GalleryLists.h"
#include "resources/Log.h"

// Stores the same bytes under both list names in one archive and runs each loader on its own
// entry. The CG list is checked in both directions, from a thumbnail to its run of CGs and from a
// CG back to its thumbnail; the other list is checked for its total and page limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::vector<uint8_t> bytes(data, data + size);
  if (!WritePackArchive(ScratchFile(),
                        {{"CONFIG\\CGMODE.TXT", bytes}, {"CONFIG\\OMOIDEMODE.TXT", bytes}},
                        &error)) {
    return 0;
  }
  PackArchive archive;
  if (!archive.Open(ScratchFile())) __builtin_trap();

  CgModeList cg;
  LoadCgModeList(&cg, archive);
  if (cg.cgs.size() > kCgModeMaxCgs || cg.thumbnails.size() > kCgModeMaxThumbnails) {
    __builtin_trap();
  }
  for (const CgModeThumbnail& t : cg.thumbnails) {
    // A thumbnail covers a run of CGs: with firstCg 3 and cgCount 2 it holds indexes 3 and 4, so
    // the list needs at least 5. This also makes the index in the next check valid.
    if (t.cgCount < 1 || t.firstCg < 0 || t.firstCg + t.cgCount > static_cast<int>(cg.cgs.size()))
      __builtin_trap();
    if (cg.cgs[static_cast<size_t>(t.firstCg)].name != t.firstName) __builtin_trap();
  }
  for (const CgModeCg& c : cg.cgs) {
    if (c.name.empty() || c.thumbnail < 0 || c.thumbnail >= static_cast<int>(cg.thumbnails.size()))
      __builtin_trap();
    // The position counts within the thumbnail's own run, so with cgCount 2 a position of 2
    // already traps.
    if (c.position >= cg.thumbnails[static_cast<size_t>(c.thumbnail)].cgCount) __builtin_trap();
  }

  OmoideModeList omoide;
  LoadOmoideModeList(&omoide, archive);
  if (omoide.total < 0 || omoide.total > kOmoideModeMaxMemories) __builtin_trap();
  if (omoide.perPage < 1 || omoide.perPage > kGalleryMaxPerPage) __builtin_trap();
  if (omoide.Pages() > kGalleryMaxPages) __builtin_trap();
  ClearLog();
  return 0;
}
