// How files below a folder become archive entries: the path with
// backslashes, in code page 932, entries in byte order of their names, so
// the same files always give the same archive.
#pragma once

#include <string>
#include <vector>

#include "resources/PackFormat.h"

// The entry name of a file at `relativeUtf8` (parts separated by '/').
// False with a reason (UTF-8) when a part holds a backslash, a character
// has no code page 932 form, or the name would not fit an entry.
bool PackEntryName(const std::string& relativeUtf8, std::string* name, std::string* error);

// Sorts by name, byte-wise. False when two names differ only in ASCII case:
// the game folds case when it looks a name up, so one would hide the other.
bool SortPackEntries(std::vector<PackEntry>* entries, std::string* error);
