#include "screens/CADV.h"

void CADV::InGameMenu_Proc() {}
