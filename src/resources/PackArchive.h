// A package archive: its directory is read once by Open, and the file stays
// open for the reads of its entries until the next Open or the end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "resources/PackFormat.h"
#include "resources/SafeFile.h"

class PackArchive {
 public:
  struct Entry {
    std::string name;  // folded
    uint32_t size = 0;
    uint32_t offset = 0;
  };

  // `path` is relative to the game directory (or absolute). False when the
  // file cannot be opened or is not an archive (logged, saying which).
  // Entries whose bytes lie past the end of the file are left out (and
  // logged); a directory cut short by the end of the file keeps its complete
  // entries (and is logged). Both count in unreadableEntries.
  bool Open(const std::string& path);

  // Size of the entry, or -1 when there is none. Lookups fold ASCII case.
  int32_t GetSize(const std::string& name) const;
  // Copies the descrambled contents into `buffer` (GetSize bytes at least).
  // Returns the byte count, or -1 when missing or every attempt failed.
  // Reads come from the file Open read the directory of, even when another
  // file has taken its name since; only when reading it fails is the name
  // opened again. Safe from several threads.
  int32_t Read(const std::string& name, void* buffer) const;
  // GetSize + Read into *out; false when missing or unreadable.
  bool ReadAll(const std::string& name, std::vector<uint8_t>* out) const;

  const std::string& Path() const { return path; }
  const std::map<std::string, Entry>& Directory() const { return directory; }

  // a..z -> A..Z, every other byte (Shift-JIS included) unchanged.
  static std::string FoldName(const std::string& name);

  int32_t entryCount = 0;
  // Entries of the directory that cannot be read: past the end of the file,
  // larger than 2 GiB, or missing from a directory cut short.
  int32_t unreadableEntries = 0;

 private:
  const Entry* Find(const std::string& name) const;
  // The file Open read, shared by copies of the archive.
  struct OpenFile {
    std::mutex mutex;  // the stream and its position
    FilePtr stream;
  };
  // One attempt to read the entry from the open stream; false on failure.
  static bool ReadOpen(std::FILE* stream, const Entry& entry, uint8_t* bytes);

  std::string path;
  std::string filePath;  // path resolved in the game directory
  std::map<std::string, Entry> directory;
  std::shared_ptr<OpenFile> file;
};

// Defined with the other process-wide objects, in their construction order.
extern PackArchive systemArchive, bgArchive, chrArchive, thumbArchive;
