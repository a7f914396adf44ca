// Any bytes as an archive file: Open, then size and read every entry.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/fuzz-archive-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  PackArchive archive;
  if (archive.Open(ScratchFile())) {
    std::vector<uint8_t> buffer;
    for (const auto& [name, entry] : archive.Directory()) {
      const int32_t bytes = archive.GetSize(name);
      if (bytes < 0 || static_cast<size_t>(bytes) > size) __builtin_trap();
      if (!archive.ReadAll(name, &buffer)) __builtin_trap();
    }
    archive.GetSize("SCP\\startup.scp");
  }
  LogLines().clear();
  return 0;
}
