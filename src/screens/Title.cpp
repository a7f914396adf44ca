#include "screens/CADV.h"

void CADV::Title_Init() {}
void CADV::Title_Flip() {}
