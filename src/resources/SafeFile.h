// Reading the game folder's files, which a player or a downloaded game can
// swap: any of them may be a link, a FIFO, a device, a folder or huge. Every
// file the engine reads from disk is opened here, without blocking and only
// when it is a regular file, and read only up to what its kind can need.
// Loose-file names that come from scripts, config texts or saved files pass
// the name check first, so that they cannot leave the game folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class FileProblem {
  None,
  UnsafeName,  // absolute, a drive prefix or a ".." component
  Missing,     // nothing of that name (or it cannot be opened)
  NotRegular,  // a folder, FIFO, device or socket
  TooLarge,    // more than its kind can need
  Unreadable,  // opened, but reading failed
};

// A short English phrase for the log: "not found", "not a regular file", ...
std::string_view FileProblemText(FileProblem problem);

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file-system path for reading. Never blocks (a FIFO without a
// writer is refused at once) and gives a stream only for a regular file;
// otherwise nullptr and *problem says why. *size (optional) is the file's
// size at opening.
FilePtr OpenRegularFile(const std::string& path, FileProblem* problem, uint64_t* size = nullptr);

// Reads the whole regular file at `path` into *out. A file larger than
// `maxBytes` is TooLarge and nothing is read.
FileProblem ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out);

// Reads at most `maxBytes` from the start of the regular file at `path`; the
// rest of a longer file is left unread (*wasLonger, optional, tells).
FileProblem ReadRegularFilePrefix(const std::string& path, size_t maxBytes,
                                  std::vector<uint8_t>* out, bool* wasLonger = nullptr);

// The one check of a loose-file name that comes from a script, a config
// text or a saved file, before it is resolved and opened: true when it stays
// inside the game folder. A name that is absolute, has a drive prefix or a
// ".." component (os::IsSafeRelativePath) is refused and logged with the
// name.
bool CheckLooseName(const std::string& gamePath);

// Appends `size` bytes to the file at `path`, creating it (0644). Never
// follows a link and writes only into a regular file, so a planted link or
// FIFO cannot redirect or hang the write. False when nothing was written.
bool AppendToRegularFile(const std::string& path, const void* data, size_t size);
