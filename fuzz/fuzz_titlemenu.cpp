// Any bytes as CONFIG\TITLEMENU.TXT inside an archive that holds two special
// scenarios, 01 and 42.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "resources/Log.h"
#include "resources/TitleMenu.h"

namespace {

// What a loaded menu may hold: a special scenario only if its script is in
// the archive, and no special number on anything else.
void Check(const TitleLink& link) {
  if (link.target == TitleTarget::kSpecial) {
    if (link.specialNumber != 0 && link.specialNumber != 41) __builtin_trap();
  } else if (link.specialNumber != 0) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::vector<uint8_t> script = {'@', 'w', 'a', 'i', 't', ' ', '1', '\r', '\n'};
  if (!WritePackArchive(ScratchFile(),
                        {{"CONFIG\\TITLEMENU.TXT", {data, data + size}},
                         {"SCP\\SPECIAL01.SCP", script},
                         {"SCP\\SPECIAL42.SCP", script}},
                        &error)) {
    return 0;
  }
  PackArchive archive;
  if (!archive.Open(ScratchFile())) __builtin_trap();
  TitleMenu menu;
  LoadTitleMenu(&menu, archive);
  for (const TitleLink& link : menu.entries) Check(link);
  for (const TitleLink& link : menu.keys) Check(link);
  ClearLog();
  return 0;
}
