/*
 * Reads and writes the system record's pad type directly, without checking its range.
 */
#include "input/PadTypeSetting.h"

#include "saved/SystemData.h"

int PadTypeSetting() { return systemRecord.padType; }

void SetPadTypeSetting(int type) { systemRecord.padType = type; }
