// Any bytes as the message window's 16-bit greyscale PNG (CImage16::LoadPng
// from an archive entry): only whole pictures inside the bound may load.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PngChunks.h"
#include "resources/CImage16.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/fuzz-png16-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp") + "/system.pkd";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && data[size - 1] % 2 == 0)
    MendChecksums(&bytes);  // the other half stays as it came

  std::string error;
  if (!WritePackArchive(ScratchFile(), {{"SYSTEM\\MASK.PNG", bytes}}, &error)) return 0;
  PackArchive archive;
  if (!archive.Open(ScratchFile())) __builtin_trap();
  CImage16 image;
  image.Create(2, 2);
  const int result = image.LoadPng("system\\mask.png", archive);
  if (result == 0) {
    if (image.Pixels() == nullptr || image.Width() < 1 || image.Height() < 1 ||
        image.Width() > 8192 || image.Height() > 8192 ||
        image.ByteSize() != image.Width() * image.Height() * 2) {
      __builtin_trap();
    }
    volatile uint8_t sink = image.Pixels()[image.ByteSize()];
    (void)sink;
  } else if (image.Pixels() != nullptr || (result != -1 && result != -2)) {
    __builtin_trap();
  }
  ClearLog();
  return 0;
}
