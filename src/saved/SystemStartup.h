// What start-up takes from system.dat: the record itself (read, or the
// defaults written at once), the game's own command-line switches stored
// into it.
#pragma once

#include <string>

// Reads system.dat, or resets the record and writes it. Then, found as
// substrings of `commandLine`: "-low_movie" selects the low-quality movies,
// "-full" full screen, "-window" a window (winning over "-full"); when any
// of them is given, system.dat is written again. *windowed is the
// application's window mode, set from the file, the defaults or the switches.
void SystemData_Startup(const std::string& commandLine, bool* windowed);
