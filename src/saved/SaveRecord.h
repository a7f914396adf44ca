// The game state of one save slot and of one backlog entry, kept in memory as
// the exact 6656-byte block that a slot file holds. Integers are 32-bit
// little-endian; names are NUL-padded Shift-JIS, but a file can hold any
// bytes, so names are read through RecordText, which never runs past the
// field. Fields marked "ours" use bytes the format leaves reserved (zero in
// files written elsewhere, which then read as the defaults given).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kSaveRecordBytes = 6656;
inline constexpr int32_t kSaveRecordVersion = 1000;

inline constexpr int kSaveNameBytes = 64;
inline constexpr int kSaveCharacterSlots = 3;
inline constexpr int kSaveLayerBuffers = 2;
inline constexpr int kSaveClickableKinds = 7;
inline constexpr int kSaveClickableSteps = 32;
inline constexpr int kSaveEffectChannels = 8;
inline constexpr int kSaveSpeakers = 128;
inline constexpr int kSaveSpeakerNameBytes = 18;
inline constexpr int kSaveCommentBytes = 63;
inline constexpr int kSaveFavVars = 6;
inline constexpr int kSaveLocalVars = 100;  // $[0] to $[99]; $[100] is kept apart

struct SaveClickableEntry {
  int32_t number;
  uint8_t jump;
  uint8_t padding[3];
};

struct SaveSpeaker {
  char name[kSaveSpeakerNameBytes];
  uint16_t color;
  uint16_t showName;
};

struct SaveRecord {
  int32_t version;
  char scriptName[kSaveNameBytes];
  // The token index of the message command the snapshot was taken at, so
  // that restoring runs that command again.
  int32_t resumePosition;
  // Picture names without the "CHR\" folder, slot-major.
  char characterNames[kSaveCharacterSlots][kSaveLayerBuffers][kSaveNameBytes];
  int32_t characterBuffer[kSaveCharacterSlots];
  int32_t characterAlpha[kSaveCharacterSlots * kSaveLayerBuffers];  // not used when restoring
  int32_t standingPlace[kSaveCharacterSlots];
  uint8_t characterVisible[kSaveCharacterSlots];
  uint8_t animationPlaying;
  uint8_t characterWave;
  // Picture names without the "BG\" folder.
  char backgroundNames[kSaveLayerBuffers][kSaveNameBytes];
  // Ours: the background buffer on screen (0 or 1).
  uint8_t backgroundCurrent;
  uint8_t reserved638[66];
  int32_t backgroundMode;  // 1: restored backgrounds are opaque
  uint8_t reserved708;
  uint8_t backgroundWave;
  uint8_t reserved710[2];
  SaveClickableEntry clickableTable[kSaveClickableKinds][kSaveClickableSteps];
  int32_t kindCounters[kSaveClickableKinds];
  int32_t blockPosition;
  int32_t chosenKind;
  uint8_t clickableActive;
  char maskPictureName[kSaveNameBytes];
  // The names the script's effect channels were loaded with.
  char effectNames[kSaveEffectChannels][kSaveNameBytes];
  uint8_t effectPlaying[kSaveEffectChannels];
  uint8_t effectLooping[kSaveEffectChannels];
  uint8_t reserved3133[35];
  char musicName[kSaveNameBytes];  // without the "SOUND\BGM\" folder
  uint8_t musicPlaying;
  uint8_t musicLoop;
  uint8_t reserved3234[6];
  SaveSpeaker speakers[kSaveSpeakers];
  uint8_t nameShown;  // not used when restoring
  uint8_t reserved6057;
  char lastMovie[78];  // not used when restoring
  uint8_t rollbackEnabled;
  char saveComment[kSaveCommentBytes];
  int32_t favVars[kSaveFavVars];
  // Ours: $[100], which has no place of its own and must not share the
  // score's.
  int32_t localVar100;
  uint8_t reserved6228[8];
  int32_t localVars[kSaveLocalVars];
  int32_t score;
  int32_t roundNumber;
  int32_t bossHp;
  int32_t lives;
  uint8_t reserved6652[4];
};

// The block is read and written as it lies in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SaveSpeaker) == 22);
static_assert(sizeof(SaveClickableEntry) == 8);
static_assert(sizeof(SaveRecord) == kSaveRecordBytes);
static_assert(offsetof(SaveRecord, scriptName) == 4);
static_assert(offsetof(SaveRecord, resumePosition) == 68);
static_assert(offsetof(SaveRecord, characterNames) == 72);
static_assert(offsetof(SaveRecord, characterBuffer) == 456);
static_assert(offsetof(SaveRecord, characterAlpha) == 468);
static_assert(offsetof(SaveRecord, standingPlace) == 492);
static_assert(offsetof(SaveRecord, characterVisible) == 504);
static_assert(offsetof(SaveRecord, animationPlaying) == 507);
static_assert(offsetof(SaveRecord, characterWave) == 508);
static_assert(offsetof(SaveRecord, backgroundNames) == 509);
static_assert(offsetof(SaveRecord, backgroundCurrent) == 637);
static_assert(offsetof(SaveRecord, backgroundMode) == 704);
static_assert(offsetof(SaveRecord, backgroundWave) == 709);
static_assert(offsetof(SaveRecord, clickableTable) == 712);
static_assert(offsetof(SaveRecord, kindCounters) == 2504);
static_assert(offsetof(SaveRecord, blockPosition) == 2532);
static_assert(offsetof(SaveRecord, chosenKind) == 2536);
static_assert(offsetof(SaveRecord, clickableActive) == 2540);
static_assert(offsetof(SaveRecord, maskPictureName) == 2541);
static_assert(offsetof(SaveRecord, effectNames) == 2605);
static_assert(offsetof(SaveRecord, effectPlaying) == 3117);
static_assert(offsetof(SaveRecord, effectLooping) == 3125);
static_assert(offsetof(SaveRecord, musicName) == 3168);
static_assert(offsetof(SaveRecord, musicPlaying) == 3232);
static_assert(offsetof(SaveRecord, musicLoop) == 3233);
static_assert(offsetof(SaveRecord, speakers) == 3240);
static_assert(offsetof(SaveRecord, nameShown) == 6056);
static_assert(offsetof(SaveRecord, lastMovie) == 6058);
static_assert(offsetof(SaveRecord, rollbackEnabled) == 6136);
static_assert(offsetof(SaveRecord, saveComment) == 6137);
static_assert(offsetof(SaveRecord, favVars) == 6200);
static_assert(offsetof(SaveRecord, localVar100) == 6224);
static_assert(offsetof(SaveRecord, localVars) == 6236);
static_assert(offsetof(SaveRecord, score) == 6636);
static_assert(offsetof(SaveRecord, roundNumber) == 6640);
static_assert(offsetof(SaveRecord, bossHp) == 6644);
static_assert(offsetof(SaveRecord, lives) == 6648);

// All zero but the version: the record of a new game.
SaveRecord EmptySaveRecord();

// The text of a name field: up to its first NUL, never past its end.
template <size_t N>
std::string_view RecordView(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field, n);
}
template <size_t N>
std::string RecordText(const char (&field)[N]) {
  return std::string(RecordView(field));
}

// Fills a name field with `text` cut to N - 1 bytes on a character
// boundary, the rest zero.
void StoreRecordText(char* field, size_t fieldBytes, std::string_view text);
template <size_t N>
void StoreRecordText(char (&field)[N], std::string_view text) {
  StoreRecordText(field, N, text);
}
