#include "resources/PackArchive.h"

#include <cstdint>
#include <cstdio>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"

namespace {

constexpr int kAttempts = 10;
constexpr int kTries = 10;
constexpr int kPauseMs = 100;

}  // namespace

std::string PackArchive::FoldName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool PackArchive::Open(const std::string& archivePath) {
  path = archivePath;
  directory.clear();
  entryCount = 0;
  unreadableEntries = 0;
  // Resolved once: the directory scan of a case-insensitive lookup is not
  // repeated for every picture read.
  filePath = os::ResolveGamePath(path);
  file.reset();
  PackDirectory read;
  if (!ReadPackDirectory(filePath, &read)) {
    Log(kLogFailure, "PackArchive: " + path + ": " + read.problem);
    return false;
  }
  // Opened once here rather than for every read. A file that cannot be
  // opened now is tried again by the reads.
  FileProblem problem = FileProblem::None;
  file = std::make_shared<OpenFile>();
  file->stream = OpenRegularFile(filePath, &problem);
  entryCount = read.entryCount;
  if (read.truncated) {
    unreadableEntries = entryCount - static_cast<int32_t>(read.entries.size());
    Log(kLogFailure, "PackArchive: directory of " + path +
                         " ends early: " + std::to_string(read.entries.size()) + " of " +
                         std::to_string(entryCount) + " entries read");
  }
  for (PackDirEntry& stored : read.entries) {
    std::string folded = FoldName(stored.name);
    const bool inside = PackEntryInside(stored, read.fileSize);
    if (!inside || stored.size > INT32_MAX) {
      // A damaged entry: callers would size buffers by it. It stays missing,
      // and so does any earlier entry of the same name it was meant to replace.
      Log(kLogFailure, "PackArchive: entry " + stored.name + " of " + path +
                           (inside ? " is larger than 2 GiB" : " lies past the end of the file") +
                           "; ignored");
      ++unreadableEntries;
      directory.erase(folded);
      continue;
    }
    Entry& entry = directory[folded];
    entry.name = std::move(folded);
    entry.size = stored.size;
    entry.offset = stored.offset;
  }
  return true;
}

const PackArchive::Entry* PackArchive::Find(const std::string& name) const {
  auto it = directory.find(FoldName(name));
  return it == directory.end() ? nullptr : &it->second;
}

int32_t PackArchive::GetSize(const std::string& name) const {
  const Entry* entry = Find(name);
  return entry ? static_cast<int32_t>(entry->size) : -1;
}

bool PackArchive::ReadOpen(std::FILE* stream, const Entry& entry, uint8_t* bytes) {
  // A retried read seeks again, so a partial read never shifts the bytes.
  for (int tryRead = 0; tryRead < kTries; ++tryRead) {
    bool sought = false;
    for (int trySeek = 0; trySeek < kTries; ++trySeek) {
      if (fseeko(stream, static_cast<off_t>(entry.offset), SEEK_SET) == 0) {
        sought = true;
        break;
      }
      os::SleepMs(kPauseMs);
    }
    if (!sought) return false;
    if (entry.size == 0 || std::fread(bytes, 1, entry.size, stream) == entry.size) return true;
    std::clearerr(stream);
    os::SleepMs(kPauseMs);
  }
  return false;
}

int32_t PackArchive::Read(const std::string& name, void* buffer) const {
  const Entry* entry = Find(name);
  if (!entry || !file) return -1;
  auto* bytes = static_cast<uint8_t*>(buffer);
  const std::lock_guard<std::mutex> lock(file->mutex);
  FilePtr& stream = file->stream;
  bool done = stream && ReadOpen(stream.get(), *entry, bytes);
  // The open file failed (or could not be opened): open the name again.
  for (int attempt = 0; attempt < kAttempts && !done; ++attempt) {
    if (attempt > 0) os::SleepMs(kPauseMs);
    FileProblem problem = FileProblem::None;
    stream = OpenRegularFile(filePath, &problem);
    done = stream && ReadOpen(stream.get(), *entry, bytes);
  }
  if (!done) return -1;
  PackDescramble(bytes, entry->size);
  return static_cast<int32_t>(entry->size);
}

bool PackArchive::ReadAll(const std::string& name, std::vector<uint8_t>* out) const {
  const int32_t size = GetSize(name);
  if (size < 0) return false;
  out->resize(static_cast<size_t>(size));
  return Read(name, out->data()) == size;
}
