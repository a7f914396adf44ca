// pkd unpack and pkd list: reading an archive's directory and contents.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PkdCommands.h"
#include "platform/text/Encoding.h"
#include "resources/PackFormat.h"

namespace fs = std::filesystem;

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen can be held in a File
// and tested.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returning 1 lets a command end with `return Fail(...)`, or record the status and carry on as the
// listing does.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pkd: %s\n", message.c_str());
  return 1;
}

// Unpacking needs the whole directory, so a truncated one counts as failure here. The listing
// reads the directory itself in order to show the entries that remain.
bool ReadDirectory(const std::string& archivePath, PackDirectory* directory) {
  if (!ReadPackDirectory(archivePath, directory)) {
    Fail("cannot open " + archivePath + " as a package archive");
    return false;
  }
  if (directory->truncated) {
    Fail(archivePath + " is damaged: its directory ends after " +
         std::to_string(directory->entries.size()) + " of " +
         std::to_string(directory->entryCount) + " entries");
    return false;
  }
  return true;
}

// The path below the output folder for an entry name, or false when the
// name would leave that folder.
bool SafeRelativePath(const std::string& sjisName, fs::path* out) {
  // Joining a rooted path to the output folder with `/` would discard the folder, so such names
  // are refused.
  if (sjisName.empty() || sjisName[0] == '\\' || sjisName[0] == '/') return false;
  if (sjisName.size() >= 2 && sjisName[1] == ':') return false;  // a drive
  // Split at backslashes and slashes outside double-byte characters: a
  // Shift-JIS trail byte can be 0x5C.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < sjisName.size(); ++i) {
    const auto c = static_cast<unsigned char>(sjisName[i]);
    if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else if (((c >= 0x81 && c <= 0x9F) || c >= 0xE0) && i + 1 < sjisName.size()) {
      // A lead byte takes its trail byte along unexamined: 0x83 0x5C is one character, not 0x83
      // and a separator.
      parts.back() += sjisName.substr(i, 2);
      ++i;
    } else {
      parts.back() += static_cast<char>(c);
    }
  }
  fs::path result;
  for (const std::string& part : parts) {
    // Refused anywhere in the name, even in `a\..\b`, which would end up inside the folder. Empty
    // and `.` parts are merely dropped, so `a\.\b` becomes a/b.
    if (part == "..") return false;
    if (!part.empty() && part != ".") result /= text::SjisToUtf8(part);
  }
  // A name such as `.` leaves no part to write to.
  if (result.empty()) return false;
  *out = result;
  return true;
}

}  // namespace

int UnpackCommand(const std::string& archivePath, const std::string& folderText) {
  PackDirectory directory;
  if (!ReadDirectory(archivePath, &directory)) return 1;

  // Check every entry before anything is written.
  std::vector<fs::path> targets;
  for (const PackDirEntry& entry : directory.entries) {
    const std::string shown = text::SjisToUtf8(entry.name);
    fs::path relative;
    if (!SafeRelativePath(entry.name, &relative)) {
      return Fail("refusing entry name that leaves the folder: " + shown);
    }
    if (!PackEntryInside(entry, directory.fileSize)) {
      return Fail(archivePath + " is damaged: entry " + shown + " lies past the end of the file");
    }
    // One target is added per entry or the command ends, so targets[i] belongs to
    // directory.entries[i] in the loop below.
    targets.push_back(fs::path(folderText) / relative);
  }

  File in(std::fopen(archivePath.c_str(), "rb"));
  if (!in) return Fail("cannot open " + archivePath);
  std::vector<uint8_t> data;
  for (size_t i = 0; i < targets.size(); ++i) {
    const PackDirEntry& entry = directory.entries[i];
    data.resize(entry.size);
    // An empty entry skips the read, and the write further down, but still produces an empty file.
    if (fseeko(in.get(), static_cast<off_t>(entry.offset), SEEK_SET) != 0 ||
        (!data.empty() && std::fread(data.data(), 1, data.size(), in.get()) != data.size())) {
      return Fail("cannot read entry " + text::SjisToUtf8(entry.name));
    }
    // Works in place, so it has to run once per entry, after the read and before the write.
    PackDescramble(data.data(), data.size());
    std::error_code ec;
    fs::create_directories(targets[i].parent_path(), ec);
    if (ec) return Fail("cannot create " + targets[i].parent_path().string() + ": " + ec.message());
    // A failure from here on ends the command but leaves the files already unpacked in place.
    File out(std::fopen(targets[i].c_str(), "wb"));
    if (!out ||
        (!data.empty() && std::fwrite(data.data(), 1, data.size(), out.get()) != data.size()) ||
        std::fclose(out.release()) != 0) {
      return Fail("cannot write " + targets[i].string());
    }
  }
  std::printf("pkd: %zu entries unpacked into %s\n", targets.size(), folderText.c_str());
  return 0;
}

int ListCommand(const std::string& archivePath) {
  PackDirectory directory;
  if (!ReadPackDirectory(archivePath, &directory)) {
    return Fail("cannot open " + archivePath + " as a package archive");
  }
  int status = 0;
  for (const PackDirEntry& entry : directory.entries) {
    const std::string shown = text::SjisToUtf8(entry.name);
    std::printf("%s\t%u\t%u\n", shown.c_str(), entry.size, entry.offset);
    if (!PackEntryInside(entry, directory.fileSize)) {
      // The listing goes on after a bad entry, so one run reports them all and still exits with 1.
      status = Fail("entry " + shown + " lies past the end of the file");
    }
  }
  if (directory.truncated) {
    status = Fail("the directory ends after " + std::to_string(directory.entries.size()) + " of " +
                  std::to_string(directory.entryCount) + " entries");
  }
  return status;
}
