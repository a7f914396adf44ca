// Scene 8, the CG gallery: a thumbnail for each line of the CG list, shown
// once its first CG has been seen, with the count of its CGs seen so far.
#include <cstdio>

#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "screens/CADV.h"
#include "screens/GalleryScreen.h"

namespace {

constexpr uint32_t kCaptionHalo = 0x88FFFFFF;
constexpr uint32_t kCaptionText = 0xFF000000;
constexpr int kCaptionRight = 156;
constexpr int kCaptionHeight = 20;

GalleryLayout Layout(const CgModeState& g) {
  return {static_cast<int32_t>(g.list.thumbnails.size()), kCgModeThumbnailsPerPage, true};
}

// Which cells of the current page show a released thumbnail.
void ReleasedOnPage(const CgModeState& g, bool (&released)[kGalleryMaxPerPage]) {
  const auto count = static_cast<int>(g.list.thumbnails.size());
  for (int k = 0; k < kCgModeThumbnailsPerPage; ++k) {
    const int n = g.page * kCgModeThumbnailsPerPage + k;
    // The range test must come first: on a last page that is not full, n runs past the list and
    // must not index it. Such cells count as not released.
    released[k] = n < count && GalleryData_CgReleased(g.list.thumbnails[n].firstCg);
  }
}

}  // namespace

void CADV::Gallery_ReadLists() {
  LoadCgModeList(&cgMode.list);
  // Taken from the list just loaded, so the load has to come before it.
  cgList = cgMode.list.Names();
  LoadOmoideModeList(&omoideMode.list);
}

void CADV::CGMODE_Init() {
  CgModeState& g = cgMode;
  Gallery_Reset(g);
  const auto count = static_cast<int>(g.list.thumbnails.size());
  // The counts are added up below, so without this a second visit would add to the first visit's
  // numbers.
  for (int32_t& r : g.released) r = 0;
  for (const CgModeCg& cg : g.list.cgs) {
    // A CG's number is its position in the list, found from its address. This needs the loop to go
    // by reference; a copy would have an unrelated address.
    if (GalleryData_CgReleased(static_cast<int>(&cg - g.list.cgs.data())))
      ++g.released[cg.thumbnail];
  }
  for (int t = 0; t < count; ++t) {
    char caption[32];
    // Seen over total, such as "3/5".
    std::snprintf(caption, sizeof caption, "%d/%d", static_cast<int>(g.released[t]),
                  static_cast<int>(g.list.thumbnails[t].cgCount));
    g.captions[t] = caption;
  }
  Gallery_LoadPictures(g, gallery_sheet::kCgBackgroundName);
  // Runs over every texture slot, not just the listed ones, so slots past the end of the list are
  // released.
  for (int t = 0; t < kCgModeMaxThumbnails; ++t) {
    if (t >= count) {
      g.thumbnails[t].Release();
      continue;
    }
    char name[32];
    // File numbers start at 1 with two digits: index 0 loads 01.png.
    std::snprintf(name, sizeof name, "THUMB\\CGMODE\\%02d.png", t + 1);
    Gallery_LoadThumbnail(g.thumbnails[t], name, t);
  }
}

void CADV::CGMODE_Proc() {
  // While the question is open, its clicks and keys must not also choose a thumbnail beneath it.
  if (confirmOpen) return;
  bool released[kGalleryMaxPerPage];
  ReleasedOnPage(cgMode, released);
  const int chosen = Gallery_Proc(cgMode, Layout(cgMode), released);
  // Also the result when a page was turned or the gallery was left, which Gallery_Proc has then
  // already carried out.
  if (chosen < 0) return;
  char path[32];
  // Same numbering as the thumbnails: cell 4 over all pages plays 05.scp.
  std::snprintf(path, sizeof path, "SCP\\CG\\%02d.scp", chosen + 1);
  Log(kLogNotice, std::string("CG replay: ") + path);
  Gallery_StartReplay(path, SCENE_CGMODE);
}

void CADV::CGMODE_Flip() {
  if (device == nullptr) return;
  CgModeState& g = cgMode;
  g.background.Draw(device, 0, 0);
  bool released[kGalleryMaxPerPage];
  // Worked out afresh from the current page, since CGMODE_Proc can turn it.
  ReleasedOnPage(g, released);
  const GalleryLayout layout = Layout(g);
  SystemFont& font = systemFonts[kFontGothic14];
  for (int k = 0; k < kCgModeThumbnailsPerPage; ++k) {
    const int n = g.page * kCgModeThumbnailsPerPage + k;
    if (n >= layout.cells) break;
    // Only the picture depends on the release; the caption is drawn either way. It can be above 0
    // on a placeholder, when a later CG of the line was seen but not its first.
    Gallery_DrawCell(released[k] ? g.thumbnails[n] : g.placeholder, k);
    // Dark text in a pale halo reads on any picture.
    const int x = GalleryCellX(k), y = GalleryCellY(k);
    constexpr int kShifts[4][2] = {{-2, 0}, {0, -2}, {2, 0}, {0, 2}};
    // The halo is the caption drawn four times, 2 pixels off to each side. Both ends of the box
    // are shifted, because right-aligned text follows the right edge. The dark text comes last to
    // lie on top.
    for (const auto& s : kShifts) {
      font.DrawText(device, g.captions[n], x + s[0], y + s[1], x + kCaptionRight + s[0],
                    y + kCaptionHeight + s[1], text::TextAlign::Right, kCaptionHalo);
    }
    font.DrawText(device, g.captions[n], x, y, x + kCaptionRight, y + kCaptionHeight,
                  text::TextAlign::Right, kCaptionText);
  }
  Gallery_DrawControls(g, layout, released);
}
