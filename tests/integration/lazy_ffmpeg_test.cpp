// The program does not link FFmpeg: it loads it only when a movie opens, so
// start-up does not pay for the libraries FFmpeg pulls in. (The movie tests
// show that movies still play through the loaded libraries.)
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace {

// The DT_NEEDED names of a 64-bit ELF file's dynamic section.
std::vector<std::string> NeededLibraries(const std::string& path) {
  const std::string file = testsupport::ReadWholeFile(path);
  std::vector<std::string> needed;
  Elf64_Ehdr header;
  if (file.size() < sizeof header) return needed;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return needed;
  const auto section = [&](size_t i, Elf64_Shdr* out) {
    const size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
    if (i >= header.e_shnum || at + sizeof(Elf64_Shdr) > file.size()) return false;
    std::memcpy(out, file.data() + at, sizeof *out);
    return true;
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic, strings;
    if (!section(i, &dynamic) || dynamic.sh_type != SHT_DYNAMIC) continue;
    if (!section(dynamic.sh_link, &strings) || strings.sh_offset >= file.size()) continue;
    for (size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
         at + sizeof(Elf64_Dyn) <= file.size();
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, file.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
      const size_t name = strings.sh_offset + entry.d_un.d_val;
      if (name < file.size()) needed.emplace_back(file.c_str() + name);
    }
  }
  return needed;
}

TEST(LazyFfmpeg, TheProgramNeedsNoFfmpegLibraryAtStartUp) {
  const std::vector<std::string> needed = NeededLibraries(ZONAR_BIN);
  // The reading works: the program does need SDL and the C library.
  bool sdl = false, libc = false;
  for (const std::string& name : needed) {
    sdl = sdl || name.rfind("libSDL2", 0) == 0;
    libc = libc || name.rfind("libc.so", 0) == 0;
    for (const char* ffmpeg :
         {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
      EXPECT_NE(name.rfind(ffmpeg, 0), 0u) << ZONAR_BIN << " needs " << name;
  }
  EXPECT_TRUE(sdl && libc) << needed.size() << " libraries read from " << ZONAR_BIN;
}

}  // namespace
