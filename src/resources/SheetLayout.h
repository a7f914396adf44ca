// Where the pieces of the system texture sheets lie. The engine cuts the
// sheets by these rectangles and the demo builder paints the sheets from
// them, so the two cannot drift apart. Each sheet is 256 x 256.
#pragma once

#include <cstdint>

struct SheetRect {
  int32_t left, top, right, bottom;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
};

inline constexpr int kSheetSize = 256;

// The sheets, loaded from the system archive at start-up.
enum SystemSheet : int {
  SHEET_SYSTEX1 = 0,
  SHEET_SYSTEX2 = 1,
  SHEET_SYSTEX3 = 2,
  SHEET_DIALOG_BASE1 = 3,
  kSystemSheetCount = 4,
};

inline constexpr const char* kSystemSheetNames[kSystemSheetCount] = {
    "SYSTEM\\systex1.png",
    "SYSTEM\\systex2.png",
    "SYSTEM\\systex3.png",
    "SYSTEM\\dialog_base1.png",
};

struct SheetPiece {
  SystemSheet sheet;
  SheetRect rect;
};

// The quit / return-to-title dialog.
namespace confirm_sheet {
inline constexpr SheetPiece kYes = {SHEET_SYSTEX1, {0, 0, 128, 32}};
inline constexpr SheetPiece kYesLit = {SHEET_SYSTEX1, {128, 0, 256, 32}};
inline constexpr SheetPiece kNo = {SHEET_SYSTEX1, {0, 32, 128, 64}};
inline constexpr SheetPiece kNoLit = {SHEET_SYSTEX1, {128, 32, 256, 64}};
// The questions, white on transparent, centred in their pieces.
inline constexpr SheetPiece kAskQuit = {SHEET_SYSTEX1, {0, 64, 256, 96}};
inline constexpr SheetPiece kAskTitle = {SHEET_SYSTEX1, {0, 96, 256, 128}};
// Panel corners: top left, top right, bottom left, bottom right.
inline constexpr SheetPiece kCorners[4] = {
    {SHEET_DIALOG_BASE1, {240, 240, 248, 248}},
    {SHEET_DIALOG_BASE1, {248, 240, 256, 248}},
    {SHEET_DIALOG_BASE1, {240, 248, 248, 256}},
    {SHEET_DIALOG_BASE1, {248, 248, 256, 256}},
};
}  // namespace confirm_sheet

// The options screen: its frame, tabs, close and reset buttons on
// dialog_base1, its reset question on systex1.
namespace option_sheet {
inline constexpr const char* kBackgroundName = "CONFIG\\OPTION.png";
inline constexpr int kBackgroundWidth = 800;
inline constexpr int kBackgroundHeight = 600;
inline constexpr int kFramePiece = 32;
// The frame's 3 x 3 pieces, row by row: corners, edges and the centre.
constexpr SheetPiece FramePiece(int column, int row) {
  return {SHEET_DIALOG_BASE1,
          {column * kFramePiece, row * kFramePiece, (column + 1) * kFramePiece,
           (row + 1) * kFramePiece}};
}
// Tab piece k (0 top .. 3 bottom) of a column, plain or highlighted.
constexpr SheetPiece TabPiece(int k, bool lit) {
  const int left = lit ? 128 : 96;
  return {SHEET_DIALOG_BASE1, {left, k * 32, left + 32, (k + 1) * 32}};
}
// The tabs' vertical labels, white on transparent.
inline constexpr SheetPiece kTabLabels[2] = {
    {SHEET_DIALOG_BASE1, {224, 0, 240, 96}},
    {SHEET_DIALOG_BASE1, {240, 0, 256, 96}},
};
inline constexpr SheetPiece kClose = {SHEET_DIALOG_BASE1, {160, 0, 224, 64}};
inline constexpr SheetPiece kCloseLit = {SHEET_DIALOG_BASE1, {160, 64, 224, 128}};
inline constexpr SheetPiece kReset = {SHEET_DIALOG_BASE1, {0, 96, 32, 128}};
inline constexpr SheetPiece kResetLit = {SHEET_DIALOG_BASE1, {32, 96, 64, 128}};
// The reset question, white on transparent, centred in its piece.
inline constexpr SheetPiece kAskReset = {SHEET_SYSTEX1, {0, 128, 256, 160}};
}  // namespace option_sheet

// The save and load screens: their backgrounds, and on systex3 the slot
// cell's frame (3 x 3 pieces of 16 x 16, white so that the screen tints
// it), the overwrite-check button unchecked and checked, and the five page
// numbers (white, tinted by their state). The overwrite question is on
// systex1.
namespace saveload_sheet {
inline constexpr const char* kSaveBackgroundName = "CONFIG\\save.png";
inline constexpr const char* kLoadBackgroundName = "CONFIG\\load.png";
inline constexpr int kBackgroundWidth = 800;
inline constexpr int kBackgroundHeight = 600;
inline constexpr int kFramePiece = 16;
constexpr SheetPiece FramePiece(int column, int row) {
  return {SHEET_SYSTEX3,
          {column * kFramePiece, row * kFramePiece, (column + 1) * kFramePiece,
           (row + 1) * kFramePiece}};
}
inline constexpr SheetPiece kCheckOff = {SHEET_SYSTEX3, {48, 0, 80, 32}};
inline constexpr SheetPiece kCheckOn = {SHEET_SYSTEX3, {80, 0, 112, 32}};
inline constexpr int kPages = 5;
constexpr SheetPiece PageNumber(int page) {
  return {SHEET_SYSTEX3, {page * 32, 48, page * 32 + 32, 80}};
}
inline constexpr SheetPiece kAskOverwrite = {SHEET_SYSTEX1, {0, 160, 256, 192}};
}  // namespace saveload_sheet

// The backlog's buttons on systex3: jump and return plain and lit, the
// arrow (pointing up; the down arrow is it turned), the scroll track and
// its thumb. Arrow and thumb are light so that the selection tint shows.
namespace backlog_sheet {
inline constexpr SheetPiece kJump = {SHEET_SYSTEX3, {0, 96, 128, 112}};
inline constexpr SheetPiece kJumpLit = {SHEET_SYSTEX3, {128, 96, 256, 112}};
inline constexpr SheetPiece kReturn = {SHEET_SYSTEX3, {0, 112, 64, 128}};
inline constexpr SheetPiece kReturnLit = {SHEET_SYSTEX3, {64, 112, 128, 128}};
inline constexpr SheetPiece kArrow = {SHEET_SYSTEX3, {128, 112, 144, 128}};
inline constexpr SheetPiece kThumb = {SHEET_SYSTEX3, {144, 112, 160, 128}};
inline constexpr SheetPiece kTrack = {SHEET_SYSTEX3, {240, 128, 256, 195}};
}  // namespace backlog_sheet

// The message window's pictures, each 256 x 256. The 800 x 128 window is cut
// into strips: the top and bottom halves of the first picture, the top half
// of the second, then a 32-pixel column at the left of its bottom half.
namespace textbox_sheet {
inline constexpr const char* kBgNames[2] = {"textbox\\textbox_bg1.png", "textbox\\textbox_bg2.png"};
inline constexpr const char* kTableName = "textbox\\text_table1.png";
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 128;
inline constexpr int kCell = 32;
// The name plate, in the second picture.
inline constexpr SheetRect kNamePlate = {32, 128, 256, 176};
// The row of text_table1 that holds the name's glyphs.
inline constexpr int kNameRowTop = 160;
inline constexpr int kMarkerFrames = 14;
// Click marker frame f (0..13) in text_table1: cells 2..7 of row 3, then
// the eight cells of row 4.
constexpr SheetRect MarkerFrame(int f) {
  const int col = f < 6 ? f + 2 : f - 6;
  const int row = f < 6 ? 3 : 4;
  return {col * kCell, row * kCell, (col + 1) * kCell, (row + 1) * kCell};
}
// Where window pixel (x, y) lies: picture 0 or 1 and the point in it.
constexpr void WindowSource(int x, int y, int* picture, int* px, int* py) {
  const int strip = x / 256;
  *picture = strip / 2;
  *px = x % 256;
  *py = (strip % 2) * 128 + y;
}
}  // namespace textbox_sheet

// The choices: the rounded bars' 8 x 8 corners (a filled quarter disc and
// its outline arc, both white so that the vertex colour tints them) and the
// timed choice's 16 x 16 countdown segments.
namespace choice_sheet {
inline constexpr SheetPiece kFillCorner = {SHEET_SYSTEX2, {240, 224, 248, 232}};
inline constexpr SheetPiece kFrameCorner = {SHEET_SYSTEX2, {224, 224, 232, 232}};
inline constexpr SheetPiece kSegmentSpent = {SHEET_DIALOG_BASE1, {224, 208, 240, 224}};
inline constexpr SheetPiece kSegmentLeft = {SHEET_DIALOG_BASE1, {240, 208, 256, 224}};
inline constexpr const char* kBattlePanelName = "SYSTEM\\battle_select.png";
inline constexpr int kBattlePanelWidth = 704;
inline constexpr int kBattlePanelHeight = 192;
}  // namespace choice_sheet

// The script scene's system buttons and the in-game menu, in the top rows
// of systex2: the four 128 x 32 menu buttons plain (left column) and lit
// (right), the 32 x 32 menu icon plain and lit, and the 64 x 16 auto and
// skip buttons switched off and on.
namespace menu_sheet {
inline constexpr SheetPiece kButtons[4] = {
    {SHEET_SYSTEX2, {0, 0, 128, 32}},
    {SHEET_SYSTEX2, {0, 32, 128, 64}},
    {SHEET_SYSTEX2, {0, 64, 128, 96}},
    {SHEET_SYSTEX2, {0, 96, 128, 128}},
};
inline constexpr SheetPiece kButtonsLit[4] = {
    {SHEET_SYSTEX2, {128, 0, 256, 32}},
    {SHEET_SYSTEX2, {128, 32, 256, 64}},
    {SHEET_SYSTEX2, {128, 64, 256, 96}},
    {SHEET_SYSTEX2, {128, 96, 256, 128}},
};
inline constexpr SheetPiece kIcon = {SHEET_SYSTEX2, {0, 128, 32, 160}};
inline constexpr SheetPiece kIconLit = {SHEET_SYSTEX2, {32, 128, 64, 160}};
inline constexpr SheetPiece kAutoOff = {SHEET_SYSTEX2, {0, 160, 64, 176}};
inline constexpr SheetPiece kAutoOn = {SHEET_SYSTEX2, {64, 160, 128, 176}};
inline constexpr SheetPiece kSkipOff = {SHEET_SYSTEX2, {128, 160, 192, 176}};
inline constexpr SheetPiece kSkipOn = {SHEET_SYSTEX2, {192, 160, 256, 176}};
}  // namespace menu_sheet

// The action game's pictures, all in the system archive. Names with "%d" or
// "%02d" take the number of the picture; "%c%d" takes the digit set's letter
// and the digit.
namespace capture_sheet {
inline constexpr const char* kMarkerName = "STAGEDATA\\player\\player%02d.png";
inline constexpr int kMarkerFrames = 12;
inline constexpr int kSpriteSize = 32;  // marker, enemies, items, star

// stage_sys1.png: 8 x 8 cells; row 0 holds the tracer dot, the spark and the
// bullet, row 1 the stars of each power level.
inline constexpr const char* kSysName = "STAGEDATA\\stage_sys1.png";
inline constexpr int kSysSize = 256;
inline constexpr int kSysCells = 8;
inline constexpr int kTracerCell = 1;
inline constexpr int kSparkCell = 3;
inline constexpr int kBulletCell = 5;
inline constexpr int kStarCells = 6;  // row 1, cells 0..5

inline constexpr const char* kEnemyName = "STAGEDATA\\enemy\\z%d_n%02d.png";
inline constexpr int kEnemyFileKinds = 6;  // z0..z5; z5 is drawn for kind 7
inline constexpr int kEnemyFrames[kEnemyFileKinds] = {10, 10, 10, 10, 10, 8};

inline constexpr const char* kBossName = "STAGEDATA\\BOSS\\b%d_n%02d.png";
inline constexpr const char* kBossAttackName = "STAGEDATA\\BOSS\\b0_a%02d.png";
inline constexpr int kBossSize = 128;
inline constexpr int kBossSets = 5;
inline constexpr int kBossFrames[kBossSets] = {4, 8, 8, 8, 8};
inline constexpr int kBossAttackFrames = 3;

inline constexpr const char* kExplosionName = "STAGEDATA\\bakuhatu%d.png";
inline constexpr int kExplosionFrames = 4;
inline constexpr int kExplosionSize = 64;

inline constexpr const char* kItemName = "STAGEDATA\\ITEM\\item%d.png";
inline constexpr int kItemPictures = 9;
inline constexpr const char* kPowerName = "STAGEDATA\\ITEM\\Lv%d.png";
inline constexpr int kPowerPictures = 5;  // Lv1..Lv5
inline constexpr const char* kStarName = "STAGEDATA\\star.png";

// The head-up display: three pictures cut into 16 x 16 tiles for one atlas.
inline constexpr int kHudTile = 16;
inline constexpr int kHudAtlasSize = 512;
struct TiledPicture {
  const char* name;
  int columns, rows;  // in tiles
};
inline constexpr TiledPicture kHudPictures[3] = {
    {"STAGEDATA\\HP-BAR-BASE.png", 50, 10},
    {"STAGEDATA\\HP-BAR-BLACK.png", 34, 2},
    {"STAGEDATA\\ZANKI.png", 8, 3},
};
inline constexpr const char* kStringsName = "STAGEDATA\\STRINGS.png";
inline constexpr int kStringsSize = 512;
inline constexpr SheetRect kStringsCell = {352, 64, 384, 96};  // the times sign of the lives count

inline constexpr const char* kDigitName = "STAGEDATA\\DIGIT\\%c%d.png";
inline constexpr int kDigitSets = 4;  // A time, B score, C stage/round/lives, D intro
inline constexpr int kDigitWidth[kDigitSets] = {32, 24, 32, 64};
inline constexpr int kDigitHeight[kDigitSets] = {64, 32, 32, 64};

// The intro, clear, game-over and time-up words, a 64 x 64 picture a letter.
inline constexpr int kLetterSize = 64;
struct LetterWord {
  const char* name;  // "%d" from 1
  const char* letters;
};
inline constexpr LetterWord kWords[5] = {
    {"STAGEDATA\\STAGE\\stage%d.png", "STAGE"},
    {"STAGEDATA\\CLEAR\\clear%d.png", "CLEAR!"},  // six pictures: the mark too
    {"STAGEDATA\\GAMEOVER\\gameover%d.png", "GAMEOVER"},
    {"STAGEDATA\\TIMEUP\\timeup%d.png", "TIMEUP"},
    {"STAGEDATA\\ROUND\\round%d.png", "ROUND"},
};
}  // namespace capture_sheet
