/*
 * Maps slot numbers to paths under SAVE and moves whole SaveRecords between memory and those
 * files. A read takes at most one record plus a byte from the slot's path, and ParseSaveSlot then
 * decides whether those bytes are a record. A write hands the record's memory straight to
 * WriteFileAtomically. Nothing is kept between calls, and slot numbers are not range-checked here.
 */
#include "saved/SaveSlots.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/AtomicFile.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"
#include "resources/SjisCut.h"

namespace {

constexpr size_t kMaxDateTextBytes = 255;

std::string Numbered(const char* pattern, int slot) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, slot);
  return name;
}

}  // namespace

std::string SaveSlotName(int slot) { return Numbered("SAVE\\%d.dat", slot); }
std::string SaveSlotPath(int slot) { return os::ResolveGamePath(SaveSlotName(slot)); }
std::string SaveThumbnailName(int slot) { return Numbered("SAVE\\%d.bmp", slot); }
std::string SaveFolderPath() { return os::ResolveGamePath("SAVE"); }

// The size is tested before the version is read, so a short buffer is never read past its end. The
// version goes through memcpy because `data` need not be aligned for an int32_t.
SlotRead ParseSaveSlot(const uint8_t* data, size_t size, SaveRecord* out) {
  if (size != kSaveRecordBytes) return SlotRead::kOtherSize;
  int32_t version = 0;
  std::memcpy(&version, data, sizeof version);
  if (version != kSaveRecordVersion) return SlotRead::kOtherVersion;
  std::memcpy(out, data, kSaveRecordBytes);
  return SlotRead::kOk;
}

SlotRead ReadSaveSlot(int slot, SaveRecord* out) {
  std::vector<uint8_t> bytes;
  // One byte more than a record tells a longer file from a record.
  const FileProblem problem =
      ReadRegularFilePrefix(SaveSlotPath(slot), kSaveRecordBytes + 1, &bytes);
  if (problem == FileProblem::Missing) return SlotRead::kMissing;
  if (problem != FileProblem::None) {
    Log(kLogFailure, SaveSlotName(slot) + ": " + std::string(FileProblemText(problem)));
    return SlotRead::kUnreadable;
  }
  // A wrong size is logged below; another version is reported only through the result.
  const SlotRead parsed = ParseSaveSlot(bytes.data(), bytes.size(), out);
  if (parsed == SlotRead::kOtherSize) {
    Log(kLogFailure, SaveSlotName(slot) + ": " + std::to_string(bytes.size()) +
                         (bytes.size() > kSaveRecordBytes ? " bytes or more" : " bytes") +
                         ", not a saved game of 6656 bytes");
  }
  return parsed;
}

bool MakeSaveFolder() { return os::MakeFolder(SaveFolderPath()); }

bool WriteSaveSlot(int slot, const SaveRecord& record) {
  // The result needs no check: without the folder the write below fails and returns false.
  MakeSaveFolder();
  return WriteFileAtomically(SaveSlotPath(slot), &record, sizeof record);
}

std::string SlotDateText(const os::LocalTime& when, const char (&comment)[kSaveCommentBytes]) {
  static const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
  const int weekday = when.weekday >= 0 && when.weekday < 7 ? when.weekday : 0;
  char text[512];
  // The double remainder keeps the year at two digits before 2000 too: 2024 gives 24, 1999 gives
  // -1 and then 99.
  std::snprintf(text, sizeof text, "20%02d/%02d/%02d(%s)\n%02d:%02d:%02d\n\n%s",
                ((when.year - 2000) % 100 + 100) % 100, when.month, when.day,
                text::J(kWeekdays[weekday]).c_str(), when.hour, when.minute, when.second,
                RecordText(comment).c_str());
  std::string out = text;
  SjisCutTo(&out, kMaxDateTextBytes);
  return out;
}
