// Any bytes as CONFIG\SOUNDMODE.TXT inside an archive.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/SoundModeList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (!WritePackArchive(ScratchFile(), {{"CONFIG\\SOUNDMODE.TXT", {data, data + size}}}, &error)) {
    return 0;
  }
  PackArchive archive;
  if (!archive.Open(ScratchFile())) __builtin_trap();
  SoundModeList list;
  LoadSoundModeList(&list, archive);
  // At most twenty entries, each naming a music file inside the game folder.
  if (list.count < 0 || list.count > SoundModeList::kMaxEntries) __builtin_trap();
  for (int i = 0; i < list.count; ++i) {
    const std::string& file = list.entries[i].file;
    if (file.empty() || !os::IsSafeRelativePath(file)) __builtin_trap();
  }
  ClearLog();
  return 0;
}
