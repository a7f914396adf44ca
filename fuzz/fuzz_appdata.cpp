// Any bytes as CONFIG\APPDATA.TXT inside an archive.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/AppData.h"
#include "resources/Log.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/fuzz-appdata-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (!WritePackArchive(ScratchFile(), {{"CONFIG\\APPDATA.TXT", {data, data + size}}}, &error)) {
    return 0;
  }
  PackArchive archive;
  if (!archive.Open(ScratchFile())) __builtin_trap();
  AppData app;
  LoadAppData(&app, archive);
  if (app.appTitle.size() > 99 || app.className.size() > 103 || app.logPrefix.size() > 103) {
    __builtin_trap();
  }
  LogLines().clear();
  return 0;
}
