/*
 * Converts game text line by line from UTF-8 to code page 932, so that an error can name the line
 * it came from. Each line is decoded first to prove it valid, then converted and checked for lost
 * characters before it joins the output.
 */
#include "GameText.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/Encoding.h"
#include "platform/text/Utf8.h"

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The converter writes '?' for what it cannot map, so a line whose
// converted form holds more '?' than its source lost a character.
bool ConvertLine(const std::string& line, std::string* out, std::string* why) {
  std::u32string chars;
  size_t bad = 0;
  if (!text::DecodeUtf8(line, &chars, &bad)) {
    *why = "not valid UTF-8 at byte " + std::to_string(bad + 1) + " of the line";
    return false;
  }
  *out = text::Utf8ToSjis(line);
  // Counting bytes is sound: '?' (0x3F) is never part of a multi-byte character in either
  // encoding. "a?" keeps one and passes; a lost character beside it makes two.
  if (std::count(out->begin(), out->end(), '?') == std::count(line.begin(), line.end(), '?')) {
    return true;
  }
  // Converts the characters one at a time to name the first that fails; a genuine '?' is skipped.
  for (char32_t c : chars) {
    const std::string one = text::EncodeUtf8(c);
    if (c != U'?' && text::Utf8ToSjis(one) == "?") {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      *why = "\"" + one + "\" (" + code + ") has no code page 932 form";
      return false;
    }
  }
  *why = "cannot be written in code page 932";
  return false;
}

}  // namespace

bool IsGameTextFile(const std::string& fileName) {
  const std::string lower = LowerAscii(fileName);
  return EndsWith(lower, ".scp") || EndsWith(lower, ".txt") || EndsWith(lower, ".conf");
}

bool ConvertGameText(const std::string& utf8, const std::string& label, std::string* sjis,
                     std::string* error) {
  sjis->clear();
  size_t start = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int lineNumber = 1;
  while (start < utf8.size()) {
    const size_t lf = utf8.find('\n', start);
    const bool hasEnd = lf != std::string::npos;
    std::string line = utf8.substr(start, hasEnd ? lf - start : std::string::npos);
    // Only a CR right before the LF is dropped; a CR elsewhere stays in the text.
    if (hasEnd && !line.empty() && line.back() == '\r') line.pop_back();
    std::string converted, why;
    if (!ConvertLine(line, &converted, &why)) {
      *error = label + ":" + std::to_string(lineNumber) + ": " + why;
      // Leaves no half-converted text for the caller.
      sjis->clear();
      return false;
    }
    *sjis += converted;
    // A last line without an end gets none: "a\nb" becomes "a\r\nb".
    if (hasEnd) *sjis += "\r\n";
    start = hasEnd ? lf + 1 : utf8.size();
    ++lineNumber;
  }
  return true;
}
