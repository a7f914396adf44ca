// The options screen's reset question: the quit question's twin, asking
// whether to go back to the default settings.
#include "audio/SoundSettings.h"
#include "input/CInput.h"
#include "saved/SystemData.h"
#include "saved/SystemStartup.h"
#include "screens/CADV.h"

namespace {

constexpr ClickRect kYesButton = {256, 332, 384, 364};
constexpr ClickRect kNoButton = {416, 332, 544, 364};

}  // namespace

void CADV::Option_ResetDialog() {
  const bool onYes = IsHovered(cursor[0], cursor[1], kYesButton);
  const bool onNo = IsHovered(cursor[0], cursor[1], kNoButton);
  if (onYes) dialog.resetChoice = 0;
  if (onNo) dialog.resetChoice = 1;
  if (app->IsActionTriggered(ACTION_LEFT, 0)) dialog.resetChoice = 0;
  if (app->IsActionTriggered(ACTION_RIGHT, 0)) dialog.resetChoice = 1;

  if (app->IsActionTriggered(ACTION_CANCEL, 0) || app->Input().IsMouseHeld(1)) {
    dialog.resetDialogOpen = false;
    return;
  }

  DrawDialog(dialog.resetChoice, option_sheet::kAskReset);

  if (AltEnterHeld(app->Input()) || !app->WindowActive()) return;
  if (((onYes || onNo) && leftClick) || app->IsActionTriggered(ACTION_DECIDE, 0)) {
    Option_ResetAnswer();
  }
}

void CADV::Option_ResetAnswer() {
  dialog.resetDialogOpen = false;
  if (dialog.resetChoice == 1) return;
  // The defaults say windowed, but the reset switches no display: the
  // record keeps the mode that is on screen.
  bool defaultMode = true;
  SystemData_Reset(&defaultMode);
  systemRecord.windowMode = app->Windowed() ? 1 : 0;
  textbox.SetStyle(systemRecord.textStyle);
  ApplySoundVolumes(SystemSoundSettings());
}
