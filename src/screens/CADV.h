// The story engine: one object that owns every scene of the story, driven
// by one Frame call per frame. Its handlers live in per-screen source files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/CSprite.h"
#include "platform/gfx/Device.h"
#include "resources/CTexture.h"
#include "resources/SheetLayout.h"
#include "screens/ClickTests.h"
#include "script/CSCRIPT.h"
#include "script/CTEXTBOX.h"
#include "script/MessageLog.h"

class CADV {
 public:
  // Scene numbers (7 and 10 are not used).
  static constexpr int SCENE_OPENING = 1;
  static constexpr int SCENE_SCRIPT = 2;
  static constexpr int SCENE_SAVELOAD = 3;
  static constexpr int SCENE_OPTION = 4;
  static constexpr int SCENE_BACKLOG = 5;
  static constexpr int SCENE_TITLE = 6;
  static constexpr int SCENE_CGMODE = 8;
  static constexpr int SCENE_OMOIDEMODE = 9;
  static constexpr int SCENE_MOVIEMODE = 11;
  static constexpr int SCENE_SOUNDMODE = 12;

  // Resource initialisation, once, with the device: ends in the opening
  // scene with the engine ready.
  void Init(gfx::Device* device);
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  // One frame: -1 while not ready (slept 1 ms), 1 when the display mode is
  // to be switched (the record's window-mode byte already inverted), else 0.
  int Frame(int32_t elapsedMs);

  // The shared click tests (see ClickTests.h); nullptr: a click anywhere.
  bool IsDecide(const ClickRect* area = nullptr) const;
  bool IsCancel(const ClickRect* area = nullptr) const;

  // Opens the quit question with No highlighted, unless a dialog is open.
  void RequestQuit();
  // Opens the return-to-title question with No highlighted.
  void RequestReturnToTitle();
  // Fades the story's sound out, writes text.dat and shows the title.
  void ReturnToTitle();
  // The quit / return-to-title dialog, each frame while it is open.
  void Confirm_Proc();

  // The opening movie: its path for the record's movie quality, its start,
  // and the scene's two handlers.
  std::string OpeningMoviePath() const;
  void Opening_Start();
  void Opening_Proc();
  void Opening_Flip();
  // Right click or Cancel, under the click tests' guards.
  bool Opening_SkipRequested() const;

  bool SkipToToken(const std::string& word);

  CSCRIPT script;
  gfx::Device* device = nullptr;

  int32_t frameMs = 0;
  bool engineReady = false;
  // Set by Alt+Enter or the options screen: the frame asks for a display switch.
  bool displayToggle = false;
  int32_t cursor[2] = {0, 0};
  bool mouseInside = true;
  bool leftClick = false;
  bool rightClick = false;
  uint32_t frameStartMs = 0;
  uint32_t previousFrameStartMs = 0;
  int32_t scene = 0;
  int32_t optionReturnScene = SCENE_TITLE;
  int32_t saveLoadReturnScene = SCENE_SCRIPT;
  bool saveMode = false;
  int32_t backlogReturnScene = SCENE_SCRIPT;
  bool confirmOpen = false;
  bool confirmReturnToTitle = false;
  int32_t confirmChoice = 1;  // 0 Yes, 1 No
  bool resetDialogOpen = false;
  bool quitConfirmed = false;
  int32_t replayOrigin = SCENE_TITLE;
  bool openingPlaying = false;
  bool openingFinished = false;
  int32_t titleState = 0;
  // Alt+Enter was held in the previous frame: holding it switches once.
  bool altEnterWasHeld = false;
  int framesRun = 0;  // frames that ran past the readiness check

  // The system texture sheets, cut by SheetLayout.h.
  CTexture systemSheets[kSystemSheetCount];

  // ---- script scene ----
  // Starts a new story from `path` (e.g. "SCP\\startup.scp") as the title's
  // new-game entry does: the script scene with a cleared game state.
  bool StartNewStory(const std::string& path);
  void Script_Proc();
  void Script_Flip();
  // Runs commands until one ends the frame.
  void Script_Exec();

  int scriptState = 0;
  bool waitActive = false;
  int32_t waitElapsed = 0;
  int32_t waitLength = 0;
  bool effectBusy = false;
  bool scrollPending = false;
  bool scrollSync = false;
  bool skipMode = false;
  bool autoMode = false;
  int32_t autoTimer = 0;
  bool skipHeld = false;
  bool windowHiddenByScript = false;
  bool windowHiddenByUser = false;
  int windowReturnState = 0;
  float windowAlpha = 255.0f;
  bool nameShownBeforeHide = false;
  bool nameShown = false;
  int stepResult = 0;
  int32_t charCountdown = 0;
  bool nowait = false;
  bool voicePending = false;
  bool clickMarkerShown = false;
  bool endingMode = false;
  int32_t endingFade = 0;
  bool moviePlaying = false;
  bool movieEnded = false;
  bool clickableActive = false;
  bool rollbackEnabled = false;
  bool choiceOpen = false;  // a choice waits (scriptState 5 or 50)
  // The game state a save slot keeps.
  static constexpr int kLocalVars = 101;
  static constexpr int kFavVars = 6;
  int32_t localVars[kLocalVars] = {};
  int32_t favVars[kFavVars] = {};
  char saveComment[64] = {};
  // The script's effect channels 0..7 and the music, as they must resume.
  static constexpr int kScriptSeRecords = 8;
  bool sePlaying[kScriptSeRecords] = {};
  bool seLooping[kScriptSeRecords] = {};
  bool bgmPlaying = false;
  std::string bgmName;
  // true: a then-part ran; false: an else-part is running.
  std::vector<bool> ifStack;
  // Picture names of the CG list; index k is flag k of the gallery record.
  std::vector<std::string> cgList;
  CSprite overlaySprite;  // the ending's fade
  // ---- end of script scene ----

  // ---- message window ----
  struct Speaker {
    char name[18];
    uint16_t color;
    uint16_t showName;
  };
  static constexpr int kSpeakers = 128;
  static constexpr int kVoiceSlots = 16;
  // Every entry back to an empty name, colour 0xFFFF, no name plate.
  void ResetSpeakers();
  // The page-voice step of a printing message (scriptState 1).
  void PageVoice();
  // The window's text reset and its name plate hidden.
  void ClearWindowText();
  CTEXTBOX textbox;
  Speaker speakers[kSpeakers] = {};
  std::string voiceSlots[kVoiceSlots];
  int voiceSlot = 0;
  int voiceChannel = 0;
  MessageLog messageLog;
  // ---- end of message window ----

 private:
  ClickState ClickStateOf(bool click) const;
  void RunSceneProc();
  void RunSceneFlip();
  void LoadSystemSheets();
  void DrawPiece(const SheetPiece& piece, float x, float y, int alpha);
  void Confirm_Draw();
  void Confirm_Answer();
  CSprite sprite;
};
