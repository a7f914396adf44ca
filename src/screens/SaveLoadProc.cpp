// The save and load screen's logic: what the cursor is over, the decisions,
// leaving, and the overwrite question.
#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"

namespace {

constexpr int kKeyEscape = 0x01;
constexpr ClickRect kCloseButton = {728, 528, 792, 592};
constexpr ClickRect kCheckButton = {53, 560, 85, 592};
constexpr ClickRect kYesButton = {256, 332, 384, 364};
constexpr ClickRect kNoButton = {416, 332, 544, 364};

// Cell k of a page (0..4): two to a row, the sixth place left empty.
constexpr ClickRect CellRect(int k) {
  // The rectangles are 354 wide, so the two columns meet at x = 407, while 15 pixels lie between
  // rows. Cell 3 is {407, 279, 761, 399}.
  return {53 + 354 * (k % 2), 144 + 135 * (k / 2), 407 + 354 * (k % 2), 264 + 135 * (k / 2)};
}

constexpr ClickRect PageRect(int i) { return {576 + 32 * i, 512, 608 + 32 * i, 544}; }

}  // namespace

// Later tests overwrite earlier ones. The last page number (x 704 to 736) overlaps the close
// button's corner, and there the page wins because pages are tested last.
void CADV::SaveLoad_Hover() {
  SaveLoadState& s = saveLoad;
  const int x = cursor[0], y = cursor[1];
  // hoveredItem is deliberately not reset here; the keys use it after the cursor has moved away.
  s.anythingHovered = false;
  if (IsHovered(x, y, kCloseButton)) {
    s.hoveredItem = SaveLoadState::kHoverClose;
    s.anythingHovered = true;
  }
  for (int k = 0; k < SaveLoadState::kCellsPerPage; ++k) {
    if (IsHovered(x, y, CellRect(k))) {
      s.hoveredItem = k;
      s.anythingHovered = true;
    }
  }
  s.checkHovered = saveMode && IsHovered(x, y, kCheckButton);
  if (s.checkHovered) {
    s.hoveredItem = SaveLoadState::kHoverCheck;
    s.anythingHovered = true;
  }
  s.hoveredPage = -1;
  for (int i = 0; i < SaveLoadState::kPages; ++i) {
    if (IsHovered(x, y, PageRect(i))) {
      s.hoveredPage = i;
      s.hoveredItem = SaveLoadState::kHoverPage;
      s.anythingHovered = true;
    }
  }
}

// An open question takes all the input, so nothing in the list reacts beneath it. Otherwise
// hovering is worked out first, since the decision depends on it.
void CADV::SaveLoad_Proc() {
  SaveLoadState& s = saveLoad;
  if (s.questionOpen) {
    SaveLoad_Question();
    return;
  }
  SaveLoad_Hover();
  if (IsCancel()) {
    storySystemSe[kSystemSeCancel].Play(false);
    scene = saveLoadReturnScene;
    return;
  }
  // A click counts only with something under the cursor, but a key acts on the item last hovered.
  const bool decide = (s.anythingHovered && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (decide) SaveLoad_Decide();
}

void CADV::SaveLoad_Decide() {
  SaveLoadState& s = saveLoad;
  switch (s.hoveredItem) {
    case SaveLoadState::kHoverCheck:
      // Kept with the next write of system.dat.
      if (saveMode) systemRecord.overwriteCheck = systemRecord.overwriteCheck != 0 ? 0 : 1;
      return;
    case SaveLoadState::kHoverPage:
      // The remembered item can still be a page number after the cursor has left it; hoveredPage
      // is then -1 and the key does nothing.
      if (s.hoveredPage >= 0) s.page = s.hoveredPage;
      return;
    case SaveLoadState::kHoverClose:
      storySystemSe[kSystemSeCancel].Play(false);
      scene = saveLoadReturnScene;
      return;
    default: break;
  }
  if (s.hoveredItem < 0 || s.hoveredItem >= SaveLoadState::kCellsPerPage) return;
  const int slot = s.page * SaveLoadState::kCellsPerPage + s.hoveredItem;
  if (saveMode) {
    // Set before the question opens, because SaveLoad_Question only raises saveNow and relies on
    // the slot being stored here.
    s.saveSlot = slot;
    if (systemRecord.overwriteCheck != 0 && s.entries[slot].present) {
      s.questionOpen = true;
      // The question starts on No, so pressing Decide again by reflex overwrites nothing.
      s.questionChoice = 1;
    } else {
      s.saveNow = true;
    }
    return;
  }
  // If the slot cannot be restored, the screen stays open and the story's modes are not touched.
  if (!SaveLoad_Read(slot)) return;
  ResetInGameMenu();
  // Auto and skip are switched off so that neither carries over into the loaded story.
  autoMode = false;
  skipMode = false;
  ClearWindowText();
  clickMarkerShown = false;
  scene = SCENE_SCRIPT;
  replayOrigin = SCENE_TITLE;
}

// Hovering moves the choice, which stays when the cursor leaves, so a key can confirm it from
// anywhere. A click has to be on one of the buttons.
void CADV::SaveLoad_Question() {
  SaveLoadState& s = saveLoad;
  const bool onYes = IsHovered(cursor[0], cursor[1], kYesButton);
  const bool onNo = IsHovered(cursor[0], cursor[1], kNoButton);
  if (onYes) s.questionChoice = 0;
  if (onNo) s.questionChoice = 1;
  // Tested before the decision, so cancelling wins if both arrive in one frame, and no save is
  // requested.
  if (app->Input().ConsumeKeyPress(kKeyEscape) || app->IsActionTriggered(ACTION_CANCEL, 0)) {
    s.questionOpen = false;
    return;
  }
  const bool decide = ((onYes || onNo) && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (!decide) return;
  s.questionOpen = false;
  if (s.questionChoice == 0) s.saveNow = true;
}
