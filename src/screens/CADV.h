// The story engine: one object that owns every scene of the story, driven
// by one Frame call per frame. Script play is its base; the scenes around
// the scripts (opening, title, dialogs, in-game menu, options) are here,
// their handlers in per-screen source files. It is the scene host script
// play is handed.
#pragma once

#include <cstdint>
#include <string>

#include "input/EngineHost.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "resources/SheetLayout.h"
#include "resources/SystemPicture.h"
#include "script/ClickTests.h"
#include "script/GlyphSystemText.h"
#include "script/SceneHost.h"
#include "script/ScriptPlay.h"

class CADV : public ScriptPlay, public SceneHost {
 public:
  explicit CADV(EngineHost& app) : ScriptPlay(app, *this) {}

  // Resource initialisation, once, with the device: ends in the opening
  // scene with the engine ready.
  void Init(gfx::Device* device);
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  // One frame: -1 while not ready (slept 1 ms), 1 when the display mode is
  // to be switched (the record's window-mode byte already inverted), else 0.
  int Frame(int32_t elapsedMs);

  // Opens the quit question with No highlighted, unless a dialog is open.
  void RequestQuit();
  // Opens the return-to-title question with No highlighted.
  void RequestReturnToTitle();
  // Fades the story's sound out, writes text.dat and shows the title.
  void ReturnToTitle() override;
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

  bool engineReady = false;
  // Set by Alt+Enter or the options screen: the frame asks for a display switch.
  bool displayToggle = false;
  uint32_t previousFrameStartMs = 0;
  int32_t optionReturnScene = SCENE_TITLE;
  int32_t saveLoadReturnScene = SCENE_SCRIPT;
  bool saveMode = false;
  int32_t backlogReturnScene = SCENE_SCRIPT;
  bool confirmReturnToTitle = false;
  int32_t confirmChoice = 1;  // 0 Yes, 1 No
  bool resetDialogOpen = false;
  bool quitConfirmed = false;
  bool openingPlaying = false;
  bool openingFinished = false;
  int32_t titleState = 0;
  // Alt+Enter was held in the previous frame: holding it switches once.
  bool altEnterWasHeld = false;
  int framesRun = 0;  // frames that ran past the readiness check

  // The system screens' texts.
  SystemFont systemFonts[kSystemFontCount];
  // Draws one piece of a system sheet at its own size.
  void DrawPiece(const SheetPiece& piece, float x, float y, int alpha);




  // ---- title ----
  static constexpr int kTitleEntries = 7;
  // At start-up and on every return to the title: the title's pictures,
  // music and system sounds, and state 0.
  void Title_Init();
  // Scene 6: the title's state machine, drawing and input.
  void Title_Flip();
  int32_t titleSelection = 0;
  int32_t specialNumber = 0;
  float titleFade = 0.0f;
  SystemPicture titleEntries[kTitleEntries];
  CImage systemStaging;  // 256 x 256, for cutting system pictures
  // The scene state's background mode: 1 makes background layers loaded
  // with a saved game opaque. The title sets 0.
  int32_t backgroundMode = 0;
  // On a return to the title: "SYSTEM\\menu.png" into a character texture.
  void LoadMenuPicture();
  // ---- end of title ----

  // ---- system buttons and in-game menu ----
  // The script scene's menu icon, auto and skip buttons and hot keys, each
  // frame after the layers and the message window.
  void ScriptSystem_Proc() override;
  // The sliding menu, while it is open.
  void InGameMenu_Proc();
  static constexpr int kMenuButtons = 4;  // Save, Load, Option, Title
  static constexpr int kMenuIconItem = 4;
  // Opens the menu: the buttons start off screen to the right, the icon is
  // selected and the click marker is hidden until the menu closes.
  void OpenInGameMenu();
  // The menu's state back to closed, as a new story starts.
  void ResetInGameMenu() override;
  bool MenuSliding() const override { return menuSlide != 0; }
  // Back to gallery `origin` (8 CG, 9 memories) at its state 20.
  void ReturnToGallery(int origin) override;
  // The save (true) or load screen over the script scene.
  void OpenSaveLoad(bool save);
  // The menu icon at its angle: lit at full opacity, else plain at half.
  void DrawMenuIcon(bool lit);
  int menuSlide = 0;  // -1 closing, 0 still, 1 opening
  int menuSelected = kMenuIconItem;
  float menuButtonX[kMenuButtons] = {800.0f, 800.0f, 800.0f, 800.0f};
  float menuIconAngle = 0.0f;  // degrees, below 360
  bool menuMarkerWasShown = false;
  CSprite menuIconSprite;
  // ---- end of system buttons and in-game menu ----

  // ---- options ----
  // At start-up: the background and the pieces of the options screen.
  void Option_Init();
  // Scene 4: logic and drawing.
  void Option_Proc();
  void Option_Flip();
  // The reset question, each frame while resetDialogOpen.
  void Option_ResetDialog();
  // What the cursor is over: a row's button (its index), the close button or
  // the reset button; optionHoveredRow is -1 unless a row's button.
  static constexpr int kOptionNothing = -3;
  static constexpr int kOptionClose = -1;
  static constexpr int kOptionReset = -2;
  int32_t optionPage = 0;  // kept between openings
  int32_t optionHoveredTab = -1;
  int32_t optionHoveredRow = -1;
  int32_t optionHoveredButton = kOptionNothing;
  ClickRect optionHoveredRect = {0, 0, 0, 0};
  int32_t resetChoice = 1;  // 0 Yes, 1 No
  SystemPicture optionBackground;
  // The rows' texts in code page 932, converted once by Option_Init.
  std::string optionLabels[2][8];
  std::string optionButtonLabels[2][8][9];
  // The font of each button's label: the larger one unless it is too wide.
  SystemFontId optionButtonFonts[2][8][9] = {};
  // The quit question's panel, Yes / No buttons (`choice` highlighted) and
  // question picture, which the reset question shares.
  void DrawDialog(int choice, const SheetPiece& question);
  // The screen's parts: hover, decisions, leaving, and drawing helpers.
  // True when a decision in this frame plays no OK sound.
  bool Option_Hover();
  void Option_Choose(int row, int button);
  void Option_Leave();
  void Option_ResetAnswer();
  void Option_DrawBox(int left, int top, int right, int bottom, uint32_t rgb, int alpha);
  void Option_DrawRows();
  void Option_DrawOutline(const ClickRect& button);
  // ---- end of options ----

 private:
  void RunSceneProc();
  void RunSceneFlip();
  void LoadSystemSheets();
  void Confirm_Draw();
  void Confirm_Answer();
  CSprite sprite;
};
