#include "input/PadTypeSetting.h"

#include "screens/SystemData.h"

int PadTypeSetting() { return systemRecord.padType; }

void SetPadTypeSetting(int type) { systemRecord.padType = type; }
