// The application settings file "CONFIG\APPDATA.TXT": the title and the log
// prefix, read with the token reader.
#pragma once

#include <string>

#include "resources/PackArchive.h"

struct AppData {
  std::string appTitle;   // window title and instance name, < 100 bytes
  std::string className;  // the title again, < 104 bytes
  std::string logPrefix;  // < 104 bytes; nothing reads it
};

// Applies the keys "APP_TITLE" and "LOG_PREFIX" (each takes the next token
// as it stands, quotes included; a later key wins). False, with a logged
// message, when the file is missing or empty. Values too long for their
// fields are cut on a character boundary and logged.
bool LoadAppData(AppData* out, PackArchive& archive = systemArchive);
