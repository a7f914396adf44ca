// Process-wide values kept beside the application object.
#pragma once

#include <string>

#include "platform/os/InstanceGuard.h"

extern std::string commandLine;  // the text in which "-window" etc. are looked for
extern std::string appTitle;     // window title and single-instance name (Shift-JIS)
extern std::string appClassName;
extern std::string logPrefix;
extern os::InstanceGuard instanceMutex;

// The version text of the start-up log line.
inline constexpr const char* kVersionText = "Version 1.01 BUILD 2 (2008/03/23)";
