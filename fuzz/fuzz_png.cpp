// Any bytes as a PNG: through an archive entry (CImage::LoadPng) and as a
// loose file (CImage::LoadPngFile). Both readers must agree, and whatever
// loads must be a whole picture inside the size bound.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PngChunks.h"
#include "platform/os/Os.h"
#include "resources/CImage.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/fuzz-png-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string path = made != nullptr ? made : "/tmp";
    os::SetGameDir(path);
    return path;
  }();
  return dir;
}

void CheckLoaded(const CImage& image, int result) {
  if (result == 0) {
    if (image.Pixels() == nullptr || image.Width() < 1 || image.Height() < 1 ||
        image.Width() > 8192 || image.Height() > 8192 ||
        image.ByteSize() != image.Width() * image.Height() * 4) {
      __builtin_trap();
    }
    // Every byte is readable, the spare one included.
    volatile uint8_t sink = image.Pixels()[image.ByteSize()];
    (void)sink;
  } else if (image.Pixels() != nullptr || image.Width() != 0 || (result != -1 && result != -2)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = ScratchDir();
  std::vector<uint8_t> bytes(data, data + size);
  if (size > 0 && data[size - 1] % 2 == 0)
    MendChecksums(&bytes);  // the other half stays as it came

  std::string error;
  if (!WritePackArchive(dir + "/system.pkd", {{"PIC\\A.PNG", bytes}}, &error)) return 0;
  PackArchive archive;
  if (!archive.Open(dir + "/system.pkd")) __builtin_trap();
  CImage fromArchive;
  fromArchive.Create(2, 2);
  const int archiveResult = fromArchive.LoadPng("PIC\\A.PNG", archive);
  CheckLoaded(fromArchive, archiveResult);

  std::FILE* f = std::fopen((dir + "/a.png").c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) return 0;
  CImage fromFile;
  const int fileResult = fromFile.LoadPngFile("A.PNG");
  CheckLoaded(fromFile, fileResult);

  if (archiveResult != fileResult) __builtin_trap();
  if (archiveResult == 0 &&
      (fromArchive.Width() != fromFile.Width() || fromArchive.Height() != fromFile.Height() ||
       std::memcmp(fromArchive.Pixels(), fromFile.Pixels(),
                   static_cast<size_t>(fromFile.ByteSize())) != 0)) {
    __builtin_trap();
  }
  ClearLog();
  return 0;
}
