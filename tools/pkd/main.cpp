// pkd: builds, lists and unpacks the game's package archives.
#include <cstdio>
#include <cstring>
#include <string>

#include "PkdCommands.h"

namespace {

// Picks a subcommand by its name and exact argument count, then hands the operands to that
// command's function, whose return value becomes the exit code.
const char kUsage[] =
    "usage: pkd pack OUT.pkd DIR     pack the regular files below DIR\n"
    "       pkd unpack IN.pkd DIR    write every entry below DIR\n"
    "       pkd list IN.pkd          print name, size and offset of every entry\n"
    "       pkd --help\n"
    "\n"
    "Entry names are the paths below DIR with backslashes, in code page 932;\n"
    "file names on disk are UTF-8. Entries are packed in byte order of their\n"
    "names, so the same folder always gives the same archive.\n"
    "Exit codes: 0 done, 1 failed, 2 bad usage.\n";

// Returns the bad-usage exit code so that callers can print and exit in one statement.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  // Help that was asked for goes to stdout with code 0, and extra arguments are ignored.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // argc counts the program name and the command too, so two operands make 4; a wrong count falls
  // through to the error below.
  if (command == "pack" && argc == 4) return PackCommand(argv[2], argv[3]);
  if (command == "unpack" && argc == 4) return UnpackCommand(argv[2], argv[3]);
  if (command == "list" && argc == 3) return ListCommand(argv[2]);
  std::fprintf(stderr, "pkd: bad usage\n");
  return Usage();
}
