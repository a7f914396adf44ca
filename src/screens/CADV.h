// The story engine: one object that owns every scene of the story, driven
// by one Frame call per frame. Script play is its base; the scenes around
// the scripts (opening, title, dialogs, in-game menu, options) are here,
// their handlers in per-screen source files. It is the scene host script
// play is handed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/EngineHost.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "resources/SheetLayout.h"
#include "screens/BacklogState.h"
#include "screens/DialogState.h"
#include "screens/GalleryScreen.h"
#include "screens/GalleryState.h"
#include "screens/MenuState.h"
#include "screens/MovieModeState.h"
#include "screens/OpeningState.h"
#include "screens/OptionsState.h"
#include "screens/SaveLoadState.h"
#include "screens/SoundModeState.h"
#include "screens/TitleState.h"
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
  // The font searches Init makes (the system fonts' faces and the story's),
  // worth making ahead; the sizes do not matter.
  static std::vector<text::FontRequest> StartupFontRequests();
  void CreateDeviceResources(gfx::Device* device);
  void ReleaseDeviceResources();
  // What Frame returns.
  static constexpr int kFrameNotReady = -1;  // not ready yet: nothing ran
  static constexpr int kFrameDone = 0;
  // The display mode is to be switched; the record's window-mode byte is
  // already inverted.
  static constexpr int kFrameSwitchDisplay = 1;
  // One frame of the current scene and the dialogs over it.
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
  // The opening's drawing of a full-screen movie, which movie mode shares:
  // draws its frame and says whether it has ended or is to be skipped.
  bool Movie_Flip(MoviePlayer& player);

  // ---- scene controller ----
  bool engineReady = false;
  // Set by Alt+Enter or the options screen: the frame asks for a display switch.
  bool displayToggle = false;
  uint32_t previousFrameStartMs = 0;
  // The scenes the options, save/load and backlog screens go back to.
  int32_t optionReturnScene = SCENE_TITLE;
  int32_t saveLoadReturnScene = SCENE_SCRIPT;
  bool saveMode = false;
  int32_t backlogReturnScene = SCENE_SCRIPT;
  // Alt+Enter was held in the previous frame: holding it switches once.
  bool altEnterWasHeld = false;
  int framesRun = 0;  // frames that ran past the readiness check
  // ---- end of scene controller ----

  // The scenes' own state, one record each.
  OpeningState opening;
  TitleState title;
  DialogState dialog;
  MenuState menu;
  OptionsState options;
  SaveLoadState saveLoad;
  BacklogState backlogScreen;
  MovieModeState movieMode;
  SoundModeState soundMode;
  CgModeState cgMode;
  OmoideModeState omoideMode;

  // What the system screens share: their texts, and the 256 x 256 image
  // their pictures are cut through.
  SystemFont systemFonts[kSystemFontCount];
  CImage systemStaging;
  // Draws one piece of a system sheet at its own size, or stretched to
  // w x h, tinted by `rgb`.
  void DrawPiece(const SheetPiece& piece, float x, float y, int alpha);
  void DrawPiece(const SheetPiece& piece, float x, float y, float w, float h, int alpha,
                 uint32_t rgb);

  // ---- title ----
  // The system archive's pictures that start-up and the title's first
  // drawing ask for, in the order they ask: worth decoding ahead.
  static std::vector<std::string> StartupPictureNames();
  // The sound files the title's set-up loads, in the order it loads them.
  static std::vector<std::string> StartupSoundPaths();
  // At start-up and on every return to the title: the title's pictures,
  // music and system sounds, and its first entry state.
  void Title_Init();
  // The menu's entry pictures: made by the title's drawing when missing,
  // released while a story plays; each once.
  void Title_LoadPictures();
  void Title_ReleasePictures();
  // Scene 6: the title's state machine, drawing and input.
  void Title_Flip();
  // On a return to the title: "SYSTEM\\menu.png" into a character texture.
  void LoadMenuPicture();
  // ---- end of title ----

  // ---- system buttons and in-game menu ----
  // The script scene's menu icon, auto and skip buttons and hot keys, each
  // frame after the layers and the message window.
  void ScriptSystem_Proc() override;
  // The sliding menu, while it is open.
  void InGameMenu_Proc();
  // Opens the menu: the buttons start off screen to the right, the icon is
  // selected and the click marker is hidden until the menu closes.
  void OpenInGameMenu();
  // The menu's state back to closed, as a new story starts.
  void ResetInGameMenu() override;
  bool MenuSliding() const override { return menu.menuSlide != 0; }
  // Back to gallery `origin` (8 CG, 9 memories); the title, when it comes
  // back, starts past its entry.
  void ReturnToGallery(int origin) override;
  // The save (true) or load screen over the script scene.
  void OpenSaveLoad(bool save);
  // The menu icon at its angle: lit at full opacity, else plain at half.
  void DrawMenuIcon(bool lit);
  // ---- end of system buttons and in-game menu ----

  // ---- save and load ----
  // At the first opening: the capture canvas, the thumbnails' textures and
  // the two backgrounds.
  void SaveLoad_Init();
  // The slot list from the slot and thumbnail files.
  void SaveLoad_Refresh();
  // The action game's counters into the current record, and the record into
  // slot `slot`'s file; false when it cannot be written.
  bool SaveLoad_Write(int slot);
  // A written slot's file status into its entry, which is then present;
  // false (logged) when the status cannot be read.
  bool SaveLoad_UpdateEntry(int slot);
  // The game restored from slot `slot`; false when its file is missing or
  // not a saved game of this version.
  bool SaveLoad_Read(int slot);
  // Scene 3: logic and drawing.
  void SaveLoad_Proc();
  void SaveLoad_Flip();
  // The parts of the screen.
  void SaveLoad_Hover();
  void SaveLoad_Decide();
  void SaveLoad_Question();
  void SaveLoad_SaveNow();
  void SaveLoad_Capture(bool* pictureAvailable, bool* thumbnailReady);
  void SaveLoad_DrawCells();
  void SaveLoad_DrawControls();
  void SaveLoad_DrawOutline(float left, float top, float right, float bottom);
  // ---- end of save and load ----

  // ---- backlog ----
  // From the script scene's system buttons: Page Up, numeric-pad 9 or the
  // wheel forward opens the backlog on the message before the one shown,
  // when at least two are recorded and nothing else is going on. True
  // when it opened.
  bool BackLog_Open();
  // Scene 5: drawing and input.
  void BackLog_Flip();
  // Entry `index` into the message window, whole at once.
  void BackLog_Show(int index);
  // The window back as it was, and back to the scene the backlog came from.
  void BackLog_Close();
  // The game back to entry `index`'s snapshot.
  void BackLog_Jump(int index);
  // The shown entry's snapshot allows a jump to it.
  bool BackLog_JumpAllowed() const;
  void BackLog_Previous();
  // The next entry; past the newest the backlog closes when `mayClose`.
  void BackLog_Next(bool mayClose);
  void BackLog_Buttons(bool* hovered);
  // Paging, the scroll bar, Decide and Escape; true when the backlog was
  // left (closed or jumped from).
  bool BackLog_Input(bool hovered);
  void BackLog_DrawBar();
  // ---- end of backlog ----

  // ---- cg gallery ----
  // At start-up: the two galleries' lists; the CG list also serves the
  // script's "@bg_load" and "#if".
  void Gallery_ReadLists();
  // Scene 8, the CG gallery: its pictures and released counts afresh on
  // every entry (from the title, "#cg_quit" or the end of a replay), then
  // its logic and drawing.
  void CGMODE_Init();
  void CGMODE_Proc();
  void CGMODE_Flip();
  // Scene 9, the memories gallery, the same way.
  void OMOIDEMODE_Init();
  void OMOIDEMODE_Proc();
  void OMOIDEMODE_Flip();
  // The galleries' shared parts: page state cleared; background and
  // placeholder (blank when missing); a thumbnail from the thumb archive
  // (black when missing).
  void Gallery_Reset(GalleryPageState& g);
  void Gallery_LoadPictures(GalleryPageState& g, const char* backgroundName);
  void Gallery_LoadThumbnail(SystemPicture& picture, const std::string& name, int number);
  // Hover, Cancel and Decide on a page whose cells `released` (per cell of
  // the page) can be chosen. Page buttons and closing act here; a chosen
  // cell's number over all pages (from 0) is returned, else -1.
  int Gallery_Proc(GalleryPageState& g, const GalleryLayout& layout, const bool* released);
  // Back to the title with the cancel sound.
  void Gallery_Leave();
  // Replay `path` in the script scene; its end returns to gallery `origin`.
  void Gallery_StartReplay(const std::string& path, int origin);
  // Cell k of the page: shadow, then the picture.
  void Gallery_DrawCell(SystemPicture& picture, int k);
  // The outline of the hovered thumbnail, the page buttons, the close button.
  void Gallery_DrawControls(const GalleryPageState& g, const GalleryLayout& layout,
                            const bool* released);
  // ---- end of cg gallery ----

  // ---- options ----
  // At the first drawing of the screen: its background and its texts
  // (nobody waits for them at start-up); once.
  void Option_Init();
  // Scene 4: logic and drawing.
  void Option_Proc();
  void Option_Flip();
  // The reset question, each frame while dialog.resetDialogOpen.
  void Option_ResetDialog();
  // The quit question's panel, Yes / No buttons (`choice` highlighted) and
  // question picture, which the reset question shares.
  void DrawDialog(int choice, const SheetPiece& question, uint32_t panelTint = 0xFFFFFF);
  // The screen's parts: decisions, leaving, and drawing helpers.
  void Option_Choose(int row, int button);
  void Option_Leave();
  void Option_ResetAnswer();
  void Option_DrawBox(int left, int top, int right, int bottom, uint32_t rgb, int alpha);
  void Option_DrawRows();
  void Option_DrawOutline(const ClickRect& button);
  // ---- end of options ----

  // ---- movie mode ----
  // From the title: the screen's pictures at the first opening, the
  // selection kept from the last visit.
  void MOVIEMODE_Init();
  // Scene 11: the list of released movies and the bar, or the movie
  // chosen, full screen.
  void MOVIEMODE_Proc();
  void MOVIEMODE_Flip();
  // The bar's button `button` (MovieModeState::kPrevious ...).
  void MovieMode_Act(int32_t button);
  void MovieMode_Play();
  void MovieMode_StopMovie();
  // Back to the title.
  void MovieMode_Leave(bool closeButton);
  void MovieMode_DrawList();
  void MovieMode_DrawBar();
  void MovieMode_DrawBox(int left, int top, int width, int height, uint32_t rgb, int alpha);
  // ---- end of movie mode ----
  // ---- sound mode ----
  // From the title: the list (read by the first opening), entry 0, the
  // music volume and the screen's pictures.
  void SOUNDMODE_Init();
  // Scene 12: the bar's buttons and leaving; then its drawing.
  void SOUNDMODE_Proc();
  void SOUNDMODE_Flip();
  // ---- end of sound mode ----

 private:
  void RunSceneProc();
  void RunSceneFlip();
  void LoadSystemSheets();
  void Confirm_Draw();
  void Confirm_Answer();
  CSprite sprite;
};
