// The program links neither FFmpeg nor SDL: it loads FFmpeg when a movie
// opens and SDL when a window, the sound card or a message box is first
// needed, so start-up does not pay for the libraries they pull in. (The
// movie and window tests show that both still work once loaded.)
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DemoGame.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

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

TEST(LazyLibraries, TheProgramNeedsNoFfmpegOrSdlLibraryAtStartUp) {
  const std::vector<std::string> needed = NeededLibraries(ZONAR_BIN);
  // The reading works: the program does need the C library.
  bool libc = false;
  for (const std::string& name : needed) {
    libc = libc || name.rfind("libc.so", 0) == 0;
    for (const char* lazy :
         {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample", "libSDL2"})
      EXPECT_NE(name.rfind(lazy, 0), 0u) << ZONAR_BIN << " needs " << name;
  }
  EXPECT_TRUE(libc) << needed.size() << " libraries read from " << ZONAR_BIN;
}

// The libraries the dynamic loader reported loading (LD_DEBUG=files) for
// the run that wrote `prefix`.<pid>.
std::string LoaderReport(const testsupport::TempDir& dir, const std::string& prefix) {
  std::string report;
  for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
    if (item.path().filename().string().rfind(prefix + ".", 0) == 0)
      report += testsupport::ReadWholeFile(item.path().string());
  }
  return report;
}

// Nothing in a headless run may call SDL: the first call would load it.
TEST(LazyLibraries, AHeadlessRunThroughTheOpeningAndTitleNeverLoadsSdl) {
  testsupport::TempDir dir;
  const std::string game = dir / "game";
  if (!testsupport::CopyDemoGame(game, "遅いSDL", {}, true)) GTEST_SKIP() << "no demo built";
  const auto r =
      testsupport::RunProcess(ZONAR_BIN, {"--game-dir", game, "--headless", "--frames", "120"},
                              {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (dir / "ld")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string report = LoaderReport(dir, "ld");
  // The report is there: the movie's libraries were loaded for the opening.
  ASSERT_NE(report.find("libavcodec"), std::string::npos) << report.substr(0, 2000);
  EXPECT_EQ(report.find("libSDL2"), std::string::npos) << "SDL was loaded";
}

// An SDL that cannot be loaded is said in the log, and the run ends as it
// does when SDL cannot start its video.
TEST(LazyLibraries, AWindowRunWithoutSdlSaysWhyAndEndsAsWithoutADisplay) {
  testsupport::TempDir dir;
  const std::string game = dir / "game";
  if (!testsupport::CopyDemoGame(game, "SDLなし")) GTEST_SKIP() << "no demo built";
  const std::string junk = dir / "lib";
  std::filesystem::create_directories(junk);
  { std::ofstream(junk + "/libSDL2-2.0.so.0") << "not a library\n"; }
  const std::vector<std::string> args = {"--game-dir", game, "--frames", "5", "--log-stderr"};
  // A video driver SDL does not have: its video fails at once (a display
  // that is not there would have SDL reach the session bus first, whose
  // library keeps memory the leak checker reports).
  const auto noDisplay = testsupport::RunProcess(ZONAR_BIN, args, {"SDL_VIDEODRIVER=zonar-none"});
  const auto noSdl = testsupport::RunProcess(
      ZONAR_BIN, args, {"SDL_VIDEODRIVER=zonar-none", "LD_LIBRARY_PATH=" + junk});
  ASSERT_NE(noDisplay.exitCode, -1000) << noDisplay.err;
  EXPECT_EQ(noSdl.exitCode, noDisplay.exitCode) << noSdl.err;
  EXPECT_NE(noSdl.err.find("SDL2 cannot be loaded (" + junk + "/libSDL2-2.0.so.0: "),
            std::string::npos)
      << noSdl.err;
  EXPECT_EQ(noDisplay.err.find("SDL2 cannot"), std::string::npos) << noDisplay.err;
}

}  // namespace
