#include "screens/CADV.h"

void CADV::Option_Init() {}
void CADV::Option_Proc() {}
void CADV::Option_Flip() {}
void CADV::Option_ResetDialog() {}
