// Any bytes as a thumbnail file (CDIB::LoadBmp). What loads must be a whole
// canvas inside the bound, and must come back unchanged through SaveBmp.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Os.h"
#include "resources/CDIB.h"

namespace {

// Each input is written to a scratch folder made once per process and loaded by a CDIB that
// already holds a marked one-pixel canvas. A refused file must leave that canvas untouched; an
// accepted one is checked for its dimensions, saved under a second name and compared byte for byte
// with what a fresh CDIB loads from there.
const std::string& ScratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/fuzz-bmp-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string path = made != nullptr ? made : "/tmp";
    os::SetGameDir(path);
    return path;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = ScratchDir();
  std::FILE* f = std::fopen((dir + "/in.bmp").c_str(), "wb");
  if (f == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;

  CDIB dib;
  if (!dib.CreateCanvas(1, 1)) __builtin_trap();
  // The marker shows whether a failed load has replaced or overwritten the old canvas.
  dib.Bits()[0] = 0x5A;
  if (!dib.LoadBmp("IN.BMP")) {
    if (dib.Width() != 1 || dib.Height() != 1 || dib.Bits()[0] != 0x5A) __builtin_trap();
    return 0;
  }
  // The sides are tested before they are multiplied: at most 8192 * 8192 * 4 = 268435456, which
  // fits an int. The last test ties the canvas to the input, so a 2 by 2 picture, 16 bytes of
  // pixels, cannot come from a shorter file.
  if (dib.Bits() == nullptr || dib.Width() < 1 || dib.Height() < 1 || dib.Width() > 8192 ||
      dib.Height() > 8192 || dib.ByteSize() != dib.Width() * dib.Height() * 4 ||
      static_cast<size_t>(dib.ByteSize()) > size) {
    __builtin_trap();
  }
  if (!dib.SaveBmp("out.bmp")) __builtin_trap();
  CDIB back;
  if (!back.LoadBmp("out.bmp") || back.Width() != dib.Width() || back.Height() != dib.Height() ||
      std::memcmp(back.Bits(), dib.Bits(), static_cast<size_t>(dib.ByteSize())) != 0) {
    __builtin_trap();
  }
  return 0;
}
