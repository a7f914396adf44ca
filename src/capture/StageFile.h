// Reading a round's stage file, "STAGEDATA\<name>.conf": the settings it
// fills and what the round's set-up must do afterwards (pictures, music,
// boss), reported as data so that reading stays free of textures and sound.
//
// Keys are labels ("STAGE:" for "*STAGE") found anywhere in the file, in the
// order below, each search starting where the previous key left the reader.
// A single value stands on the line below its label; a list runs from the
// label to ":ENDDATA" or the end of the file, one comma-separated record per
// token. A key that is missing leaves its setting as the previous round left
// it.
//
// Damaged input is read as far as it makes sense, never past a table:
// - A record with too few fields (an enemy needs kind, x, y, speed and, for
//   kind 7, a radius; an item kind, x, y; "*BGSET" two names) is logged with
//   the file's name and the record's text and skipped: it takes no slot and
//   draws no random number. Fields beyond those are ignored.
// - Enemy records beyond 16, item records beyond 64: logged once per list and
//   dropped (no random numbers drawn for them).
// - Numbers convert like atoi (leading white space, optional sign, digits,
//   anything else ends the number, no digits give 0) but saturate at the int
//   range instead of overflowing; derived values (seconds to milliseconds,
//   the orbit's start row) saturate too.
// - Coordinates are taken as written: the round's set-up bounds them before
//   they index the field.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "resources/CSCRIPT.h"
#include "resources/MainRandom.h"
#include "resources/PackArchive.h"

constexpr int kEnemySlots = 16;
constexpr int kItemSlots = 64;

// The round's set-up bounds an enemy's sub-steps per frame and a kind-7
// orbit's radius (cells) to these.
constexpr int kMaxEnemySpeed = 400;
constexpr int kMaxOrbitRadius = 1000;

// An enemy as the file places it (field cells: columns 0..399, rows 0..299).
struct EnemySlot {
  int kind = 0;      // movement kind 0..7
  int dirX = 0;      // horizontal step sign
  int dirY = 0;      // vertical step sign; for kind 7 the orbit radius
  int angleDeg = 0;  // kind 7: orbit angle; 0 for the others
  int x = 0;
  int y = 0;
  int homeX = 0;  // start cell; the orbit's centre for kind 7
  int homeY = 0;
  int speed = 0;  // cells per frame
  // Run-time state, cleared by the round's set-up.
  bool dead = false;
  int animFrame = 0;
  int animTimerMs = 0;
  int respawnTimerMs = 0;  // counts down while dead; -1 while a respawn is being tried
  int modeTimerMs = 0;     // kinds 1 and 2: time left in the current mode
  // Kind 1: 0 resting, 1 chasing. Kind 2: 0 idle, 1 speeding up, 2 slowing
  // down.
  int mode = 0;
  int bumpCooldownMs = 0;  // before it may bump another enemy or strike sparks again
  int moving = 0;          // 0/1: which row of pictures it shows
  bool appearing = false;  // fading in after a respawn, still dead
  int appearTimerMs = 0;

  bool operator==(const EnemySlot&) const = default;
};

struct ItemSlot {
  int kind = 0;  // 0..9
  int x = 0;     // centre cell
  int y = 0;
  bool present = false;
  int phase = 0;  // pulse phase

  bool operator==(const ItemSlot&) const = default;
};

// The settings a stage file fills. They live as long as the game; each read
// overwrites only what its file gives.
struct StageSettings {
  int stageNumber = 0;
  int roundNumber = 0;
  int timeLeftMs = 180000;  // the set-up copies the default limit in before each read
  int lives = 6;            // what a first round gives
  int powerLevel = 0;       // 0..5
  int enemyCount = 0;
  std::array<EnemySlot, kEnemySlots> enemies{};
  int itemCount = 0;
  std::array<ItemSlot, kItemSlots> items{};
  std::string revealPictureName;
  std::string bgmName;
  std::string nextScript;      // story script after a clear
  std::string gameOverScript;  // story script after a game over
  bool bossHpReset = true;     // whether the boss placed by this file gets full HP

  bool operator==(const StageSettings&) const = default;
};

// What the round's set-up must do after a read; empty when the file had no
// such key or could not be read.
struct StageRequests {
  bool loadPictures = false;  // "*BGSET": load both into their textures
  std::string coverPictureName;
  std::string revealPictureName;
  bool startMusic = false;  // "*BGMSET": "SOUND\bgm\" + bgmName, looping, at once
  bool placeBoss = false;   // "*BOSSSET"
  int bossType = 0;

  bool operator==(const StageRequests&) const = default;
};

// Reads "STAGEDATA\<stageName>.conf" from `archive` onto `settings`, drawing
// "rnd" cells and random signs from `random`. False (logged; settings
// untouched, requests emptied) when the file cannot be read.
bool LoadStageFile(const std::string& stageName, StageSettings& settings, StageRequests& requests,
                   MainRandom& random, PackArchive& archive = systemArchive);

// The same from text already in memory; `name` is used in log lines.
bool LoadStageText(const std::string& name, const std::string& text, StageSettings& settings,
                   StageRequests& requests, MainRandom& random);

// Applies every key of a loaded stage file. Always succeeds.
void ApplyStageScript(CSCRIPT& script, StageSettings& settings, StageRequests& requests,
                      MainRandom& random);

// atoi on a field, saturating at the int range.
int StageNumber(std::string_view text);
