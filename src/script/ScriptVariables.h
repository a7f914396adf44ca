// The three integer banks of the scripts ($[n], $FAV[n], $SYS[n]) and the
// statements that change them.
#pragma once

#include <cstdint>
#include <string>

class ScriptPlay;

enum class VarBank { Local, Fav, Sys };

struct VarRef {
  VarBank bank = VarBank::Local;
  int index = 0;
};

enum class VarParse {
  Ok,
  NoBracket,  // "[" or "]" missing (logged)
  NotDigits,  // the index is not all digits (not logged)
  TooLarge,   // above the bank's maximum (logged)
};

// True for a non-empty run of decimal digits.
bool IsDigits(const std::string& text);
// The value of a run of digits, saturated at INT32_MAX.
int32_t DigitsValue(const std::string& digits);

// Reads the bank and index of a variable token; logs the bracket and
// maximum messages against the current script.
VarParse ParseVariable(ScriptPlay& adv, const std::string& token, VarRef* out);
// The variable's storage; only for a reference that parsed Ok.
int32_t& VariableAt(ScriptPlay& adv, VarRef ref);

// A token beginning with "$": increment, decrement or assignment.
// True when the dispatcher goes on in the same frame.
bool RunVariableStatement(ScriptPlay& adv, const std::string& token);
