// Where movies are on disk. The story names them without an extension
// ("opening", "f1add") while scripts name them with one ("f1add.mpg", cut
// off before opening); the files themselves carry none. A name that does not
// exist as built is tried once more with ".mpg", so both spellings of a file
// are found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "resources/SafeFile.h"

// "DATA\1\" + name for the normal movies, "DATA\2\" + name for the small ones.
std::string MovieGamePath(bool highQuality, std::string_view name);

// Opens the movie at the game path (backslashes, relative to the game
// folder), or the same with ".mpg". Only regular files are opened; a name
// that would leave the game folder is refused (UnsafeName, logged).
// *size (optional) is the file's size.
FilePtr OpenMovieFile(const std::string& gamePath, FileProblem* problem, uint64_t* size = nullptr);

// Whether OpenMovieFile would open something.
bool MovieFileExists(const std::string& gamePath);
