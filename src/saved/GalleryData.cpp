/*
 * Keeps the gallery release flags in one global record and copies that record to and from data.dat
 * as raw bytes. The setters and the queries go through two shared helpers that check the range, so
 * an index outside it touches no memory. Each accepted set writes the record out at once, even
 * when the flag was already on.
 */
#include "saved/GalleryData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Os.h"
#include "resources/AtomicFile.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"

GalleryRecord galleryRecord{};

namespace {

std::string DataDatPath() { return os::ResolveGamePath("data.dat"); }

// A failing write is not reported to the player: the flag stays set for
// this run.
bool SetAndWrite(uint8_t* flags, int count, int slot) {
  if (slot < 0 || slot >= count) return false;
  flags[slot] = 1;
  GalleryData_Write();
  // True says that the slot was valid and its flag is set, not that the write succeeded.
  return true;
}

bool IsSet(const uint8_t* flags, int count, int slot) {
  return slot >= 0 && slot < count && flags[slot] != 0;
}

}  // namespace

void GalleryData_Clear() { galleryRecord = GalleryRecord{}; }

void GalleryData_Load(const uint8_t* bytes, size_t count) {
  // A short block changes only the front of the record: 60 bytes replace the CG flags and leave
  // the rest alone. The test for zero avoids a copy from the null pointer an empty vector may
  // give.
  if (count > 0) std::memcpy(&galleryRecord, bytes, std::min(count, kGalleryRecordBytes));
}

bool GalleryData_Read() {
  std::vector<uint8_t> bytes;
  const FileProblem problem = ReadRegularFilePrefix(DataDatPath(), kGalleryRecordBytes, &bytes);
  if (problem != FileProblem::None) {
    // A missing file still returns false but is not logged as a failure.
    if (problem != FileProblem::Missing) {
      Log(kLogFailure,
          "data.dat: " + std::string(FileProblemText(problem)) + "; no gallery entry is released");
    }
    return false;
  }
  GalleryData_Load(bytes.data(), bytes.size());
  return true;
}

bool GalleryData_Write() {
  return WriteFileAtomically(DataDatPath(), &galleryRecord, sizeof galleryRecord);
}

bool GalleryData_SetCg(int index) {
  return SetAndWrite(galleryRecord.cgFlags, kGalleryCgCount, index);
}
bool GalleryData_SetMemory(int number) {
  // Memories and movies are numbered from 1, CGs from 0. Number 0 becomes slot -1, which the
  // helper refuses.
  return SetAndWrite(galleryRecord.memoryFlags, kGalleryMemoryCount, number - 1);
}
bool GalleryData_SetMovie(int number) {
  return SetAndWrite(galleryRecord.movieFlags, kGalleryMovieCount, number - 1);
}

bool GalleryData_CgReleased(int index) {
  return IsSet(galleryRecord.cgFlags, kGalleryCgCount, index);
}
bool GalleryData_MemoryReleased(int number) {
  return IsSet(galleryRecord.memoryFlags, kGalleryMemoryCount, number - 1);
}
bool GalleryData_MovieReleased(int number) {
  return IsSet(galleryRecord.movieFlags, kGalleryMovieCount, number - 1);
}
