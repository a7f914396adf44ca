// If-blocks with their chained comparisons, the else handling and the
// flag blocks ("#if" on the CG list).
#pragma once

#include <string>

class CADV;

// Each returns true when the dispatcher goes on in the same frame.
// A token beginning with "if(".
bool RunIfStatement(CADV& adv);
// "}else{" while the if-stack holds an entry.
bool RunElse(CADV& adv);
// "#if" and its picture name.
bool RunFlagIf(CADV& adv);
