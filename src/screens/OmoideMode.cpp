// Scene 9, the memories gallery: memories 1 to the total, each shown once
// the story has released it.
#include <algorithm>
#include <cstdio>

#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "screens/CADV.h"
#include "screens/GalleryScreen.h"

namespace {

// Page buttons only when there is more than one page.
GalleryLayout Layout(const OmoideModeState& g) {
  // The arrays of released cells hold kGalleryMaxPerPage entries, so a larger count from the list
  // would run past them. The lower bound of 1 keeps every page from being empty.
  const int32_t perPage = std::clamp(g.list.perPage, 1, kGalleryMaxPerPage);
  return {g.list.total, perPage, g.list.total > perPage};
}

// Fills the whole array, with false for cells beyond the page size or the last memory. Memory
// numbers count from 1: with 12 to a page, the first cell of page 1 is memory 13.
void ReleasedOnPage(const OmoideModeState& g, bool (&released)[kGalleryMaxPerPage]) {
  for (int k = 0; k < kGalleryMaxPerPage; ++k) {
    const int perPage = Layout(g).perPage;
    const int number = g.page * perPage + k + 1;
    released[k] = k < perPage && number <= g.list.total && GalleryData_MemoryReleased(number);
  }
}

}  // namespace

void CADV::OMOIDEMODE_Init() {
  OmoideModeState& g = omoideMode;
  Gallery_Reset(g);
  Gallery_LoadPictures(g, gallery_sheet::kOmoideBackgroundName);
  for (int i = 0; i < kOmoideModeMaxMemories; ++i) {
    // Slots beyond the list's total are emptied, so no picture stays in them.
    if (i >= g.list.total) {
      g.thumbnails[i].Release();
      continue;
    }
    char name[40];
    // File numbers are one higher than the index: slot 0 loads 01.png.
    std::snprintf(name, sizeof name, "THUMB\\OMOIDEMODE\\%02d.png", i + 1);
    Gallery_LoadThumbnail(g.thumbnails[i], name, i);
  }
}

void CADV::OMOIDEMODE_Proc() {
  if (confirmOpen) return;
  bool released[kGalleryMaxPerPage];
  ReleasedOnPage(omoideMode, released);
  const int chosen = Gallery_Proc(omoideMode, Layout(omoideMode), released);
  // A negative result means that no memory was chosen in this frame. Otherwise it is an index from
  // 0, so 4 replays 05.scp.
  if (chosen < 0) return;
  char path[40];
  std::snprintf(path, sizeof path, "SCP\\OMOIDE\\%02d.scp", chosen + 1);
  Log(kLogNotice, std::string("memory replay: ") + path);
  Gallery_StartReplay(path, SCENE_OMOIDEMODE);
}

void CADV::OMOIDEMODE_Flip() {
  if (device == nullptr) return;
  OmoideModeState& g = omoideMode;
  g.background.Draw(device, 0, 0);
  bool released[kGalleryMaxPerPage];
  ReleasedOnPage(g, released);
  const GalleryLayout layout = Layout(g);
  for (int k = 0; k < layout.perPage; ++k) {
    const int n = g.page * layout.perPage + k;
    // The last page may be partly filled. With 30 memories and 12 to a page, page 2 starts at
    // index 24 and stops after six cells.
    if (n >= layout.cells) break;
    Gallery_DrawCell(released[k] ? g.thumbnails[n] : g.placeholder, k);
  }
  Gallery_DrawControls(g, layout, released);
}
