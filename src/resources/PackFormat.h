// The package archive file format: header "PACK" and a signed entry count,
// then 136-byte directory entries (128-byte zero-ended name, size, offset),
// contents anywhere after. Entries and contents are stored scrambled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kPackHeaderBytes = 8;
inline constexpr size_t kPackEntryBytes = 136;
inline constexpr size_t kPackNameBytes = 128;

// Stored byte -> plain byte: add kPackAdd (mod 256), then xor kPackXor.
inline constexpr uint8_t kPackAdd = 0x5D;
inline constexpr uint8_t kPackXor = 0xA7;

void PackDescramble(uint8_t* bytes, size_t count);
void PackScramble(uint8_t* bytes, size_t count);

// One directory entry as stored, name not folded.
struct PackDirEntry {
  std::string name;
  uint32_t size = 0;
  uint32_t offset = 0;
};

struct PackDirectory {
  int32_t entryCount = 0;  // as the header says
  uint64_t fileSize = 0;
  std::vector<PackDirEntry> entries;  // in file order, complete ones only
  bool truncated = false;             // the file ends inside the directory
  std::string problem;                // why ReadPackDirectory failed, for the log
};

// Reads the header and directory of the archive file at `filePath` (a
// file-system path). False when the file is missing or not a regular file,
// or its first eight bytes are not "PACK" and a count; out->problem then
// says which. Never allocates by the count: the entries read are bounded by
// the file's size.
bool ReadPackDirectory(const std::string& filePath, PackDirectory* out);

// True when an entry's bytes lie inside a file of `fileSize` bytes.
inline bool PackEntryInside(const PackDirEntry& entry, uint64_t fileSize) {
  return uint64_t{entry.offset} + entry.size <= fileSize;
}

// Writing archives (pkd, tests, the demo builder).
struct PackEntry {
  std::string name;  // Shift-JIS, backslash-separated, < 128 bytes
  std::vector<uint8_t> data;
};

// Writes header, directory and contents in the given order, scrambled.
// False with a reason in *error (UTF-8) on a bad name, an archive that
// would outgrow 32-bit offsets, or a write failure.
bool WritePackArchive(const std::string& path, const std::vector<PackEntry>& entries,
                      std::string* error);
