// mkdemo: builds the demo game directory from demo/.
#include <cstdio>
#include <string>

#include "DemoBuilder.h"

namespace {

const char kUsage[] =
    "usage: mkdemo SOURCE_DIR GAME_DIR    build the game in GAME_DIR from SOURCE_DIR\n"
    "       mkdemo --help\n"
    "\n"
    "SOURCE_DIR/system, bg, chr and thumb become system.pkd, bg.pkd, chr.pkd and\n"
    "thumb.pkd; SOURCE_DIR/loose is copied into GAME_DIR; the built-in recipes\n"
    "draw the pictures. Text files (.scp, .txt, .conf) are converted from UTF-8\n"
    "to code page 932 with CR LF line ends. The same sources give the same bytes.\n"
    "Exit codes: 0 built, 1 failed (nothing written), 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  // Help is tested before the argument count, which would otherwise treat it as bad usage. Help
  // that was asked for goes to stdout with code 0.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Three means the program name and the two folders.
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  BuildReport report;
  // The report serves both outcomes: its error texts are printed one per line on failure, its
  // counts on success.
  if (!BuildDemo(argv[1], argv[2], &report)) {
    for (const std::string& error : report.errors)
      std::fprintf(stderr, "mkdemo: %s\n", error.c_str());
    return 1;
  }
  // The order of archiveEntries must match the names in this text: system, bg, chr, thumb.
  std::printf(
      "mkdemo: built %s (system.pkd %d, bg.pkd %d, chr.pkd %d, thumb.pkd %d entries, "
      "%d loose files)\n",
      argv[2], report.archiveEntries[0], report.archiveEntries[1], report.archiveEntries[2],
      report.archiveEntries[3], report.looseFiles);
  return 0;
}
