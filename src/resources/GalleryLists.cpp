/*
 * Reads the two gallery config texts token by token and brings them within the galleries' limits,
 * logging what is left out or changed. For CGs, a token becomes a thumbnail and its names join one
 * running list, whose positions are the numbers the name lookups later return. For memories, a
 * token sets the total and the page size together, and both are adjusted after the last token. A
 * load clears its output first, so a failed one leaves an empty list.
 */
#include "resources/GalleryLists.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/text/Encoding.h"
#include "resources/CSCRIPT.h"
#include "resources/Log.h"

namespace {

constexpr const char* kCgModeFile = "CONFIG\\CGMODE.TXT";
constexpr const char* kOmoideModeFile = "CONFIG\\OMOIDEMODE.TXT";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The next token that is not a line end or empty; "EOF" at the end.
const std::string& NextItem(CSCRIPT& file) {
  for (;;) {
    const std::string& token = file.GetToken();
    if (token.empty() || token == "\n") continue;
    return token;
  }
}

// One line of CGMODE.TXT into the list: its names as CGs while the CG flags
// last. Returns how many names did not fit.
int AddThumbnail(const CSCRIPT& file, const std::string& token, CgModeList& list) {
  CgModeThumbnail thumbnail;
  // The CGs below refer to their thumbnail before it is stored. This holds because a line that
  // adds a CG is stored at the end, and a line that adds none uses up no number.
  const auto number = static_cast<int32_t>(list.thumbnails.size());
  int dropped = 0;
  size_t start = 0;
  for (;;) {
    // "a,,b" gives a, an empty name and b. A comma at the very end gives a last empty name, since
    // start then equals the token's length.
    const size_t comma = token.find(',', start);
    const std::string name =
        token.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (name.empty()) {
      LogScript(file, kLogFailure, "\"" + token + "\": an empty picture name; left out");
    } else if (static_cast<int>(list.cgs.size()) >= kCgModeMaxCgs) {
      // Counted here and logged by the loader as one sum. With 58 CGs listed, a line of three
      // names keeps two and drops one.
      ++dropped;
    } else {
      // The lookup takes the first of equal names: a later one never counts.
      for (const CgModeCg& earlier : list.cgs) {
        if (SameIgnoringCase(earlier.name, name)) {
          LogScript(file, kLogNotice,
                    "\"" + token + "\": " + name +
                        " is listed before; showing it releases only its first place");
          break;
        }
      }
      // Judged by the names kept, not by their place in the line: for ",b" the first name is b, at
      // position 0.
      if (thumbnail.cgCount == 0) {
        thumbnail.firstName = name;
        thumbnail.firstCg = static_cast<int32_t>(list.cgs.size());
      }
      list.cgs.push_back({name, number, thumbnail.cgCount});
      ++thumbnail.cgCount;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (thumbnail.cgCount > 0) {
    list.thumbnails.push_back(thumbnail);
  } else if (dropped > 0) {
    LogScript(file, kLogFailure,
              "\"" + token + "\": no CG of this thumbnail fits the " +
                  std::to_string(kCgModeMaxCgs) + " CG flags; thumbnail left out");
  }
  return dropped;
}

// "<number>" as a whole decimal int, or false.
bool ParseNumber(std::string_view text, int32_t* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign but no leading space or plus. It stops at the first character
  // that does not fit, so "12x" leaves ptr short of end and fails, though *out already holds 12.
  const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

// Both numbers are parsed into locals and stored together at the end, so a bad token leaves the
// values of an earlier good one as they were.
void ApplyOmoideToken(const CSCRIPT& file, const std::string& token, OmoideModeList& list) {
  const size_t comma = token.find(',');
  int32_t total = 0, perPage = 0;
  if (comma == std::string::npos ||
      !ParseNumber(std::string_view(token).substr(0, comma), &total) ||
      !ParseNumber(std::string_view(token).substr(comma + 1), &perPage)) {
    LogScript(file, kLogFailure, "\"" + token + "\": not <total>,<per page>; ignored");
    return;
  }
  if (perPage <= 0) {
    LogScript(file, kLogFailure,
              "\"" + token + "\": " + std::to_string(perPage) +
                  " thumbnails a page cannot make pages; ignored");
    return;
  }
  if (total < 0) {
    LogScript(file, kLogFailure, "\"" + token + "\": a negative total; ignored");
    return;
  }
  list.total = total;
  list.perPage = perPage;
}

}  // namespace

std::vector<std::string> CgModeList::Names() const {
  std::vector<std::string> names;
  names.reserve(cgs.size());
  for (const CgModeCg& cg : cgs) names.push_back(cg.name);
  return names;
}

bool LoadCgModeList(CgModeList* out, PackArchive& archive) {
  *out = CgModeList{};
  CSCRIPT file;
  if (!file.Load(kCgModeFile, archive)) {
    Log(kLogFailure, text::J("コンフィグファイル CONFIG\\CGMODE.TXT の読み込みに失敗しました"));
    return false;
  }
  int droppedCgs = 0, droppedThumbnails = 0;
  for (;;) {
    const std::string& token = NextItem(file);
    if (token == "EOF") break;
    // Tokens past the limit are still read, to count them for the log; their names do not reach
    // the CG list.
    if (static_cast<int>(out->thumbnails.size()) >= kCgModeMaxThumbnails) {
      ++droppedThumbnails;
      continue;
    }
    droppedCgs += AddThumbnail(file, token, *out);
  }
  if (droppedThumbnails > 0) {
    Log(kLogFailure, std::string(kCgModeFile) + ": " + std::to_string(droppedThumbnails) +
                         " thumbnail(s) past the " + std::to_string(kCgModeMaxThumbnails) +
                         " the gallery shows were left out");
  }
  if (droppedCgs > 0) {
    Log(kLogFailure, std::string(kCgModeFile) + ": " + std::to_string(droppedCgs) +
                         " CG(s) past the " + std::to_string(kCgModeMaxCgs) +
                         " the gallery record holds were left out");
  }
  char msg[256];
  std::snprintf(msg, sizeof msg, text::J("CGモード 全CG数 %d枚/サムネイル枚数 %d枚").c_str(),
                static_cast<int>(out->cgs.size()), static_cast<int>(out->thumbnails.size()));
  Log(kLogNotice, msg);
  return true;
}

bool LoadOmoideModeList(OmoideModeList* out, PackArchive& archive) {
  *out = OmoideModeList{};
  out->total = 0;
  CSCRIPT file;
  if (!file.Load(kOmoideModeFile, archive)) {
    Log(kLogFailure, text::J("コンフィグファイル CONFIG\\OMOIDEMODE.TXT の読み込みに失敗しました"));
    return false;
  }
  for (;;) {
    const std::string& token = NextItem(file);
    if (token == "EOF") break;
    ApplyOmoideToken(file, token, *out);
  }
  const std::string where = kOmoideModeFile;
  // The total is cut first because the fewest cells a page follow from it: 60 memories would ask
  // for 20 a page, more than the 10 there is room for.
  if (out->total > kOmoideModeMaxMemories) {
    Log(kLogFailure, where + ": " + std::to_string(out->total) + " memories, the gallery holds " +
                         std::to_string(kOmoideModeMaxMemories) + "; cut to " +
                         std::to_string(kOmoideModeMaxMemories));
    out->total = kOmoideModeMaxMemories;
  }
  // Page buttons past the third would cover the close button, and cells past
  // the tenth the page buttons.
  const int32_t fewest = (out->total + kGalleryMaxPages - 1) / kGalleryMaxPages;
  // With 20 memories fewest is 22 / 3 = 7, so 5 a page becomes 7 and 12 becomes 10. The raise
  // comes last yet cannot pass 10, as the total is at most 20. With no memories fewest is 0, and
  // the number read stays unless it is above 10.
  int32_t perPage = out->perPage;
  if (perPage > kGalleryMaxPerPage) perPage = kGalleryMaxPerPage;
  if (perPage < fewest) perPage = fewest;
  if (perPage != out->perPage) {
    Log(kLogFailure, where + ": " + std::to_string(out->perPage) + " thumbnails a page for " +
                         std::to_string(out->total) + " memories does not fit the screen; " +
                         std::to_string(perPage) + " a page");
    out->perPage = perPage;
  }
  char msg[256];
  std::snprintf(
      msg, sizeof msg,
      text::J("思いでモード 全サムネイル枚数 %d枚/1ページの表示サムネイル数 %d枚").c_str(),
      static_cast<int>(out->total), static_cast<int>(out->perPage));
  Log(kLogNotice, msg);
  return true;
}

int CgModeIndex(const std::vector<std::string>& names, std::string_view name) {
  for (size_t k = 0; k < names.size(); ++k) {
    if (SameIgnoringCase(names[k], name)) return static_cast<int>(k);
  }
  return -1;
}

int CgModeFind(const std::vector<std::string>& names, std::string_view name) {
  // Tested before the list, so an entry called black is not returned here even if the file has
  // one; CgModeIndex would return it.
  if (SameIgnoringCase(name, "black")) return -1;
  return CgModeIndex(names, name);
}
