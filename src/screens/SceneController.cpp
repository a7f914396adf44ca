// The frame of the story engine: input snapshot, the current scene's logic
// and drawing, the dialogs over every scene, and the display switch.
#include "platform/os/Os.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"

int CADV::Frame(int32_t elapsedMs) {
  frameMs = elapsedMs;
  const MouseSnapshot mouse = app->Mouse();
  cursor[0] = mouse.x;
  cursor[1] = mouse.y;
  leftClick = mouse.leftClick;
  rightClick = mouse.rightClick;
  mouseInside = mouse.inside;
  // The frame loop's pacer sleeps until the next frame is due.
  if (!engineReady) {
    leftClick = false;
    rightClick = false;
    return kFrameNotReady;
  }
  ++framesRun;

  // Only the frame in which Alt+Enter becomes held switches: switching on
  // every held frame would flip the display back and forth while the keys
  // are down. The options screen may still set the flag below.
  displayToggle = false;
  const bool altEnter = AltEnterHeld(app->Input());
  if (altEnter && !altEnterWasHeld) displayToggle = true;
  altEnterWasHeld = altEnter;

  // The title's menu pictures are not needed until the title comes back.
  if (scene == SCENE_SCRIPT) Title_ReleasePictures();
  RunSceneProc();
  frameStartMs = os::TimeMs();
  // A logic handler that switched scenes has the new scene drawn at once.
  RunSceneFlip();
  // Between rounds the action game's head-up display stays over the story.
  if (scene == SCENE_SCRIPT) app->DrawRoundHud();

  if (confirmOpen) {
    dialog.quitConfirmed = false;
    Confirm_Proc();
  }
  if (dialog.resetDialogOpen) Option_ResetDialog();

  previousFrameStartMs = frameStartMs;
  leftClick = false;
  rightClick = false;
  if (dialog.quitConfirmed) app->RequestQuit();
  if (displayToggle) {
    systemRecord.windowMode = systemRecord.windowMode != 0 ? 0 : 1;
    return kFrameSwitchDisplay;
  }
  return kFrameDone;
}

// The scene table. Scenes whose screens are not part of the engine yet have
// no handlers: their frames draw nothing of the engine's own.
void CADV::RunSceneProc() {
  switch (scene) {
    case SCENE_OPENING: Opening_Proc(); break;
    case SCENE_SCRIPT: Script_Proc(); break;
    case SCENE_SAVELOAD: SaveLoad_Proc(); break;
    case SCENE_OPTION: Option_Proc(); break;
    case SCENE_MOVIEMODE: MOVIEMODE_Proc(); break;
    case SCENE_SOUNDMODE: SOUNDMODE_Proc(); break;
    case SCENE_CGMODE: CGMODE_Proc(); break;
    case SCENE_OMOIDEMODE: OMOIDEMODE_Proc(); break;
    default: break;
  }
}

void CADV::RunSceneFlip() {
  switch (scene) {
    case SCENE_OPENING: Opening_Flip(); break;
    case SCENE_SCRIPT: Script_Flip(); break;
    case SCENE_SAVELOAD: SaveLoad_Flip(); break;
    case SCENE_OPTION: Option_Flip(); break;
    case SCENE_BACKLOG: BackLog_Flip(); break;
    case SCENE_TITLE: Title_Flip(); break;
    case SCENE_MOVIEMODE: MOVIEMODE_Flip(); break;
    case SCENE_SOUNDMODE: SOUNDMODE_Flip(); break;
    case SCENE_CGMODE: CGMODE_Flip(); break;
    case SCENE_OMOIDEMODE: OMOIDEMODE_Flip(); break;
    default: break;
  }
}

void CADV::RequestQuit() {
  if (confirmOpen) return;
  confirmOpen = true;
  dialog.confirmChoice = 1;
}

void CADV::RequestReturnToTitle() {
  confirmOpen = true;
  dialog.confirmReturnToTitle = true;
  dialog.confirmChoice = 1;
}
