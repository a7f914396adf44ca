// Keyboard scan codes as the game knows them (PC set 1; extended keys have
// 0x80 added): their names for input scripts and the table from SDL.
#pragma once

#include <string_view>

namespace input {

// The scan code of a key name such as "RETURN", "LSHIFT", "NUMPAD9" or
// "PRIOR" (any case; a few common aliases such as "ENTER" and "PGUP" too);
// -1 for an unknown name.
int ScanCodeByName(std::string_view name);

// The scan code of an SDL scancode (USB keyboard usage numbering); 0 for
// keys that have none.
int ScanCodeFromSdl(int sdlScancode);

}  // namespace input
