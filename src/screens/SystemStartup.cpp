/*
 * Prepares the system record at start-up and hands its sound fields on as SoundSettings. A record
 * that cannot be read is reset and written at once, then the command line's switches are laid over
 * it.
 */
#include "screens/SystemStartup.h"

#include "app/Application.h"
#include "screens/SystemData.h"

void SystemData_Startup(const std::string& commandLine) {
  if (!SystemData_Read()) {
    SystemData_Reset();
    SystemData_Write();
  }
  const auto given = [&](const char* option) {
    return commandLine.find(option) != std::string::npos;
  };
  const bool lowMovie = given("-low_movie");
  const bool full = given("-full");
  const bool window = given("-window");
  if (lowMovie) systemRecord.highQualityMovies = 0;
  if (full) theApp.windowed = false;
  // Tested after -full, so -window wins when both are given.
  if (window) theApp.windowed = true;
  if (lowMovie || full || window) SystemData_Write();
}

SoundSettings SystemSoundSettings() {
  SoundSettings s;
  s.musicEnabled = systemRecord.musicEnabled != 0;
  s.musicVolume = systemRecord.musicVolume;
  s.effectsEnabled = systemRecord.effectsEnabled != 0;
  s.effectsVolume = systemRecord.effectsVolume;
  s.voiceEnabled = systemRecord.voiceEnabled != 0;
  s.voiceVolume = systemRecord.voiceVolume;
  return s;
}
