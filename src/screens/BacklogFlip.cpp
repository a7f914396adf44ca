// The backlog scene's frame: the script scene's pictures, the sliding jump
// and return buttons, paging and the scroll bar, the message window with
// the shown entry.
#include <algorithm>

#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "screens/CADV.h"

namespace {

constexpr int kKeyEscape = 0x01;
constexpr int kKeyPageUp = 0xC9;
constexpr int kKeyPad9 = 0x49;
constexpr int kKeyPageDown = 0xD1;
constexpr int kKeyPad3 = 0x51;
constexpr float kSlideSpeed = 0.896f;  // pixels per millisecond
constexpr float kJumpRest = 576.0f;
constexpr float kReturnRest = 704.0f;
constexpr float kButtonY = 572.0f;
// Both arrow boxes must match the 16-pixel squares that BackLog_DrawBar draws at y 446 and 533.
constexpr ClickRect kUpArrow = {760, 446, 776, 462};
constexpr ClickRect kDownArrow = {760, 533, 776, 549};
constexpr int kBarX = 760;
constexpr uint32_t kSelectedTint = 0xFFB060;

}  // namespace

// The buttons go first because they find `hovered`, which the input step needs. When BackLog_Input
// returns true the backlog has been left, so its window and bar are not drawn. An open
// confirmation blocks input but not drawing.
void CADV::BackLog_Flip() {
  DrawBackground();
  DrawCharacters();
  bool hovered = false;
  BackLog_Buttons(&hovered);
  if (!confirmOpen && BackLog_Input(hovered)) return;
  textbox.Draw(frameMs);
  BackLog_DrawBar();
}

void CADV::BackLog_Buttons(bool* hovered) {
  BacklogState& b = backlogScreen;
  const bool allowed = BackLog_JumpAllowed();
  // At 0.896 pixels per millisecond the jump button covers 800 to 576 in 250 ms and the return
  // button 1056 to 704 in about 393 ms. The return button arrives last, so it alone ends the
  // slide. Until then hovering is not tested and `hovered` stays false.
  if (b.slideState == 1) {
    const float step = kSlideSpeed * static_cast<float>(frameMs);
    b.jumpX = std::max(kJumpRest, b.jumpX - step);
    b.returnX -= step;
    if (b.returnX < kReturnRest) {
      b.returnX = kReturnRest;
      b.slideState = 0;
    }
  } else if (!confirmOpen) {
    // The cursor tests follow the direction keys, so an item under the cursor wins over a key in
    // the same frame.
    if (app->IsActionTriggered(ACTION_LEFT, 0) && allowed) b.selectedItem = BacklogState::kJump;
    if (app->IsActionTriggered(ACTION_RIGHT, 0)) b.selectedItem = BacklogState::kReturn;
    const int x = cursor[0], y = cursor[1];
    if (y >= 557 && y <= 603) {
      if (allowed && x >= 577 && x <= 703) {
        b.selectedItem = BacklogState::kJump;
        *hovered = true;
      } else if (x >= 705 && x <= 767) {
        b.selectedItem = BacklogState::kReturn;
        *hovered = true;
      }
    }
    if (IsHovered(x, y, kUpArrow)) {
      b.selectedItem = BacklogState::kUp;
      *hovered = true;
    }
    if (IsHovered(x, y, kDownArrow)) {
      b.selectedItem = BacklogState::kDown;
      *hovered = true;
    }
  }
  // A selection left on a jump that the shown entry does not offer falls
  // back to the return button.
  if (!allowed && b.selectedItem == BacklogState::kJump) b.selectedItem = BacklogState::kReturn;
  using namespace backlog_sheet;
  if (allowed) {
    DrawPiece(b.selectedItem == BacklogState::kJump ? kJumpLit : kJump, b.jumpX, kButtonY, 255);
  }
  DrawPiece(b.selectedItem == BacklogState::kReturn ? kReturnLit : kReturn, b.returnX, kButtonY,
            255);
}

bool CADV::BackLog_Input(bool hovered) {
  BacklogState& b = backlogScreen;
  const int count = backlog.backlogCount;
  const int x = cursor[0], y = cursor[1];
  b.dragging = false;
  // With two entries only one can be shown, so the bar needs three; this also keeps count - 1 from
  // being zero below.
  if (!hovered && count > 2 && x > kBarX && x < kBarX + 16 && y > 464 && y < 531) {
    b.dragging = true;
    b.selectedItem = BacklogState::kScrollBar;
    if (app->Input().IsMouseHeld(0)) {
      // Shares 63 pixels among the entries. With 10 entries step is 7, and y = 500 gives (500 -
      // 468 - 3) / 7 = entry 4. From 65 entries on step is 0, and max keeps the divisor at 1.
      const int step = 63 / (count - 1);
      const int entry = std::clamp((y - 468 - step / 2) / std::max(step, 1), 0, count - 2);
      // Only a changed entry is printed again, not every frame the button is held.
      if (entry != b.backlogIndex) {
        b.backlogIndex = entry;
        BackLog_Show(entry);
      }
    }
  }
  CInput& in = app->Input();
  // Read once so that both paging tests see the same movement.
  const int wheel = in.ConsumeWheel();
  if (in.ConsumeKeyPress(kKeyPageUp) || in.ConsumeKeyPress(kKeyPad9) || wheel > 0) {
    BackLog_Previous();
  }
  if (in.ConsumeKeyPress(kKeyPageDown) || in.ConsumeKeyPress(kKeyPad3) || wheel < 0) {
    BackLog_Next(true);
    // BackLog_Next closes the backlog at its end, and the window then already holds the script's
    // text again.
    if (scene != SCENE_BACKLOG) return true;
  }
  // A decision through kClickAnywhere counts only over a hovered item; one through kKeysOnly acts
  // on the selected item wherever the cursor is.
  const bool decide = (hovered && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (decide) {
    switch (b.selectedItem) {
      case BacklogState::kJump:
        // Asked again because paging earlier in this call may have changed the entry after
        // BackLog_Buttons checked it.
        if (!BackLog_JumpAllowed()) break;
        // The fades come before the restore, so they act on the sounds of the moment being left.
        storyBgm.FadeOut(0);
        for (int i = 0; i < kSaveEffectChannels; ++i) {
          if (storyScriptSe[i].IsPlaying()) storyScriptSe[i].FadeOut(0);
          storyVoices[i].FadeOut(2);
        }
        BackLog_Jump(b.backlogIndex);
        autoMode = false;
        skipMode = false;
        clickMarkerShown = false;
        // Goes to the script scene directly, not through BackLog_Close, so the kept window text is
        // not put back here.
        scene = SCENE_SCRIPT;
        return true;
      case BacklogState::kReturn: BackLog_Close(); return true;
      case BacklogState::kUp: BackLog_Previous(); break;
      case BacklogState::kDown: BackLog_Next(false); break;
      default: break;
    }
  }
  if (in.ConsumeKeyPress(kKeyEscape) || IsCancel()) {
    BackLog_Close();
    return true;
  }
  return false;
}

void CADV::BackLog_DrawBar() {
  const BacklogState& b = backlogScreen;
  using namespace backlog_sheet;
  DrawPiece(kTrack, kBarX, 464, 64);
  const uint32_t upTint = b.selectedItem == BacklogState::kUp ? kSelectedTint : 0xFFFFFF;
  const uint32_t downTint = b.selectedItem == BacklogState::kDown ? kSelectedTint : 0xFFFFFF;
  DrawPiece(kArrow, kBarX, 446, 16, 16, 255, upTint);
  // The down arrow is the up arrow turned half round.
  CTexture& sheet = systemSheets[kArrow.sheet];
  if (sheet.valid && device != nullptr) {
    const float w = static_cast<float>(sheet.width), h = static_cast<float>(sheet.height);
    const SheetRect& r = kArrow.rect;
    sprite.Set(kBarX, 533, 16, 16, static_cast<float>(r.left) / w, static_cast<float>(r.top) / h,
               static_cast<float>(r.right) / w, static_cast<float>(r.bottom) / h, &sheet);
    sprite.SetColor(downTint);
    sprite.SetAlpha(255);
    sprite.DrawRotated(device, kBarX, 533, 16, 16, 180);
  }
  const int count = backlog.backlogCount;
  if (count >= 3) {
    // Integer steps from 462, just under the up arrow, to 517, where the 16-pixel thumb meets the
    // down arrow at 533. With 10 entries, index 4 gives 55 * 4 / 8 = 27, so y is 489. The count
    // test keeps the divisor at 1 or more.
    const float thumbY = 462.0f + static_cast<float>(55 * b.backlogIndex / (count - 2));
    DrawPiece(kThumb, kBarX, thumbY, 16, 16, 255, b.dragging ? kSelectedTint : 0xFFFFFF);
  }
}
