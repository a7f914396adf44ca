// Any bytes as CONFIG\APPDATA.TXT inside an archive.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "resources/AppData.h"
#include "resources/Log.h"

// Packs the input as the only entry of a well-formed archive, so the text loader is what gets
// exercised, and traps when a loaded string is longer than its limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (!WritePackArchive(ScratchFile(), {{"CONFIG\\APPDATA.TXT", {data, data + size}}}, &error)) {
    return 0;
  }
  PackArchive archive;
  // An archive that was just written without error has to open, whatever its entry holds.
  if (!archive.Open(ScratchFile())) __builtin_trap();
  AppData app;
  LoadAppData(&app, archive);
  if (app.appTitle.size() > 99 || app.className.size() > 103 || app.logPrefix.size() > 103) {
    __builtin_trap();
  }
  ClearLog();
  return 0;
}
