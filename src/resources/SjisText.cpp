#include "resources/SjisText.h"

#include <climits>

namespace {

struct Unit {
  size_t bytes;    // 1 or 2
  bool character;  // false: counts nothing
};

// The unit that starts at `pos` (< text.size()).
Unit UnitAt(std::string_view text, size_t pos) {
  const auto c = static_cast<unsigned char>(text[pos]);
  if (SjisIsLeadByte(c)) {
    if (pos + 1 < text.size()) return {2, true};
    return {1, false};
  }
  return {1, c < 0x80};
}

// Byte where character `index` begins together with the bytes that count
// nothing before it; text.size() when there is no such character.
size_t GroupStart(std::string_view text, int index) {
  size_t groupStart = 0;
  int seen = 0;
  for (size_t pos = 0; pos < text.size();) {
    const Unit u = UnitAt(text, pos);
    if (u.character) {
      if (seen == index) return groupStart;
      ++seen;
      groupStart = pos + u.bytes;
    }
    pos += u.bytes;
  }
  return text.size();
}

}  // namespace

bool SjisIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

int SjisCharCount(std::string_view text) {
  int count = 0;
  for (size_t pos = 0; pos < text.size();) {
    const Unit u = UnitAt(text, pos);
    if (u.character) ++count;
    pos += u.bytes;
  }
  return count;
}

size_t SjisPrefixBytes(std::string_view text, int count) {
  if (count <= 0) return 0;
  return GroupStart(text, count);
}

std::string SjisCharAt(std::string_view text, int index) {
  if (index < 0) return std::string();
  int seen = 0;
  for (size_t pos = 0; pos < text.size();) {
    const Unit u = UnitAt(text, pos);
    if (u.character && seen++ == index) return std::string(text.substr(pos, u.bytes));
    pos += u.bytes;
  }
  return std::string();
}

std::string SjisSubstr(std::string_view text, int first, int count) {
  if (first < 0 || count < 0) return std::string();
  const size_t begin = GroupStart(text, first);
  // first + count may not fit an int; past the end is the end either way.
  const int last = count > INT_MAX - first ? INT_MAX : first + count;
  const size_t end = GroupStart(text, last);
  return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SjisSplitCommas(std::string_view text) {
  std::vector<std::string> fields;
  size_t fieldStart = 0;
  for (size_t pos = 0; pos < text.size();) {
    const Unit u = UnitAt(text, pos);
    if (u.bytes == 1 && text[pos] == ',') {
      fields.emplace_back(text.substr(fieldStart, pos - fieldStart));
      fieldStart = pos + 1;
    }
    pos += u.bytes;
  }
  fields.emplace_back(text.substr(fieldStart));
  return fields;
}
