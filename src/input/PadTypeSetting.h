// The player's game-pad type (0 "デジタル", 1 "アナログA", 2 "アナログB"): which
// PadConfig the buttons of the logical actions follow. It is the setting
// kept in system.dat (the system record's pad type).
#pragma once

int PadTypeSetting();
// Any value is kept; one outside 0..2 selects no configuration (no buttons).
void SetPadTypeSetting(int type);
