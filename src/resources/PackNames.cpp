/*
 * Turns relative paths into entry names and puts entries into a repeatable order. PackEntryName
 * judges one path by itself, while SortPackEntries needs the full list, because clashes show only
 * between names. Both need a non-null error.
 */
#include "resources/PackNames.h"

#include <algorithm>
#include <utility>

#include "platform/text/Encoding.h"
#include "resources/PackArchive.h"

bool PackEntryName(const std::string& relativeUtf8, std::string* name, std::string* error) {
  if (relativeUtf8.empty()) {
    *error = "empty file name";
    return false;
  }
  // Otherwise "a\b" and "a/b" would end up as the same entry name.
  if (relativeUtf8.find('\\') != std::string::npos) {
    *error = "file name holds a backslash: " + relativeUtf8;
    return false;
  }
  std::string backslashed = relativeUtf8;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  *name = text::Utf8ToSjis(backslashed);
  // Converting back reveals any character that was lost or replaced on the way.
  if (text::SjisToUtf8(*name) != backslashed) {
    *error = "file name cannot be written in code page 932: " + relativeUtf8;
    return false;
  }
  if (name->size() >= kPackNameBytes) {
    *error = "entry name of " + std::to_string(name->size()) +
             " bytes (the limit is 127): " + relativeUtf8;
    return false;
  }
  return true;
}

bool SortPackEntries(std::vector<PackEntry>* entries, std::string* error) {
  std::sort(entries->begin(), entries->end(),
            [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
  std::vector<std::pair<std::string, size_t>> folded;
  folded.reserve(entries->size());
  for (size_t i = 0; i < entries->size(); ++i) {
    folded.emplace_back(PackArchive::FoldName((*entries)[i].name), i);
  }
  // Sorting by folded name makes clashes neighbours. Byte order alone would not: "A", "B", "a"
  // keeps "B" between the two that clash.
  std::sort(folded.begin(), folded.end());
  for (size_t i = 1; i < folded.size(); ++i) {
    if (folded[i].first != folded[i - 1].first) continue;
    const std::string& a = (*entries)[folded[i - 1].second].name;
    const std::string& b = (*entries)[folded[i].second].name;
    if (a == b) {
      *error = "two entries named " + text::SjisToUtf8(a);
      return false;
    }
    *error = "two files differ only in the case of letters: " + text::SjisToUtf8(a) + " and " +
             text::SjisToUtf8(b);
    return false;
  }
  return true;
}
