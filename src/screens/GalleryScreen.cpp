// What the two galleries share: the pictures' loading, the input of a page,
// the drawing of cells and buttons, the way back to the title and the start
// of a replay.
#include "screens/GalleryScreen.h"

#include <cstdio>

#include "audio/SoundObjects.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "screens/CADV.h"

namespace {

constexpr uint32_t kOutline = 0xFFFFB060;
constexpr uint32_t kCurrentPage = 0x00FF00;
constexpr uint32_t kHoveredPage = 0xFF6060;
constexpr int kShadowDx = 7, kShadowDy = 6;
constexpr int kShadowAlpha = 120;
constexpr const char* kPlaceholderName = "CONFIG\\no_release.png";

}  // namespace

void CADV::Gallery_Reset(GalleryPageState& g) {
  g.page = 0;
  g.hoveredPage = -1;
  g.hoveredCell = 0;
  g.hoveredItem = GalleryPageState::kItemNone;
  g.hoveredNow = false;
}

void CADV::Gallery_LoadPictures(GalleryPageState& g, const char* backgroundName) {
  if (!g.background.Load(device, backgroundName, systemArchive, systemStaging)) {
    g.background.MakeBlank(device, 800, 600, systemStaging);
  }
  if (!g.placeholder.Load(device, kPlaceholderName, systemArchive, systemStaging)) {
    g.placeholder.MakeBlank(device, kGalleryCellWidth, kGalleryCellHeight, systemStaging);
  }
}

void CADV::Gallery_LoadThumbnail(SystemPicture& picture, const std::string& name, int number) {
  CImage decoded;
  if (decoded.LoadPng(name, thumbArchive) != 0) {
    Log(kLogFailure, "gallery thumbnail not loaded: " + name + "; shown black");
    if (!decoded.Create(kGalleryCellWidth, kGalleryCellHeight)) return;
    decoded.Fill(0xFF000000u);
  }
  if (!picture.Build(device, decoded, systemStaging)) {
    char msg[128];
    std::snprintf(msg, sizeof msg, text::J("テクスチャーの作成に失敗しました。(tex_no=%d)").c_str(),
                  number);
    LogAt(kLogFailure, msg, "CADV::CGMODE_Init", 0);
  }
}

int CADV::Gallery_Proc(GalleryPageState& g, const GalleryLayout& layout, const bool* released) {
  const int32_t x = cursor[0], y = cursor[1];
  g.hoveredNow = false;
  if (IsHovered(x, y, kGalleryCloseArea)) {
    g.hoveredItem = GalleryPageState::kItemClose;
    g.hoveredNow = true;
  }
  for (int k = 0; k < layout.perPage; ++k) {
    const int n = g.page * layout.perPage + k;
    if (n >= layout.cells) break;
    if (released[k] && IsHovered(x, y, GalleryCellRect(k))) {
      g.hoveredItem = GalleryPageState::kItemThumbnail;
      g.hoveredCell = k + 1;
      g.hoveredNow = true;
    }
  }
  const int pages = layout.pageButtons ? layout.Pages() : 0;
  for (int i = 0; i < pages; ++i) {
    if (IsHovered(x, y, GalleryPageButtonRect(i))) {
      g.hoveredItem = GalleryPageState::kItemPageButton;
      g.hoveredPage = i;
      g.hoveredNow = true;
    }
  }

  if (IsCancel()) {
    Gallery_Leave();
    return -1;
  }
  // A click counts only on what is under the cursor; the Decide button acts
  // on what was hovered last.
  const bool decide = (g.hoveredNow && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (!decide) return -1;
  switch (g.hoveredItem) {
    case GalleryPageState::kItemPageButton:
      if (g.hoveredPage < 0 || g.hoveredPage >= pages) return -1;
      storySystemSe[kSystemSeOk].Play(false);
      g.page = g.hoveredPage;
      return -1;
    case GalleryPageState::kItemClose: Gallery_Leave(); return -1;
    case GalleryPageState::kItemThumbnail: {
      const int k = g.hoveredCell - 1;
      const int n = g.page * layout.perPage + k;
      if (k < 0 || k >= layout.perPage || n >= layout.cells || !released[k]) return -1;
      storySystemSe[kSystemSeOk].Play(false);
      return n;
    }
    default: return -1;
  }
}

void CADV::Gallery_Leave() {
  storySystemSe[kSystemSeCancel].Play(false);
  scene = SCENE_TITLE;
  title.titleState = TitleState::kEntryDone;
  // A replay may have left the other buffer current, or a quake running:
  // the title shows buffer 0 still and straight.
  background.current = 0;
  ResetEffects();
  SubBGLoadFromPNG(1, "SYSTEM\\blank.png");
  SubBGLoadFromPNG(0, "SYSTEM\\TITLE\\title.png");
  StillBackground();
  blackSprite.SetAlpha(255);
  title.backgroundMode = 0;
}

void CADV::Gallery_StartReplay(const std::string& path, int origin) {
  const bool memories = origin == SCENE_OMOIDEMODE;
  scene = SCENE_SCRIPT;
  scriptState = ScriptState::kIdle;
  blackSprite.SetPlain(0, 0, 800, 600);
  blackSprite.SetColor(0x000000);
  blackSprite.SetAlpha(255);
  // A missing script leaves the reader at its end: the replay ends at once
  // and the gallery comes back.
  if (!script.Load(path)) LogScript(script, kLogFailure, "ERROR: Load fail [" + path + "]");

  ClearWindowText();
  windowAlpha = 255.0f;
  textbox.SetAlpha(255);
  windowHiddenByScript = true;
  windowHiddenByUser = false;
  ResetInGameMenu();

  for (TiledPicture& b : background.buffers) b.Clear(layerStaging);
  StillBackground();
  if (memories) {
    for (CharacterSlot& slot : characters) {
      for (TiledPicture& b : slot.buffers) b.Clear(layerStaging);
    }
    for (int i = 0; i < kCharacterSlots; ++i) ResetCharacter(i);
  } else {
    for (CharacterSlot& slot : characters) slot.visible = false;
  }

  // Whatever the last story left waiting must not hold the replay up.
  StopWhatRuns();
  if (device != nullptr) blackSprite.Draw(device, 0, 0, 800, 600);

  replayOrigin = origin;
  specialScenario = false;
  // A memory plays as a story from the start does: with no score yet.
  if (memories) app->ClearCaptureScore();
}

void CADV::Gallery_DrawCell(SystemPicture& picture, int k) {
  const auto x = static_cast<float>(GalleryCellX(k)), y = static_cast<float>(GalleryCellY(k));
  sprite.SetPlain(0, 0, 1, 1);
  sprite.SetColor(0x000000);
  sprite.SetAlpha(kShadowAlpha);
  sprite.Draw(device, x + kShadowDx, y + kShadowDy, kGalleryCellWidth, kGalleryCellHeight);
  picture.Draw(device, x, y);
}

void CADV::Gallery_DrawControls(const GalleryPageState& g, const GalleryLayout& layout,
                                const bool* released) {
  // The outline around the thumbnail that Decide would choose; the device
  // draws triangles only, so it is four 1-pixel quads.
  const int k = g.hoveredCell - 1;
  if (g.hoveredItem == GalleryPageState::kItemThumbnail && k >= 0 && k < layout.perPage &&
      g.page * layout.perPage + k < layout.cells && released[k]) {
    const auto l = static_cast<float>(GalleryCellX(k) - 1);
    const auto t = static_cast<float>(GalleryCellY(k) - 1);
    const float w = kGalleryCellWidth + 2, h = kGalleryCellHeight + 2;
    const float edges[4][4] = {
        {l, t, w, 1}, {l, t + h - 1, w, 1}, {l, t + 1, 1, h - 2}, {l + w - 1, t + 1, 1, h - 2}};
    for (const auto& e : edges) {
      sprite.SetPlain(0, 0, 1, 1);
      sprite.SetColor(kOutline & 0xFFFFFFu);
      sprite.SetAlpha(static_cast<int>(kOutline >> 24));
      sprite.Draw(device, e[0], e[1], e[2], e[3]);
    }
  }
  if (layout.pageButtons) {
    const int pages = layout.Pages();
    for (int i = 0; i < pages && i < kGalleryMaxPages; ++i) {
      uint32_t rgb = 0xFFFFFF;
      if (i == g.page) {
        rgb = kCurrentPage;
      } else if (g.hoveredItem == GalleryPageState::kItemPageButton && i == g.hoveredPage) {
        rgb = kHoveredPage;
      }
      const ClickRect r = GalleryPageButtonRect(i);
      DrawPiece(gallery_sheet::PageButton(i), static_cast<float>(r.left), static_cast<float>(r.top),
                32, 32, 255, rgb);
    }
  }
  const bool closeLit = g.hoveredItem == GalleryPageState::kItemClose;
  DrawPiece(closeLit ? option_sheet::kCloseLit : option_sheet::kClose, 728, 528, 255);
}
