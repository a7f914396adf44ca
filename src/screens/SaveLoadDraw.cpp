// The save and load screen's drawing, and the save itself, which the draw
// handler runs first so that the thumbnail can be taken from the frame.
#include <algorithm>
#include <cstring>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/SaveSlots.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"

namespace {

constexpr float kCellWidth = 340.0f;
constexpr float kCellHeight = 120.0f;
constexpr uint32_t kSaveTint = 0xFF6060;
constexpr uint32_t kLoadTint = 0xA0A0FF;
constexpr uint32_t kHoverOutline = 0xFFFFAAAA;
constexpr uint32_t kCurrentPageTint = 0x00FF00;
constexpr uint32_t kHoveredPageTint = 0xFF6060;
constexpr uint32_t kTooltipPanel = 0xFFCC99;
// A 16 ms frame adds 8, so the tooltip is fully shown after about 510 ms; fading out at 0.2 takes
// about 1275 ms.
constexpr float kTooltipRise = 0.5f;  // alpha per millisecond
constexpr float kTooltipFall = 0.2f;
constexpr int kDateLineHeight = 16;

// Two cells to a row: cell 3 lies at x = 52 + 354 = 406, y = 144 + 135 = 279. CellRect in the
// logic must move along with these.
float CellX(int k) { return 52.0f + 354.0f * static_cast<float>(k % 2); }
float CellY(int k) { return 144.0f + 135.0f * static_cast<float>(k / 2); }

}  // namespace

// The pending save comes first, before this screen has drawn anything, and also runs without a
// device. The question is drawn last so that it covers the list.
void CADV::SaveLoad_Flip() {
  if (saveLoad.saveNow) SaveLoad_SaveNow();
  if (device == nullptr) return;
  (saveMode ? saveLoad.saveBackground : saveLoad.loadBackground).Draw(device, 0, 0);
  SaveLoad_DrawCells();
  SaveLoad_DrawControls();
  if (saveLoad.questionOpen) DrawDialog(saveLoad.questionChoice, saveload_sheet::kAskOverwrite, 0);
}

// The frame so far (the game beneath, when saving from script play) into
// the capture canvas: the top-left pixel of every 5 x 5 block, unfiltered.
void CADV::SaveLoad_Capture(bool* pictureAvailable, bool* thumbnailReady) {
  CDIB& capture = saveLoad.capture;
  // Cleared to black because a frame smaller than 800 x 600 fills only part of the canvas.
  if (capture.Bits() != nullptr) std::memset(capture.Bits(), 0, capture.ByteSize());
  // The scene is ended before the back buffer is read; SaveLoad_SaveNow begins a new one
  // afterwards.
  if (device != nullptr) device->EndScene();
  gfx::Surface* frame = device != nullptr ? device->GetBackBuffer() : nullptr;
  *pictureAvailable = frame != nullptr;
  *thumbnailReady = false;
  if (frame == nullptr) {
    LogAt(kLogFailure, text::J("GetBackBuffer()に失敗しました。画像の保存をあきらめます。"),
          "CADV::SaveLoad_Flip", 0);
    *thumbnailReady = capture.Bits() != nullptr;  // black
    return;
  }
  gfx::LockedRect locked;
  // Without a canvas or a lock, thumbnailReady stays false. No thumbnail is written then, but the
  // slot itself is still saved.
  if (capture.Bits() == nullptr || gfx::Failed(frame->Lock(&locked))) return;
  // Limits the copy to what both sides hold. A 640 x 480 frame gives 128 columns and 96 rows.
  const int w = std::min(frame->Width(), kThumbnailWidth * kThumbnailStep);
  const int h = std::min(frame->Height(), kThumbnailHeight * kThumbnailStep);
  // The file's first row is the top of the screen.
  for (int j = 0; j * kThumbnailStep < h; ++j) {
    // Rows are stepped by the surface's pitch, which may be longer than its visible pixels.
    // Thumbnail row 119 comes from frame row 595.
    const auto* row = static_cast<const uint8_t*>(locked.bits) +
                      static_cast<size_t>(j) * kThumbnailStep * locked.pitch;
    uint8_t* out = capture.Bits() + static_cast<size_t>(j) * kThumbnailWidth * 4;
    for (int i = 0; i * kThumbnailStep < w; ++i) {
      std::memcpy(out + i * 4, row + static_cast<size_t>(i) * kThumbnailStep * 4, 4);
    }
  }
  frame->Unlock();
  *thumbnailReady = true;
}

// Draws the story into the frame if needed, captures it, writes the thumbnail and then the slot,
// and refreshes the list. It leaves an empty frame with an open scene for the screen's own
// drawing.
void CADV::SaveLoad_SaveNow() {
  SaveLoadState& s = saveLoad;
  // Cleared before the attempt, so a save that fails is not repeated every frame.
  s.saveNow = false;
  const int slot = s.saveSlot;
  if (saveLoadReturnScene == SCENE_SCRIPT) {
    // The thumbnail shows the game, not this screen.
    DrawBackground();
    // Drawn over the background and under the text box, the order in which the layers have to
    // cover each other.
    DrawCharacters();
    if (!windowHiddenByScript) {
      textbox.SetAlpha(static_cast<int>(windowAlpha));
      textbox.ShowName(nameShown);
      textbox.SetMarker(clickMarkerShown);
      textbox.Draw(0);
    }
  }
  bool pictureAvailable = false, thumbnailReady = false;
  SaveLoad_Capture(&pictureAvailable, &thumbnailReady);
  // A save made before the folder exists still gets its thumbnail.
  MakeSaveFolder();
  // A thumbnail that cannot be written is only logged; the player's progress is still saved below.
  // It must be on disk before SaveLoad_Refresh, which reads it back from the file.
  if (thumbnailReady && !s.capture.SaveBmp(SaveThumbnailName(slot))) {
    Log(kLogFailure, SaveThumbnailName(slot) + " could not be written");
  }
  if (SaveLoad_Write(slot)) {
    SaveLoad_UpdateEntry(slot);
    SaveLoad_Refresh();
  } else {
    LogAt(kLogFailure,
          text::J(pictureAvailable ? "スクリーンキャプチャ画像の保存に失敗しました。"
                                   : "セーブデーターの保存に失敗しました。"),
          "CADV::SaveLoad_Flip", 0);
    Log(kLogFailure, SaveSlotName(slot) + " could not be written; the slot keeps what it held");
  }
  // Wipes the story picture made for the thumbnail and reopens the scene that SaveLoad_Capture
  // ended. Without this the drawing that follows would have no open scene.
  if (device != nullptr) {
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->BeginScene();
  }
}

// Draws a one-pixel border inside the given bounds; `right` and `bottom` are exclusive. For 53,
// 560, 85, 592 the bottom strip lies at y = 591.
void CADV::SaveLoad_DrawOutline(float left, float top, float right, float bottom) {
  // The side strips start one pixel lower and are two shorter, so no corner is drawn twice.
  const float edges[4][4] = {{left, top, right - left, 1},
                             {left, bottom - 1, right - left, 1},
                             {left, top + 1, 1, bottom - top - 2},
                             {right - 1, top + 1, 1, bottom - top - 2}};
  for (const auto& e : edges) {
    sprite.SetPlain(0, 0, 1, 1);
    // The constant carries alpha in its top byte: 0xFFFFAAAA gives colour 0xFFAAAA and alpha 255.
    sprite.SetColor(kHoverOutline & 0xFFFFFFu);
    sprite.SetAlpha(static_cast<int>(kHoverOutline >> 24));
    sprite.Draw(device, e[0], e[1], e[2], e[3]);
  }
}

void CADV::SaveLoad_DrawCells() {
  using saveload_sheet::FramePiece;
  using saveload_sheet::kFramePiece;
  const SaveLoadState& s = saveLoad;
  const uint32_t tint = saveMode ? kSaveTint : kLoadTint;
  // The cell's frame is nine pieces: the corners keep their size, while the edges and the middle
  // stretch to fill 340 x 120.
  const float edge = kFramePiece;
  const float xs[3] = {0.0f, edge, kCellWidth - edge};
  const float ws[3] = {edge, kCellWidth - 2 * edge, edge};
  const float ys[3] = {0.0f, edge, kCellHeight - edge};
  const float hs[3] = {edge, kCellHeight - 2 * edge, edge};
  SystemFont& font = systemFonts[kFontGothic14];
  for (int k = 0; k < SaveLoadState::kCellsPerPage; ++k) {
    const float x = CellX(k), y = CellY(k);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        DrawPiece(FramePiece(col, row), x + xs[col], y + ys[row], ws[col], hs[row], 255, tint);
      }
    }
    // Slots are numbered through the pages: page 2, cell 3 is entry 13.
    SlotEntry& e = saveLoad.entries[s.page * SaveLoadState::kCellsPerPage + k];
    const float tx = x + 1.0f, ty = y;
    if (e.present && e.thumbnail.valid) {
      // Only the top-left corner of the 256 x 256 texture holds the picture: 0.625 x 256 = 160 and
      // 0.46875 x 256 = 120.
      sprite.Set(tx, ty, kThumbnailWidth, kThumbnailHeight, 0.0f, 0.0f, 0.625f, 0.46875f,
                 &e.thumbnail);
      sprite.SetAlpha(255);
      sprite.Draw(device, tx, ty, kThumbnailWidth, kThumbnailHeight);
    }
    // The text starts 9 pixels right of the thumbnail. Its box is 120 high, enough for seven lines
    // of 16 (112).
    const int left = static_cast<int>(tx) + 169, top = static_cast<int>(ty) + 9;
    const int right = static_cast<int>(tx) + 319, bottom = static_cast<int>(ty) + 129;
    // Decided by the file time, not by `present`, so an entry can show its date text without a
    // picture.
    if (e.status.modifiedSeconds == 0) {
      font.DrawText(device, "-- NO DATA --", left, top, right, bottom, text::TextAlign::Left,
                    0xFF000000u);
    } else {
      for (int line = 0; line < SlotEntry::kShownLines; ++line) {
        if (e.dateLines[line].empty()) continue;
        font.DrawText(device, e.dateLines[line], left, top + line * kDateLineHeight, right, bottom,
                      text::TextAlign::Left, 0xFF000000u);
      }
    }
    // hoveredItem outlives the hover, so anythingHovered has to be tested too, or the last cell
    // would stay outlined.
    if (s.anythingHovered && s.hoveredItem == k) {
      SaveLoad_DrawOutline(x - 1, y - 1, x + kCellWidth + 1, y + kCellHeight + 1);
    }
  }
}

void CADV::SaveLoad_DrawControls() {
  using namespace saveload_sheet;
  SaveLoadState& s = saveLoad;
  if (saveMode) {
    DrawPiece(systemRecord.overwriteCheck != 0 ? kCheckOn : kCheckOff, 53, 560, 255);
    // Scaled by the frame's duration, so the fade takes the same time at any frame rate.
    const float ms = static_cast<float>(frameMs);
    if (s.checkHovered) {
      SaveLoad_DrawOutline(53, 560, 85, 592);
      s.tooltipAlpha = std::min(255.0f, s.tooltipAlpha + kTooltipRise * ms);
    } else {
      s.tooltipAlpha = std::max(0.0f, s.tooltipAlpha - kTooltipFall * ms);
    }
    const int alpha = static_cast<int>(s.tooltipAlpha);
    if (alpha > 0) {
      sprite.SetPlain(0, 0, 1, 1);
      sprite.SetColor(kTooltipPanel);
      sprite.SetAlpha(alpha);
      sprite.Draw(device, 101, 572, 256, 8);
      // The text is chosen at each drawing, so it changes as soon as the box is clicked. Its alpha
      // follows the panel's: 128 gives 0x80000000, half-transparent black.
      systemFonts[kFontGothic14].DrawText(
          device, systemRecord.overwriteCheck != 0 ? s.tooltipOn : s.tooltipOff, 101, 570, 357, 586,
          text::TextAlign::Left, static_cast<uint32_t>(alpha) << 24);
    }
  }
  for (int i = 0; i < SaveLoadState::kPages; ++i) {
    uint32_t tint = 0xFFFFFF;
    // The current page is tested first and keeps its own tint even under the cursor.
    if (i == s.page) {
      tint = kCurrentPageTint;
    } else if (i == s.hoveredPage) {
      tint = kHoveredPageTint;
    }
    const SheetPiece piece = PageNumber(i);
    DrawPiece(piece, static_cast<float>(576 + 32 * i), 512, 32, 32, 255, tint);
  }
  const bool closeLit = s.anythingHovered && s.hoveredItem == SaveLoadState::kHoverClose;
  DrawPiece(closeLit ? option_sheet::kCloseLit : option_sheet::kClose, 728, 528, 255);
}
