// The backlog screen's entries in the message window: opening it over the
// script scene, showing an entry, closing with the window put back, and
// the jump back to an entry's moment.
#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "screens/CADV.h"

namespace {

constexpr int kKeyPageUp = 0xC9;
constexpr int kKeyPad9 = 0x49;
constexpr uint16_t kBacklogColor = 0xFFF0;
// Enough steps for every character of three lines, page markers included.
constexpr int kMaxReprintSteps = 4 * CTEXTBOX::kMaxGlyphs;

}  // namespace

bool CADV::BackLog_Open() {
  const bool transition = background.fadeActive || background.scrollActive ||
                          background.wipeActive || chrSlideActive || chrChangeActive ||
                          chrFadeActive || chrTurnActive;
  // The last entry is never opened from here, so at least two are needed. This test comes before
  // any input is consumed: a refused opening leaves the key press and the wheel for other readers.
  if (windowHiddenByScript || windowHiddenByUser || inGameMenuOpen || MenuSliding() || transition ||
      scriptState >= ScriptState::kUserHide || scriptState == ScriptState::kEffectWait ||
      backlog.backlogCount <= 1) {
    return false;
  }
  CInput& in = app->Input();
  const bool asked =
      in.ConsumeKeyPress(kKeyPageUp) || in.ConsumeKeyPress(kKeyPad9) || in.ConsumeWheel() > 0;
  if (!asked) return false;

  // The copies must be taken before Step(-1) and BackLog_Show change the window, since
  // BackLog_Close rebuilds it from them alone.
  BacklogState& b = backlogScreen;
  b.keptName = textbox.name;
  for (int i = 0; i < CTEXTBOX::kLines; ++i) b.keptLines[i] = textbox.lines[i];
  b.keptNameShown = textbox.IsNameShown();
  b.keptColor = textbox.color;
  b.keptMarker = textbox.markerShown;
  b.keptCursorLine = textbox.cursorLine;
  b.keptCursorByte = textbox.cursorByte;

  // Opens on the entry before the last: with 5 entries, index 3. Paging forward from there closes
  // the backlog.
  b.backlogIndex = backlog.backlogCount - 2;
  textbox.Step(-1);
  textbox.SetColor(kBacklogColor);
  BackLog_Show(b.backlogIndex);
  textbox.SetMarker(false);
  textbox.Draw(frameMs);

  backlogReturnScene = scene;
  scene = SCENE_BACKLOG;
  b.slideState = 1;
  b.jumpX = 800.0f;
  b.returnX = 1056.0f;
  b.selectedItem = BacklogState::kReturn;
  b.dragging = false;
  return true;
}

// Replaces the window's name and lines with the entry's and prints them at once by stepping until
// Step returns 1. The step limit ends the loop even if that never happens. An index out of range
// leaves the window as it is.
void CADV::BackLog_Show(int index) {
  if (index < 0 || index >= backlog.backlogCount) return;
  const BacklogEntry& e = backlog.entries[index];
  textbox.Step(-1);
  textbox.ShowName(e.nameShown != 0);
  textbox.SetName(RecordText(e.name));
  for (int i = 0; i < BacklogEntry::kLines; ++i) textbox.SetLine(i, RecordText(e.lines[i]));
  for (int n = 0; n < kMaxReprintSteps && textbox.Step(1) != 1; ++n) {
  }
}

// Depends on the entry shown, so the answer can change with every page turn.
bool CADV::BackLog_JumpAllowed() const {
  const int i = backlogScreen.backlogIndex;
  return i >= 0 && i < backlog.backlogCount && backlog.entries[i].snapshot.rollbackEnabled != 0;
}

void CADV::BackLog_Close() {
  const BacklogState& b = backlogScreen;
  textbox.Step(-1);
  textbox.SetColor(b.keptColor);
  textbox.ShowName(b.keptNameShown);
  textbox.SetName(b.keptName);
  for (int i = 0; i < CTEXTBOX::kLines; ++i) textbox.SetLine(i, b.keptLines[i]);
  // Printed again as far as it had come.
  for (int n = 0; n < kMaxReprintSteps && textbox.cursorLine >= 0; ++n) {
    // The byte test is >= so that a step passing the kept byte still stops. A kept line of -1
    // never matches here, and printing then runs until the cursor line turns negative or the steps
    // run out.
    if (textbox.cursorLine == b.keptCursorLine && textbox.cursorByte >= b.keptCursorByte) break;
    textbox.Step(0);
  }
  textbox.SetMarker(b.keptMarker);
  // Callers recognise the closing by the scene no longer being SCENE_BACKLOG.
  scene = backlogReturnScene;
  textbox.Draw(frameMs);
}

// Restores the snapshot only; BackLog_Input stops the sounds beforehand and sets the scene and
// play modes afterwards.
void CADV::BackLog_Jump(int index) {
  if (index < 0 || index >= backlog.backlogCount) return;
  RestoreRecord(backlog.entries[index].snapshot, RestoreFrom::kBacklog);
}

void CADV::BackLog_Previous() {
  BacklogState& b = backlogScreen;
  b.backlogIndex = b.backlogIndex > 0 ? b.backlogIndex - 1 : 0;
  BackLog_Show(b.backlogIndex);
}

// `mayClose` separates the callers: page keys and the wheel close the backlog when they go past
// index backlogCount - 2, while the down arrow stops there.
void CADV::BackLog_Next(bool mayClose) {
  BacklogState& b = backlogScreen;
  if (b.backlogIndex >= backlog.backlogCount - 2) {
    if (mayClose) BackLog_Close();
    return;
  }
  ++b.backlogIndex;
  BackLog_Show(b.backlogIndex);
}
