// pkd pack: a folder tree into one archive.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "PkdCommands.h"
#include "platform/text/Encoding.h"
#include "resources/PackArchive.h"
#include "resources/PackNames.h"

namespace fs = std::filesystem;

namespace {

struct Source {
  std::string name;  // code page 932, backslashes
  fs::path file;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "pkd: %s\n", message.c_str());
  return 1;
}

// The entry name of `file` below `folder`, or an error text.
bool EntryName(const fs::path& folder, const fs::path& file, std::string* name,
               std::string* error) {
  return PackEntryName(file.lexically_relative(folder).generic_string(), name, error);
}

bool ReadFile(const fs::path& file, std::vector<uint8_t>* data) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int PackCommand(const std::string& archivePath, const std::string& folderText) {
  const fs::path folder(folderText);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Fail("not a folder: " + folderText);

  std::vector<Source> sources;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) return Fail("cannot read " + folderText + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) return Fail("cannot read " + folderText + ": " + ec.message());
    // Regular files, also through a symbolic link; links to folders are
    // not followed, so a loop cannot form.
    if (!fs::is_regular_file(it->path(), ec)) continue;
    // An earlier archive written into the folder itself is not packed again.
    if (fs::equivalent(it->path(), archivePath, ec)) continue;
    Source source;
    source.file = it->path();
    std::string error;
    if (!EntryName(folder, source.file, &source.name, &error)) return Fail(error);
    sources.push_back(std::move(source));
  }
  std::vector<PackEntry> entries(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    entries[i].name = sources[i].name;
    if (!ReadFile(sources[i].file, &entries[i].data)) {
      return Fail("cannot read " + sources[i].file.string());
    }
  }
  std::string error;
  if (!SortPackEntries(&entries, &error)) return Fail(error);
  if (!WritePackArchive(archivePath, entries, &error)) return Fail(error);
  std::printf("pkd: %zu entries packed into %s\n", entries.size(), archivePath.c_str());
  return 0;
}
