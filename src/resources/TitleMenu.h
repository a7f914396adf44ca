// "CONFIG\TITLEMENU.TXT": what the title's entries 1 to 4 and the function
// keys lead to. Each token "<entry>,<target>" binds entry 1 to 4, or key F1
// to F12, to a special scenario (SPECIAL01 to SPECIAL99), a gallery (CGMODE,
// OMOIDEMODE) or a mode (MOVIEMODE, SOUNDMODE). Read with the token reader.
#pragma once

#include <cstdint>
#include <string>

#include "resources/PackArchive.h"

enum class TitleTarget : int8_t { kNone, kSpecial, kCgMode, kOmoideMode, kMovieMode, kSoundMode };

struct TitleLink {
  TitleTarget target = TitleTarget::kNone;
  // Zero-based: SPECIAL01 is 0 and plays "SCP\special01.scp".
  int32_t specialNumber = 0;

  bool operator==(const TitleLink&) const = default;
};

struct TitleMenu {
  static constexpr int kFirstEntry = 1;
  static constexpr int kLastEntry = 4;
  static constexpr int kEntries = kLastEntry - kFirstEntry + 1;
  static constexpr int kFunctionKeys = 12;

  TitleLink entries[kEntries];    // entry 1 first
  TitleLink keys[kFunctionKeys];  // F1 first

  // The link of title entry `entry`; unbound outside 1 to 4.
  TitleLink Entry(int entry) const;
};

// Reads the file from `archive` into *out (cleared first). Line ends and
// empty tokens are passed over. A bad token is logged with its text and
// line and ignored. An entry or key named twice takes its last target, and
// the repeat is logged. A special scenario whose script is not in `archive`
// leaves the entry or key as it was (logged). False, with nothing bound,
// when the file is missing or empty.
bool LoadTitleMenu(TitleMenu* out, PackArchive& archive = systemArchive);

// The target as the file writes it ("SPECIAL01", "CGMODE"); "" for none.
std::string TitleTargetName(const TitleLink& link);

// "SCP\specialNN.scp", the script of a special scenario.
std::string SpecialScriptPath(int32_t specialNumber);
