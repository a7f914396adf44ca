#include "saved/SystemData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/Os.h"
#include "resources/AtomicFile.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"

SystemRecord systemRecord{};

namespace {

bool recordChanged = false;

std::string SystemDatPath() { return os::ResolveGamePath("system.dat"); }

}  // namespace

void SystemData_Load(const uint8_t* bytes, size_t count) {
  if (count > 0) std::memcpy(&systemRecord, bytes, std::min(count, kSystemRecordBytes));
}

bool SystemData_Read(bool* windowed) {
  std::vector<uint8_t> bytes;
  const FileProblem problem = ReadRegularFilePrefix(SystemDatPath(), kSystemRecordBytes, &bytes);
  if (problem != FileProblem::None) {
    if (problem != FileProblem::Missing) {
      Log(kLogFailure, "system.dat: " + std::string(FileProblemText(problem)) +
                           "; the settings start from their defaults");
    }
    return false;
  }
  const size_t got = bytes.size();
  // A file cut short (an old crash, a full disk) would leave the rest of the
  // record zero: full screen, no sound, the slowest text. The defaults fill
  // what the file does not have.
  if (got < kSystemRecordBytes) SystemData_Reset(windowed);
  SystemData_Load(bytes.data(), got);
  *windowed = systemRecord.windowMode != 0;
  return true;
}

void SystemData_MarkChanged() { recordChanged = true; }

void SystemData_WriteIfChanged(bool windowed) {
  if (recordChanged) SystemData_Write(windowed);
}

bool SystemData_Write(bool windowed) {
  // Even a failed write ends the mark: retrying every frame would only log
  // the same failure sixty times a second.
  recordChanged = false;
  systemRecord.windowMode = windowed ? 1 : 0;
  if (WriteFileAtomically(SystemDatPath(), &systemRecord, sizeof systemRecord)) return true;
  Log(kLogFailure, "system.dat could not be written; the settings are kept for this run only");
  return false;
}

void SystemData_Reset(bool* windowed) {
  SystemRecord& r = systemRecord;
  r.windowMode = 1;
  *windowed = true;
  r.textSpeed = 5;
  r.autoSpeed = 3;
  r.textStyle = 1;
  r.effectSpeed = 0;
  r.musicEnabled = 1;
  r.musicVolume = 8;
  r.effectsEnabled = 1;
  r.effectsVolume = 8;
  r.voiceEnabled = 1;
  r.voiceVolume = 8;
  std::fill(std::begin(r.reservedFlags), std::end(r.reservedFlags), uint8_t{1});
  std::fill(std::begin(r.reservedValues), std::end(r.reservedValues), 8);
  r.movieVolume = 8;
  r.highQualityMovies = 1;
  r.overwriteCheck = 1;
  r.reservedFlag117 = 1;
  r.reservedValue120 = 0;
  r.padType = 0;
  std::fill(r.sysVars, r.sysVars + 8, 0);
}
