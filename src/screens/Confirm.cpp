// The quit / return-to-title question that can lie over any scene.
#include <cstring>

#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "saved/ReadText.h"
#include "screens/CADV.h"
#include "script/ClickTests.h"

namespace {

// Left, top, right, bottom. DrawDialog draws the buttons at the same corners, (256, 332) and (416,
// 332), as plain numbers, so both places must change together.
constexpr ClickRect kYesButton = {256, 332, 384, 364};
constexpr ClickRect kNoButton = {416, 332, 544, 364};

constexpr int kPanelX = 240;
constexpr int kPanelY = 236;
constexpr int kPanelW = 320;
constexpr int kPanelH = 128;
constexpr int kCorner = 8;
constexpr uint32_t kPanelColor = 0x666666;
constexpr int kPanelAlpha = 192;

}  // namespace

void CADV::Confirm_Proc() {
  const bool onYes = IsHovered(cursor[0], cursor[1], kYesButton);
  const bool onNo = IsHovered(cursor[0], cursor[1], kNoButton);
  // The mouse is read before the keys, so a key wins within a frame. With the cursor resting on a
  // button, the next frame's hover takes the highlight back.
  if (onYes) dialog.confirmChoice = 0;
  if (onNo) dialog.confirmChoice = 1;
  if (app->IsActionTriggered(ACTION_LEFT, 0)) dialog.confirmChoice = 0;
  if (app->IsActionTriggered(ACTION_RIGHT, 0)) dialog.confirmChoice = 1;

  // Cancel or a right click closes the question like No, whichever button is highlighted. It
  // returns before the drawing, so the panel is already gone in this frame.
  if (app->IsActionTriggered(ACTION_CANCEL, 0) || app->Input().IsMouseHeld(1)) {
    confirmOpen = false;
    dialog.confirmReturnToTitle = false;
    return;
  }

  Confirm_Draw();

  // Comes after the drawing, so the panel stays visible while input is ignored. Holding Alt+Enter
  // is a display switch and must not count as an answer too.
  if (AltEnterHeld(app->Input()) || !app->WindowActive()) return;
  // A click has to be on a button, while the Decide key takes the highlighted choice wherever the
  // cursor is.
  if (((onYes || onNo) && leftClick) || app->IsActionTriggered(ACTION_DECIDE, 0)) {
    Confirm_Answer();
  }
}

void CADV::Confirm_Draw() {
  if (device == nullptr) return;
  DrawDialog(dialog.confirmChoice,
             dialog.confirmReturnToTitle ? confirm_sheet::kAskTitle : confirm_sheet::kAskQuit);
}

void CADV::DrawDialog(int choice, const SheetPiece& question, uint32_t panelTint) {
  if (device == nullptr) return;
  // The panel's body as three strips that leave the corners to their
  // pieces, so no pixel is blended twice.
  const struct {
    int x, y, w, h;
  } strips[3] = {
      {kPanelX + kCorner, kPanelY, kPanelW - 2 * kCorner, kPanelH},
      {kPanelX, kPanelY + kCorner, kCorner, kPanelH - 2 * kCorner},
      {kPanelX + kPanelW - kCorner, kPanelY + kCorner, kCorner, kPanelH - 2 * kCorner},
  };
  uint32_t body = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Tints each 8-bit channel separately: 0x66 (102) under a tint of 0x80 (128) gives 102 * 128 /
    // 255 = 51, and under 0xFF stays 102.
    const uint32_t c = ((kPanelColor >> shift) & 0xFF) * ((panelTint >> shift) & 0xFF) / 255;
    body |= c << shift;
  }
  // The middle strip covers x 248 to 552 at full height; the side strips are 8 wide and 112 high,
  // starting at y 244.
  for (const auto& s : strips) {
    sprite.SetPlain(0, 0, 1, 1);
    sprite.SetColor(body);
    sprite.SetAlpha(kPanelAlpha);
    sprite.Draw(device, static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.w),
                static_cast<float>(s.h));
  }
  const float left = kPanelX;
  const float right = kPanelX + kPanelW - kCorner;
  const float top = kPanelY;
  const float bottom = kPanelY + kPanelH - kCorner;
  const float c = kCorner;
  DrawPiece(confirm_sheet::kCorners[0], left, top, c, c, 255, panelTint);
  DrawPiece(confirm_sheet::kCorners[1], right, top, c, c, 255, panelTint);
  DrawPiece(confirm_sheet::kCorners[2], left, bottom, c, c, 255, panelTint);
  DrawPiece(confirm_sheet::kCorners[3], right, bottom, c, c, 255, panelTint);

  DrawPiece(choice == 0 ? confirm_sheet::kYesLit : confirm_sheet::kYes, 256, 332, 255);
  DrawPiece(choice == 1 ? confirm_sheet::kNoLit : confirm_sheet::kNo, 416, 332, 255);

  // The question, centred in (240, 268)-(560, 300).
  const float qx = 240.0f + static_cast<float>(320 - question.rect.Width()) / 2.0f;
  // A question 24 high starts at 268 + 4 = 272. One higher than 32 gives a negative offset and
  // spreads evenly above and below the band.
  const float qy = 268.0f + static_cast<float>(32 - question.rect.Height()) / 2.0f;
  DrawPiece(question, qx, qy, 255);
}

void CADV::Confirm_Answer() {
  if (dialog.confirmChoice == 1) {
    confirmOpen = false;
    dialog.confirmReturnToTitle = false;
    return;
  }
  if (dialog.confirmReturnToTitle) {
    scene = SCENE_TITLE;
    title.titleState = TitleState::kEntryDone;
    confirmOpen = false;
    dialog.confirmReturnToTitle = false;
    Title_Init();
    storyBgm.FadeOut(0);
    for (COggStream& voice : storyVoices) voice.FadeOut(0);
    StillBackground();
    // The comment belongs to the story being left and must not stay in the record.
    std::memset(record.saveComment, 0, sizeof record.saveComment);
    ReturnToTitle();
    ReadText_Write();
    return;
  }
  // Only raises the flag the frame passes on to the application; the question stays open
  // meanwhile. The read-text record is written here, before the program ends.
  dialog.quitConfirmed = true;
  ReadText_Write();
}
