// text.dat: how far each script file has been read, which decides what skip
// mode may skip. Positions are token indices of the script reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Script file name -> highest read position. std::string orders its bytes
// as unsigned values, the order of the file's records.
using ReadTextMap = std::map<std::string, int32_t>;

extern ReadTextMap readTextMap;

inline constexpr size_t kReadTextRecordBytes = 36;
inline constexpr size_t kReadTextNameBytes = 32;  // NUL included
// More records than any game has scripts (about 116,000); a larger file is
// read up to here.
inline constexpr size_t kReadTextMaxBytes = 4u << 20;

// Reads "text.dat" of the game directory into the map. False (logged) when
// the file cannot be opened; the map is then left empty.
bool ReadText_Read();
// Replaces "text.dat" with one record per entry. A name that does not fit a
// record stays in the map but is left out of the file (logged once per
// name). False (logged) when the file cannot be written.
bool ReadText_Write();
// The stored position of `name` becomes `position` if that is larger (a
// name not in the map counts as 0).
void ReadText_Mark(const std::string& name, int32_t position);
// The stored position, 0 for a name not in the map.
int32_t ReadText_Get(const std::string& name);

// The file's contents into `map` (cleared first): size / 36 scrambled
// records, a later one replacing an earlier one of the same name.
void ReadText_Decode(const uint8_t* bytes, size_t count, ReadTextMap* map);
// The file's contents for `map`; names longer than 31 bytes are left out
// and appended to *skipped when it is given.
std::vector<uint8_t> ReadText_Encode(const ReadTextMap& map, std::vector<std::string>* skipped);
