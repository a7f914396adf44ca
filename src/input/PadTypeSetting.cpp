#include "input/PadTypeSetting.h"

namespace {
int padType = 0;  // the settings' default
}  // namespace

int PadTypeSetting() { return padType; }

void SetPadTypeSetting(int type) { padType = type; }
