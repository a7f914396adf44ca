// Any bytes as an archive file: Open, then size and read every entry.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

// Writes the input out raw, so the archive's directory itself is under test: a file that Open
// refuses ends the run quietly, while in an accepted one each listed entry must have a size and be
// readable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteScratch(data, size)) return 0;

  PackArchive archive;
  if (archive.Open(ScratchFile())) {
    std::vector<uint8_t> buffer;
    for (const auto& [name, entry] : archive.Directory()) {
      const int32_t bytes = archive.GetSize(name);
      // An entry cannot be larger than the file that holds it.
      if (bytes < 0 || static_cast<size_t>(bytes) > size) __builtin_trap();
      if (!archive.ReadAll(name, &buffer)) __builtin_trap();
    }
    archive.GetSize("SCP\\startup.scp");
  }
  ClearLog();
  return 0;
}
