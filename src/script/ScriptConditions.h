// If-blocks with their chained comparisons, the else handling and the
// flag blocks ("#if" on the CG list).
#pragma once

#include <string>

class ScriptPlay;

// Each returns true when the dispatcher goes on in the same frame.
// A token beginning with "if(".
bool RunIfStatement(ScriptPlay& adv);
// "}else{" while the if-stack holds an entry.
bool RunElse(ScriptPlay& adv);
// "#if" and its picture name.
bool RunFlagIf(ScriptPlay& adv);
