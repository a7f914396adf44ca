/*
 * Fills systemRecord and the window mode from system.dat or the defaults, then lets command-line
 * switches override them and saves the result.
 */
#include "saved/SystemStartup.h"

#include "saved/SystemData.h"

void SystemData_Startup(const std::string& commandLine, bool* windowed) {
  if (!SystemData_Read(windowed)) {
    SystemData_Reset(windowed);
    SystemData_Write(*windowed);
  }
  const auto given = [&](const char* option) {
    return commandLine.find(option) != std::string::npos;
  };
  const bool lowMovie = given("-low_movie");
  const bool full = given("-full");
  const bool window = given("-window");
  if (lowMovie) systemRecord.highQualityMovies = 0;
  if (full) *windowed = false;
  if (window) *windowed = true;
  // SystemData_Write copies *windowed into the record, so the mode must be final here.
  if (lowMovie || full || window) SystemData_Write(*windowed);
}
