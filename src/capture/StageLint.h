// The linter's checks of a stage file: what its reader logs, and the
// pictures, music and story scripts it names.
#pragma once

#include <string>

#include "resources/LintReport.h"

// Checks "STAGEDATA\<stageName>.conf" in the system archive. A file that is
// not there is left to whoever named it.
void LintStageFile(const std::string& stageName, LintReport& report);
