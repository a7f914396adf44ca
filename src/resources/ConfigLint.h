// The linter's checks of the config texts the galleries, the sound mode and
// the title read: what their readers log, and the thumbnails, replay
// scripts, music and special scenarios their entries name.
#pragma once

#include "resources/LintReport.h"

// CONFIG\CGMODE.TXT, OMOIDEMODE.TXT, SOUNDMODE.TXT and TITLEMENU.TXT from the
// open archives. A file that is not there is a problem only where the
// program needs it (none of these: a missing list leaves its screen empty).
void LintConfigTexts(LintReport& report);
