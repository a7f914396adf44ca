// The save and load screen's slot list and the slot files behind it:
// set-up, the list's refresh, writing a slot and restoring one.
#include <cstring>

#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/SaveSlots.h"
#include "screens/CADV.h"

namespace {

constexpr int kWorkSize = 256;

}  // namespace

// Splits at line feeds: "A\nB" gives "A", then "B", and clears the other five entries. Lines past
// the seventh stay in dateText but are not drawn.
void SlotEntry::SetDateText(const std::string& text) {
  dateText = text;
  size_t start = 0;
  for (std::string& line : dateLines) {
    // After the last piece `start` is size + 1, which ends the split. A text ending in a line feed
    // still gives one empty line, since `start` then equals the size.
    if (start > text.size()) {
      line.clear();
      continue;
    }
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line = text.substr(start, end - start);
    start = end + 1;
  }
}

// Runs once, however often it is called. The flag is set before the work, so a picture that fails
// to load is not tried again at the next opening.
void CADV::SaveLoad_Init() {
  if (saveLoad.ready) return;
  saveLoad.ready = true;
  saveLoad.capture.CreateCanvas(kThumbnailWidth, kThumbnailHeight);
  saveLoad.work.Create(kWorkSize, kWorkSize);
  for (SlotEntry& e : saveLoad.entries) {
    if (device != nullptr) {
      e.thumbnail.Create(device, kWorkSize, kWorkSize, gfx::Format::X8R8G8B8);
    }
  }
  using namespace saveload_sheet;
  struct {
    SystemPicture* picture;
    const char* name;
  } backgrounds[] = {{&saveLoad.saveBackground, kSaveBackgroundName},
                     {&saveLoad.loadBackground, kLoadBackgroundName}};
  for (const auto& b : backgrounds) {
    // A background that does not load becomes a blank one of the same role, so the screen still
    // opens and works.
    if (!b.picture->Load(device, b.name, systemArchive, systemStaging)) {
      b.picture->MakeBlank(device, kBackgroundWidth, kBackgroundHeight, systemStaging);
    }
  }
  saveLoad.tooltipOn = text::J("セーブ時に上書き確認をします。");
  saveLoad.tooltipOff = text::J("セーブ時に上書き確認を行いません。");
}

// A question or save request left from an earlier opening is dropped here, or the first frame
// could act on it. The page and the last hovered item are kept.
void CADV::OpenSaveLoad(bool save) {
  SaveLoad_Init();
  saveMode = save;
  saveLoadReturnScene = SCENE_SCRIPT;
  scene = SCENE_SAVELOAD;
  saveLoad.questionOpen = false;
  saveLoad.saveNow = false;
  SaveLoad_Refresh();
}

// Reads each slot file again and brings its entry up to date. Each step that fails leaves the
// later ones undone for that slot only.
void CADV::SaveLoad_Refresh() {
  SaveLoad_Init();
  for (int slot = 0; slot < kSaveSlots; ++slot) {
    SlotEntry& e = saveLoad.entries[slot];
    SaveRecord fileRecord;
    const SlotRead read = ReadSaveSlot(slot, &fileRecord);
    // A slot that cannot be opened is listed as it was.
    if (read == SlotRead::kMissing || read == SlotRead::kUnreadable) continue;
    // The file opened but its record is not usable. Clearing `present` keeps the thumbnail from
    // being drawn; the date text and status are not touched.
    if (read != SlotRead::kOk) {
      e.present = false;
      continue;
    }
    e.present = true;
    os::FileStatus status;
    if (os::GetFileStatus(SaveSlotPath(slot), &status)) {
      e.status = status;
      e.SetDateText(SlotDateText(os::LocalTimeOf(status.modifiedSeconds), fileRecord.saveComment));
    }
    // A thumbnail that cannot be read leaves the entry's picture as it was.
    if (!saveLoad.reading.LoadBmp(SaveThumbnailName(slot))) continue;
    // The row copy below relies on exactly this size; a smaller picture would be read past its
    // end.
    if (saveLoad.reading.Width() != kThumbnailWidth ||
        saveLoad.reading.Height() != kThumbnailHeight) {
      Log(kLogFailure, SaveThumbnailName(slot) + ": not a thumbnail of 160 x 120; not shown");
      continue;
    }
    // Rows in file order: the file's first row is the top of the screen.
    CImage& work = saveLoad.work;
    // Opaque black first, so nothing of the previous slot's picture remains in the shared work
    // image.
    work.Fill(0xFF000000u);
    const uint8_t* bits = saveLoad.reading.Bits();
    for (int j = 0; j < kThumbnailHeight; ++j) {
      // The two images have different row lengths: 1024 bytes in the work image, 640 in the
      // thumbnail. Row 2 therefore goes from offset 1280 to offset 2048.
      std::memcpy(work.Pixels() + static_cast<size_t>(j) * kWorkSize * 4,
                  bits + static_cast<size_t>(j) * kThumbnailWidth * 4, kThumbnailWidth * 4);
    }
    if (e.thumbnail.valid) e.thumbnail.Upload(work.Pixels());
  }
}

// The action game's counters are copied into the story's record just before writing, so the slot
// holds their values at the moment of saving.
bool CADV::SaveLoad_Write(int slot) {
  const CaptureCounters counters = app->GetCaptureCounters();
  record.score = counters.score;
  record.roundNumber = counters.roundNumber;
  record.bossHp = counters.bossHp;
  record.lives = counters.lives;
  return WriteSaveSlot(slot, record);
}

// Takes the file's new time without reading its contents; the date text and thumbnail follow in
// SaveLoad_Refresh.
bool CADV::SaveLoad_UpdateEntry(int slot) {
  SlotEntry& e = saveLoad.entries[slot];
  os::FileStatus status;
  const std::string path = SaveSlotPath(slot);
  if (!os::GetFileStatus(path, &status)) {
    Log(kLogFailure, "SYSTEM ERROR: _stat failed.->" + path);
    return false;
  }
  e.status = status;
  e.present = true;
  return true;
}

// Reads into a local record, so a failed read leaves the running story as it was. Only a kOk
// result reaches RestoreRecord.
bool CADV::SaveLoad_Read(int slot) {
  SaveRecord fileRecord;
  const SlotRead read = ReadSaveSlot(slot, &fileRecord);
  if (read == SlotRead::kOtherVersion) {
    Log(kLogFailure, "Savedata version info is Different this version.");
  }
  if (read != SlotRead::kOk) return false;
  RestoreRecord(fileRecord, RestoreFrom::kSlot);
  return true;
}
