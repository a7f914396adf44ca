#include "screens/CADV.h"

void CADV::ScriptSystem_Proc() {}
