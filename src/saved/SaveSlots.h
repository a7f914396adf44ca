// The save slots on disk: "SAVE\<n>.dat" (one SaveRecord) and its thumbnail
// "SAVE\<n>.bmp", n from 0 to 24. A slot file is written whole beside the
// old one and renamed over it, so a crash or a full disk leaves the old
// slot or the new one, never half of either. Slot files come from a folder
// the player can change: they are read only when regular and only up to one
// byte more than a record, and a file of any other size is not a save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/Os.h"
#include "saved/SaveRecord.h"

inline constexpr int kSaveSlots = 25;
inline constexpr int kThumbnailWidth = 160;
inline constexpr int kThumbnailHeight = 120;
// Thumbnail pixel (i, j) is the screen's pixel (5i, 5j).
inline constexpr int kThumbnailStep = 5;

// Slot `slot`'s files as game paths: "SAVE\<n>.dat", "SAVE\<n>.bmp".
std::string SaveSlotName(int slot);
std::string SaveThumbnailName(int slot);
// The file-system paths of the slot file and of the folder.
std::string SaveSlotPath(int slot);
std::string SaveFolderPath();

enum class SlotRead {
  kOk,
  kMissing,       // no file, or nothing that can be opened as one
  kUnreadable,    // a link to a folder, a FIFO, a read error (logged)
  kOtherSize,     // not 6656 bytes
  kOtherVersion,  // 6656 bytes, but not version 1000
};

// The record in `data`, if it is one: exactly 6656 bytes of version 1000.
// *out is written only for kOk.
SlotRead ParseSaveSlot(const uint8_t* data, size_t size, SaveRecord* out);
// Reads and parses slot `slot`'s file.
SlotRead ReadSaveSlot(int slot, SaveRecord* out);
// Writes `record` as slot `slot`'s file, making the folder first; false (the
// old file intact) when it cannot.
bool WriteSaveSlot(int slot, const SaveRecord& record);
// Makes the SAVE folder unless it exists.
bool MakeSaveFolder();

// The slot list's text beside a thumbnail: the date with its weekday, the
// time, an empty line and the save comment, cut to 255 bytes (whole
// characters).
std::string SlotDateText(const os::LocalTime& when, const char (&comment)[kSaveCommentBytes]);
