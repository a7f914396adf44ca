// Story script play: the script reader and its dispatcher, the message
// window, the background and character layers, the screen effects and the
// choices, with the frame's context they share. The scenes around the
// scripts (title, menus, options, galleries) live above it and are reached
// only through the SceneHost it is handed; the application only through
// its EngineHost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/EngineHost.h"
#include "platform/gfx/Device.h"
#include "resources/CImage.h"
#include "resources/CSCRIPT.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"
#include "resources/SheetLayout.h"
#include "resources/SystemPicture.h"
#include "saved/SaveRecord.h"
#include "script/Animation.h"
#include "script/Backlog.h"
#include "script/CTEXTBOX.h"
#include "script/CTextSprite.h"
#include "script/ClickTests.h"
#include "script/Effects.h"
#include "script/GlyphSystemText.h"
#include "script/Layers.h"
#include "script/SceneHost.h"
#include "script/ScriptState.h"

class ScriptPlay {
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

  ScriptPlay(EngineHost& app, SceneHost& scenes) : app(&app), scenes(&scenes) {}
  ScriptPlay(const ScriptPlay&) = delete;
  ScriptPlay& operator=(const ScriptPlay&) = delete;

  // What the application and the scenes around the scripts offer.
  EngineHost* app;
  SceneHost* scenes;

  // The shared click tests (see ClickTests.h); nullptr: a click anywhere.
  bool IsDecide(const ClickRect* area = nullptr) const;
  bool IsCancel(const ClickRect* area = nullptr) const;

  bool SkipToToken(const std::string& word);

  // ---- the frame's context ----
  CSCRIPT script;
  gfx::Device* device = nullptr;

  int32_t frameMs = 0;
  int32_t scene = 0;
  int32_t cursor[2] = {0, 0};
  bool mouseInside = true;
  bool leftClick = false;
  bool rightClick = false;
  uint32_t frameStartMs = 0;
  // A dialog (quit, return to the title) is open over the scene.
  bool confirmOpen = false;
  // Where the story was started from: 6 the title, 8 the CG gallery, 9 the
  // memories (a replay returns there at the end of its script).
  int32_t replayOrigin = SCENE_TITLE;
  // Set while a special scenario plays: saving and loading are offered.
  bool specialScenario = false;
  // A system button is under the cursor: a click there does not advance
  // the text.
  bool systemHovered = false;
  // The system texture sheets, cut by SheetLayout.h.
  CTexture systemSheets[kSystemSheetCount];
  // ---- end of the frame's context ----

  // ---- script scene ----
  // Starts a new story from `path` (e.g. "SCP\\startup.scp") as the title's
  // new-game entry does: the script scene with a cleared game state and
  // blank layers. `special`: a special scenario, which offers saving.
  bool StartNewStory(const std::string& path, bool special = false);
  // A round of the action game has ended: "SCP\<scriptName>" ("startup.scp"
  // when empty) goes on in the script scene, over the picture
  // "STAGEDATA\BG\<backgroundName>.png" unless that name is empty; the
  // transition's tiles start covered. A script that cannot be loaded is
  // logged and leaves the reader empty.
  void ResumeAfterRound(const std::string& backgroundName, const std::string& scriptName);
  void Script_Proc();
  void Script_Flip();
  // Runs commands until one ends the frame.
  void Script_Exec();

  int scriptState = ScriptState::kIdle;  // ScriptState.h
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
  // Backlog jumps allowed; the commands set it here and in the record.
  bool rollbackEnabled = false;
  bool choiceOpen = false;  // a choice waits (scriptState 5 or 50)
  // ---- the current record ----
  // What a save slot and a backlog entry keep: the variables $[n] and
  // $FAV[n] and the save comment live here; the rest is a snapshot of the
  // scene that every message refreshes.
  SaveRecord record = EmptySaveRecord();
  static constexpr int kLocalVars = 101;
  static constexpr int kFavVars = kSaveFavVars;
  // $[index], 0..100.
  int32_t& LocalVar(int index) {
    return index == kSaveLocalVars ? record.localVar100 : record.localVars[index];
  }
  int32_t LocalVar(int index) const {
    return index == kSaveLocalVars ? record.localVar100 : record.localVars[index];
  }
  // The scene's state into the record, at the message command whose token
  // index is `position`.
  void RefreshSnapshot(int32_t position);
  // How a restore differs between a loaded slot and a backlog jump.
  enum class RestoreFrom { kSlot, kBacklog };
  // Rebuilds pictures, sounds, clickable regions, the script position, the
  // speakers and the action game's counters from `source`, which becomes
  // the current record; the backlog is emptied.
  void RestoreRecord(const SaveRecord& source, RestoreFrom from);
  // ---- end of the current record ----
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
  // As the record keeps them: an 18-byte name, the colour, the plate flag.
  using Speaker = SaveSpeaker;
  static constexpr int kSpeakers = kSaveSpeakers;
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
  Backlog backlog;
  // ---- end of message window ----

  // ---- layers ----
  // Builds both layers' textures and tiles (logged with their times),
  // places the message window and resets the slots.
  void InitLayers();
  // Buffer 0, hidden, shadow on, place 0, no slide, change or fade.
  void ResetCharacter(int slot);
  // Load a picture into a buffer; a repeated name in the script scene is
  // a cache hit. A character whose picture fails keeps its old one (false).
  bool SubBGLoadFromPNG(int buffer, const std::string& name);
  bool SubChrLoadFromPNG(int slot, int buffer, const std::string& name);
  // Each frame: advance the running transitions and draw, shifted by
  // (ox, oy) and bent by `wave` (nullptr: straight).
  void DrawBackgroundAt(float ox, float oy, const RasterWave* wave);
  void DrawCharactersAt(float ox, float oy, const RasterWave* wave);
  // The same as the script scene draws them: at the quake's offset, bent
  // where the raster runs.
  void DrawBackground();
  void DrawCharacters();
  void SetCharacterAlpha(int slot, int buffer, int alpha);
  // The milliseconds a transition advances this frame: doubled at effect
  // speed 1, kEffectJump at speed 2 or while skip is held, plain in the
  // ending.
  int32_t EffectStepMs() const;
  // Bent by `wave`, or plainly when it is nullptr.
  void DrawLayerPicture(TiledPicture& picture, float x, float y, const RasterWave* wave);
  static constexpr int32_t kEffectJump = kEffectToEnd;

  BackgroundLayer background;
  CharacterSlot characters[kCharacterSlots];
  bool chrSlideActive = false;
  bool chrChangeActive = false;
  bool chrFadeActive = false;
  bool chrTurnActive = false;
  // The shift of every layer while the screen quakes.
  float layerOffsetX = 0.0f, layerOffsetY = 0.0f;
  uint32_t loadDiskMs = 0, loadVramMs = 0;  // the last picture load's times
  CImage layerStaging;                      // 256 x 256, for uploads
  // Both background buffers opaque, no cross-fade, scroll or wipe running.
  void StillBackground();
  // Ends a running cross-fade, scroll or wipe of the background where it is.
  void StopBackgroundTransitions();
  // ---- end of layers ----

  // ---- effects ----
  // Each frame from Script_Flip: the quake's offset before the layers are
  // drawn (kept in layerOffsetX/Y, which the scene hands the layers), the
  // overlay and the quake's strip after the whole scene (how the overlay
  // ended this frame), the raster's clock after drawing.
  void UpdateQuake();
  EffectEnd DrawOverlay();
  void UpdateRaster();
  // The animation's step, each frame from Script_Proc.
  void StepAnimation();
  // The tile "out" wipes' end: an empty, black screen with the window hidden.
  void EmptyScreenAfterWipe();
  // The overlay over the whole scene, and what its end does to the scene.
  void DrawOverlayAndItsEnd();
  // No effect, no held white or black screen, no animation: a new story
  // starts on a clear screen.
  void ResetEffects();
  // A tile wipe that runs, drawn and run on by `advanceMs` outside the
  // script scene (over the action game's intro); anything else: nothing.
  void DrawTileTransition(int32_t advanceMs);
  // The wipe's cells as 16 x 16 black tiles, each corner at its cell's alpha.
  void DrawTileCells();
  ScreenEffects effects;
  // While playing, slots B and C show the current entry's picture instead.
  Animation animation;
  CSprite whiteSprite, blackSprite, cellSprite;
  // ---- end of effects ----

  // ---- choices ----
  struct PlainChoice {
    std::string text, target;
  };
  struct TimedChoice {
    std::string text, target;
    int32_t number = 0;
  };
  struct ClickableEntry {
    int32_t number = -1;
    bool jump = false;
  };
  static constexpr int kChoiceEntries = 4;
  static constexpr int kTimeoutChoice = 4;  // choiceSelected of a timed-out choice
  static constexpr int kClickableKinds = 7;
  static constexpr int kClickableSteps = 32;
  void Select_Proc();
  void BattleSelect_Proc();
  void Clickable_Proc();
  void DrawChoicePanel(int x, int y, int w, int h, uint32_t fill, uint32_t frame);
  // Region kind 1..7 under (x, y), 0 for none, -1 outside the mask.
  int HitTestMask(int x, int y) const;
  // Takes entry choiceSelected (kTimeoutChoice: the timeout target) and
  // lets the dispatcher run again.
  void TakeChoice();
  // The "]" token: picks the chosen kind's next block and waits for a click.
  void ClickableWait();
  // The entry sprites, made at the first choice; false without a device.
  bool PrepareChoiceSprites();
  // The open choice of "@select" or "@battle_select": its entries, the one
  // selected and the timed choice's clock and pulse.
  struct ChoiceState {
    int32_t choiceSelected = 0;
    int32_t choiceCount = 0;
    int32_t choiceOrigin[2] = {144, 172};
    PlainChoice plainEntries[kChoiceEntries];
    TimedChoice timedEntries[kChoiceEntries];
    std::string timeoutTarget;
    int32_t timeLimit = 0;
    int32_t choiceElapsed = 0;
    float pulseAngle = 0.0f;
    int32_t lastBeepedSegment = 0;
    CTextSprite choiceSprites[kChoiceEntries];
    bool choiceSpritesReady = false;
    CSprite choiceSprite;
    // The timed choice's panel, loaded with the title.
    SystemPicture battleSelectPicture;
  };
  ChoiceState choices;
  // The in-game menu is open: choices are neither drawn nor polled.
  bool inGameMenuOpen = false;
  // The clickable region of "@clickable", as restored records bring it.
  struct ClickableRegion {
    std::string maskPictureName;
    CImage maskPicture;
    ClickableEntry clickableTable[kClickableKinds][kClickableSteps];
    int32_t blockPosition = 0;
    int32_t kindCounters[kClickableKinds] = {};
    int32_t chosenKind = 0;
  };
  ClickableRegion clickable;
  // ---- end of choices ----

 protected:
  ClickState ClickStateOf(bool click) const;
};
