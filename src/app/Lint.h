// "zonar --lint": reads every script, config text and stage file of the
// game in the game folder without playing it, prints each problem as
// "file:line: message" (notes as "file:line: note: message") in UTF-8 and a
// summary line, and returns the exit code: 0 clean (notes allowed), 1 when
// anything was found. Opens no window and no sound device and writes
// nothing into the game folder.
#pragma once

#include <cstdio>

int RunLint(std::FILE* out);
