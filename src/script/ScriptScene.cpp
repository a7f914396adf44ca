// The script scene: its logic handler (input, waiting states, when the
// dispatcher may run), its draw handler (timers, fades, the ending) and the
// start of a new story.
#include "input/Actions.h"
#include "input/CInput.h"
#include "resources/Log.h"
#include "saved/ReadText.h"
#include "saved/SystemData.h"
#include "script/ScriptPlay.h"

namespace {

constexpr int kAutoWaitMs[8] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};

int AutoWaitMs() {
  int speed = systemRecord.autoSpeed;
  if (speed < 0) speed = 0;
  if (speed > 7) speed = 7;
  return kAutoWaitMs[speed];
}

// The player's hide toggle while a message shows (states 1 to 3).
void ToggleHide(ScriptPlay& adv) {
  adv.windowReturnState = adv.scriptState;
  if (adv.windowHiddenByUser) {
    adv.windowAlpha = 0.0f;
    adv.windowHiddenByUser = false;
    adv.scriptState = ScriptState::kUserShow;
    return;
  }
  adv.scriptState = ScriptState::kUserHide;
  adv.windowAlpha = 255.0f;
  adv.nameShownBeforeHide = adv.nameShown;
  adv.skipMode = false;
}

// The hide input of states 1 to 3; true when it took the frame.
bool HideInput(ScriptPlay& adv) {
  if (adv.windowHiddenByScript) return false;
  if (adv.windowHiddenByUser) {
    if (adv.IsDecide()) {
      adv.windowReturnState = adv.scriptState;
      adv.windowAlpha = 0.0f;
      adv.scriptState = ScriptState::kUserShow;
    }
    return true;
  }
  if (adv.IsCancel() || adv.app->Input().ConsumeKeyPress(0x0F)) {
    ToggleHide(adv);
    return true;
  }
  return false;
}

// Leaves a finished message (state 3) or a page marker (state 2).
void GoOn(ScriptPlay& adv, bool pageMarker) {
  adv.skipMode = false;
  adv.clickMarkerShown = false;
  adv.scriptState = pageMarker && adv.stepResult != 1 ? ScriptState::kPrinting : ScriptState::kIdle;
  if (!adv.skipHeld) adv.voicePending = true;
}

// A text step's result: the marker and the waiting state of a finished
// message (3) or page (2).
void TakeStep(ScriptPlay& adv, int result) {
  adv.stepResult = result;
  if (result == 1) {
    if (!adv.nowait) adv.clickMarkerShown = true;
    adv.scriptState = ScriptState::kMessageWait;
    adv.autoTimer = 0;
  } else if (result == 2) {
    adv.clickMarkerShown = true;
    adv.scriptState = ScriptState::kPageWait;
    adv.autoTimer = 0;
  }
}

// Printing by the text speed (scriptState 1).
void PrintByTime(ScriptPlay& adv) {
  int speed = systemRecord.textSpeed;
  speed = speed < 0 ? 0 : (speed > 7 ? 7 : speed);
  if (speed == 7) {
    TakeStep(adv, adv.textbox.Step(1));
  } else if (adv.charCountdown < 0) {
    TakeStep(adv, adv.textbox.Step(0));
    adv.charCountdown = kCharMs[speed];
  } else {
    adv.charCountdown -= adv.frameMs;
  }
  if (adv.scriptState == ScriptState::kPrinting && adv.IsDecide()) {
    adv.skipMode = false;
    TakeStep(adv, adv.textbox.Step(1));
  }
}

bool ReadBefore(ScriptPlay& adv) {
  return adv.script.GetPos() < ReadText_Get(adv.script.GetName()) || systemRecord.skipUnread != 0;
}

bool OnSystemButton(const ScriptPlay& adv) {
  return adv.cursor[0] >= 753 && adv.cursor[0] <= 783 && adv.cursor[1] >= 413 &&
         adv.cursor[1] <= 443;
}

}  // namespace

bool ScriptPlay::StartNewStory(const std::string& path, bool special) {
  scene = SCENE_SCRIPT;
  scriptState = ScriptState::kIdle;
  const bool loaded = script.Load(path);
  if (!loaded) LogScript(script, kLogFailure, "ERROR: Load fail [" + path + "]");
  // The window starts empty, opaque and closed, the in-game menu closed.
  ClearWindowText();
  windowAlpha = 255.0f;
  textbox.SetAlpha(255);
  windowHiddenByScript = true;
  scenes->ResetInGameMenu();
  // Every layer blank and forgotten, so the first loads of the story are
  // never taken for cache hits of what the title or the last story showed.
  for (TiledPicture& b : background.buffers) b.Clear(layerStaging);
  for (CharacterSlot& slot : characters) {
    for (TiledPicture& b : slot.buffers) b.Clear(layerStaging);
  }
  for (int i = 0; i < kCharacterSlots; ++i) ResetCharacter(i);
  StillBackground();
  windowHiddenByUser = false;
  skipMode = false;
  autoMode = false;
  replayOrigin = 6;
  specialScenario = special;
  rollbackEnabled = true;
  autoTimer = 0;
  waitActive = false;
  effectBusy = false;
  endingMode = false;
  endingFade = 0;
  clickableActive = false;
  clickMarkerShown = false;
  nowait = false;
  stepResult = 0;
  // A new game starts from a cleared game state; $SYS lives on.
  record = EmptySaveRecord();
  record.rollbackEnabled = 1;
  for (int i = 0; i < kScriptSeRecords; ++i) sePlaying[i] = seLooping[i] = false;
  bgmPlaying = false;
  bgmName.clear();
  ResetSpeakers();
  ResetEffects();
  // The score runs over the whole story; a special scenario keeps it.
  if (path == "SCP\\startup.scp") app->ClearCaptureScore();
  return loaded;
}

void ScriptPlay::Script_Proc() {
  if (windowHiddenByScript && windowHiddenByUser) windowHiddenByUser = false;
  if (endingMode) {
    if (scriptState == ScriptState::kEnding) return;
    if (IsCancel()) {
      scriptState = ScriptState::kEnding;
      endingFade = 0;
    }
  }
  if (moviePlaying) {
    if (!movieEnded) return;
    moviePlaying = false;
  }
  movieEnded = false;
  StepAnimation();
  // The menu and the dialog take the input; a click on an auto or skip
  // button is that button's and must not also advance the text. The cursor
  // merely resting there stops nothing, or auto mode would stand still.
  if (inGameMenuOpen || scenes->MenuSliding() || confirmOpen || (systemHovered && leftClick))
    return;
  const bool windowShown = !windowHiddenByScript && !windowHiddenByUser;
  if (windowShown && scriptState >= ScriptState::kPrinting &&
      scriptState <= ScriptState::kMessageWait && OnSystemButton(*this))
    return;

  if (skipMode && !(choiceOpen && systemRecord.skipAtChoice != 0)) {
    if (IsDecide() || IsCancel()) skipMode = false;
  }
  if (skipMode && scriptState == ScriptState::kPrinting) TakeStep(*this, textbox.Step(1));
  skipHeld = app->IsActionHeld(ACTION_6, 0);
  if (skipHeld) {
    if (!waitActive && scriptState == ScriptState::kPrinting) TakeStep(*this, textbox.Step(1));
    skipMode = false;
  }

  switch (scriptState) {
    case ScriptState::kIdle:
      if (!waitActive && !effectBusy && !(scrollPending && scrollSync)) Script_Exec();
      break;
    case ScriptState::kPrinting:
      if (voicePending) PageVoice();
      if (HideInput(*this)) break;
      PrintByTime(*this);
      break;
    case ScriptState::kPageWait:
    case ScriptState::kMessageWait: {
      if (HideInput(*this)) break;
      if (stepResult != 1 && scriptState == ScriptState::kMessageWait) break;
      if (IsDecide() || skipHeld) {
        GoOn(*this, scriptState == ScriptState::kPageWait);
      } else if (autoMode) {
        autoTimer += frameMs;
        if (autoTimer > AutoWaitMs()) {
          const bool held = skipHeld;
          GoOn(*this, scriptState == ScriptState::kPageWait);
          if (held) voicePending = true;
        }
      }
      break;
    }
    default: break;
  }
}

void ScriptPlay::Script_Flip() {
  if (waitActive) {
    if (skipHeld && !endingMode) {
      waitActive = false;
    } else {
      waitElapsed += frameMs;
      if (waitElapsed >= waitLength) waitActive = false;
    }
  }
  UpdateQuake();  // the layers below are drawn at its offset
  DrawBackground();
  DrawCharacters();
  if (!windowHiddenByScript) {
    textbox.SetAlpha(static_cast<int>(windowAlpha));
    textbox.ShowName(nameShown);
    textbox.SetMarker(clickMarkerShown);
    textbox.Draw(frameMs);
  } else if (textbox.IsEffectRunning()) {
    // An effect on a window the script already hid runs unseen, so that
    // its state still ends.
    textbox.SetAlpha(0);
    textbox.Draw(frameMs);
  }
  bool runClickable = false;
  switch (scriptState) {
    case ScriptState::kPageWait:
    case ScriptState::kMessageWait:
      if (windowHiddenByUser || OnSystemButton(*this)) break;
      if (scriptState == ScriptState::kMessageWait && nowait) {
        scriptState = ScriptState::kIdle;
      } else if (skipMode && ReadBefore(*this)) {
        clickMarkerShown = false;
        if (scriptState == ScriptState::kPageWait) {
          stepResult = textbox.Step(1);
          scriptState = stepResult == 1 ? ScriptState::kIdle : ScriptState::kPrinting;
        } else {
          scriptState = ScriptState::kIdle;
        }
      }
      break;
    case ScriptState::kEffectWait:
      if (!effectBusy) scriptState = ScriptState::kIdle;
      break;
    case ScriptState::kChoice: Select_Proc(); break;
    case ScriptState::kTimedChoice: BattleSelect_Proc(); break;
    case ScriptState::kClickable:
      runClickable = true;  // after the system buttons, which may take the click
      break;
    case ScriptState::kUserHide:
      windowAlpha -= 2.0f * static_cast<float>(frameMs);
      if (windowAlpha < 0.0f) {
        windowAlpha = 0.0f;
        scriptState = windowReturnState;
        windowHiddenByUser = true;
        nameShown = false;
      }
      break;
    case ScriptState::kUserShow:
      windowAlpha += 2.0f * static_cast<float>(frameMs);
      if (windowAlpha > 256.0f) {
        windowAlpha = 255.0f;
        scriptState = windowReturnState;
        if (nameShownBeforeHide) nameShown = true;
        windowHiddenByUser = false;
      }
      break;
    case ScriptState::kWindowFxHide:
    case ScriptState::kWindowFxShow:
      if (textbox.IsEffectRunning()) break;
      if (scriptState == ScriptState::kWindowFxHide) {
        windowHiddenByScript = true;
        ClearWindowText();
      }
      scriptState = ScriptState::kIdle;
      break;
    case ScriptState::kWindowFadeHide:
      windowAlpha -= static_cast<float>(frameMs);
      if (windowAlpha < 0.0f) {
        windowAlpha = 0.0f;
        scriptState = ScriptState::kIdle;
        windowHiddenByScript = true;
        ClearWindowText();
      }
      break;
    case ScriptState::kWindowFadeShow:
      windowAlpha += static_cast<float>(frameMs);
      if (windowAlpha > 256.0f) {
        windowAlpha = 255.0f;
        scriptState = ScriptState::kIdle;
      }
      break;
    case ScriptState::kEnding: {
      endingFade += 4 * frameMs;
      const int alpha = endingFade > 255 ? 255 : endingFade;
      overlaySprite.SetPlain(0, 0, 800, 600);
      overlaySprite.SetColor(0x000000);
      overlaySprite.SetAlpha(alpha);
      if (device != nullptr) overlaySprite.Draw(device, 0, 0, 800, 600);
      if (endingFade > 300) {
        endingMode = false;
        scenes->ReturnToTitle();
      }
      break;
    }
    default: break;
  }
  if (scene == SCENE_SCRIPT) scenes->ScriptSystem_Proc();
  if (runClickable && !inGameMenuOpen && !(systemHovered && leftClick)) Clickable_Proc();
  DrawOverlayAndItsEnd();
  UpdateRaster();
}

void ScriptPlay::DrawOverlayAndItsEnd() {
  // A tile wipe "out" leaves an empty, black screen with the window hidden.
  if (DrawOverlay() == EffectEnd::kOutEnded) EmptyScreenAfterWipe();
}

void ScriptPlay::DrawBackground() {
  const RasterWave wave = effects.Wave();
  DrawBackgroundAt(layerOffsetX, layerOffsetY, effects.rasterBackground ? &wave : nullptr);
}

void ScriptPlay::DrawCharacters() {
  const RasterWave wave = effects.Wave();
  DrawCharactersAt(layerOffsetX, layerOffsetY, effects.rasterCharacters ? &wave : nullptr);
}

void ScriptPlay::EmptyScreenAfterWipe() {
  SubBGLoadFromPNG(background.current, "SYSTEM\\blank.png");
  for (CharacterSlot& slot : characters) {
    TiledPicture& picture = slot.buffers[slot.current];
    picture.Clear(layerStaging);
    picture.SetAlpha(255);
  }
  windowAlpha = 0.0f;
  windowHiddenByScript = true;
  ClearWindowText();
  nameShown = false;
}
