// "CONFIG\SOUNDMODE.TXT": the music the sound mode offers. Each token is
// "<title>,<music file>", the file a name under "SOUND\BGM\". Read with the
// token reader.
#pragma once

#include <cstdint>
#include <string>

#include "resources/PackArchive.h"

struct SoundModeEntry {
  std::string title;  // Shift-JIS, as the file writes it
  std::string file;   // relative to "SOUND\BGM\"
};

struct SoundModeList {
  static constexpr int kMaxEntries = 20;

  SoundModeEntry entries[kMaxEntries];
  int32_t count = 0;
};

// Reads the file from `archive` into *out (emptied first); line ends and
// empty tokens are passed over, "EOF" ends the list. A token without a
// comma, or with an empty or unsafe file name, is logged with its line and
// skipped; items after the second are ignored (logged). Entries past the
// twentieth are dropped with one log line. The count is logged. False, with
// the list empty, when the file is missing or empty.
bool LoadSoundModeList(SoundModeList* out, PackArchive& archive = systemArchive);

// "SOUND\BGM\<file>", the path an entry plays from.
std::string SoundModeMusicPath(const SoundModeEntry& entry);
