// Input scripts (--input FILE): one event per line, applied at the start of
// its frame, so that a run can be driven exactly as a player would.
//
//   <frame> key <code> down|up            scan code (0x1C) or name (RETURN, 1)
//   <frame> mouse <x> <y>                  cursor in client coordinates
//   <frame> button <0|1|2> down|up         mouse button
//   <frame> wheel <+n|-n>                  wheel notches
//   <frame> pad <i> button <b> down|up     i 0..15, b 0..31
//   <frame> pad <i> axis <x|y|z|rx|ry|rz> <0..65535>
//   <frame> pad <i> hat <hundredths|center>
//
// "#" starts a comment; blank lines are allowed; lines may be in any order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace input {

struct ScriptEvent {
  enum class Kind { Key, Mouse, Button, Wheel, PadButton, PadAxis, PadHat };
  int frame = 0;
  int line = 0;  // 1-based, for messages
  Kind kind = Kind::Key;
  int pad = 0;    // pad lines
  int index = 0;  // scan code; mouse or pad button; axis 0..5 (x y z rx ry rz)
  int value = 0;  // 1 down, 0 up; cursor x; wheel notches; axis value; hat (-1 centred)
  int y = 0;      // cursor y
};

// Parses a whole script. On a bad line: false, `errorLine` its number and
// `error` what is wrong with it; `out` then holds the lines before it.
bool ParseInputScript(std::string_view bytes, std::vector<ScriptEvent>* out, int* errorLine,
                      std::string* error);

// Reads and parses `path`. Errors name the file: "FILE:LINE: what" or
// "FILE: cannot be read".
bool LoadInputScript(const std::string& path, std::vector<ScriptEvent>* out, std::string* error);

}  // namespace input
