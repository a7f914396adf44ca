// The options screen's reset question: the quit question's twin, asking
// whether to go back to the default settings.
#include "app/Application.h"
#include "audio/SoundSettings.h"
#include "input/CInput.h"
#include "screens/CADV.h"
#include "screens/SystemData.h"
#include "screens/SystemStartup.h"

namespace {

constexpr ClickRect kYesButton = {256, 332, 384, 364};
constexpr ClickRect kNoButton = {416, 332, 544, 364};

}  // namespace

void CADV::Option_ResetDialog() {
  const bool onYes = IsHovered(cursor[0], cursor[1], kYesButton);
  const bool onNo = IsHovered(cursor[0], cursor[1], kNoButton);
  if (onYes) resetChoice = 0;
  if (onNo) resetChoice = 1;
  if (theApp.IsActionTriggered(ACTION_LEFT, 0)) resetChoice = 0;
  if (theApp.IsActionTriggered(ACTION_RIGHT, 0)) resetChoice = 1;

  if (theApp.IsActionTriggered(ACTION_CANCEL, 0) || theInput.IsMouseHeld(1)) {
    resetDialogOpen = false;
    return;
  }

  DrawDialog(resetChoice, option_sheet::kAskReset);

  if (AltEnterHeld() || !theApp.windowActive) return;
  if (((onYes || onNo) && leftClick) || theApp.IsActionTriggered(ACTION_DECIDE, 0)) {
    Option_ResetAnswer();
  }
}

void CADV::Option_ResetAnswer() {
  resetDialogOpen = false;
  if (resetChoice == 1) return;
  // The defaults say windowed, but the reset switches no display: the
  // record keeps the mode that is on screen.
  const bool shown = theApp.windowed;
  SystemData_Reset();
  theApp.windowed = shown;
  systemRecord.windowMode = shown ? 1 : 0;
  textbox.SetStyle(systemRecord.textStyle);
  ApplySoundVolumes(SystemSoundSettings());
}
