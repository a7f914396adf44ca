/*
 * Reads the title menu's bindings token by token and stores each accepted one in the menu. A token
 * is split at its comma; the left part picks a slot in the menu, the right part is parsed into a
 * link, and a special scenario must also have its script in the archive. The slot is written only
 * after these checks, so a rejected token leaves an earlier binding as it was. Special numbers are
 * kept from zero and turned back to the written form, one higher, wherever a name or path is made.
 */
#include "resources/TitleMenu.h"

#include <cstdio>
#include <string_view>

#include "resources/CSCRIPT.h"
#include "resources/Log.h"

namespace {

constexpr const char* kFileName = "CONFIG\\TITLEMENU.TXT";

struct NamedTarget {
  const char* name;
  TitleTarget target;
};
// Read in both directions: parsing looks up the text, naming looks up the target. A target missing
// here can be neither bound nor named.
constexpr NamedTarget kNamedTargets[] = {{"CGMODE", TitleTarget::kCgMode},
                                         {"OMOIDEMODE", TitleTarget::kOmoideMode},
                                         {"MOVIEMODE", TitleTarget::kMovieMode},
                                         {"SOUNDMODE", TitleTarget::kSoundMode}};
constexpr std::string_view kSpecialPrefix = "SPECIAL";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Plain decimal without a leading zero, as an author writes a number: "01"
// and "+1" are no entry.
int PlainNumber(std::string_view s) {
  // The limit of two digits keeps the result at 99 or below. -1 lies outside both the entry and
  // the key range, so callers need only their range checks.
  if (!AllDigits(s) || s.size() > 2 || (s.size() > 1 && s[0] == '0')) return -1;
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// Where a token's entry part points: an entry's or a key's slot, and how
// the log names it.
struct Slot {
  TitleLink* link = nullptr;
  std::string name;
};

// "3" gives entries[2] and "F12" gives keys[11]. "F0", "F01" and "F13" give a slot with a null
// link, which the caller must test. The pointer leads into the menu itself, so writing through it
// binds the entry.
Slot FindSlot(TitleMenu& menu, std::string_view entry) {
  const int n = PlainNumber(entry);
  if (n >= TitleMenu::kFirstEntry && n <= TitleMenu::kLastEntry) {
    return {&menu.entries[n - TitleMenu::kFirstEntry], "entry " + std::string(entry)};
  }
  if (entry.size() > 1 && entry[0] == 'F') {
    const int key = PlainNumber(entry.substr(1));
    if (key >= 1 && key <= TitleMenu::kFunctionKeys) {
      return {&menu.keys[key - 1], "key " + std::string(entry)};
    }
  }
  return {};
}

bool ParseTarget(std::string_view text, TitleLink* out) {
  for (const NamedTarget& t : kNamedTargets) {
    if (text == t.name) {
      *out = {t.target, 0};
      return true;
    }
  }
  // The length must be exactly the prefix plus two digits, so "SPECIAL7" fails. Unlike in the
  // entry part, a leading zero is required below 10.
  if (text.size() != kSpecialPrefix.size() + 2 ||
      text.substr(0, kSpecialPrefix.size()) != kSpecialPrefix) {
    return false;
  }
  const std::string_view digits = text.substr(kSpecialPrefix.size());
  if (!AllDigits(digits)) return false;
  // "SPECIAL07" gives n = 7 and is stored as 6. "SPECIAL00" gives 0 and is refused.
  const int n = (digits[0] - '0') * 10 + (digits[1] - '0');
  if (n < 1) return false;
  *out = {TitleTarget::kSpecial, n - 1};
  return true;
}

void Reject(const CSCRIPT& file, const std::string& token, const std::string& why) {
  LogScript(file, kLogFailure, "\"" + token + "\": " + why + "; ignored");
}

// One "<entry>,<target>" token into the menu, or a log line saying why not.
void Apply(const CSCRIPT& file, const std::string& token, TitleMenu& menu, PackArchive& archive) {
  const size_t comma = token.find(',');
  // Exactly one comma is accepted; none, or a second one, rejects the token.
  if (comma == std::string::npos || token.find(',', comma + 1) != std::string::npos) {
    Reject(file, token, "not <entry>,<target>");
    return;
  }
  const std::string_view entry = std::string_view(token).substr(0, comma);
  const std::string_view targetText = std::string_view(token).substr(comma + 1);
  const Slot slot = FindSlot(menu, entry);
  if (slot.link == nullptr) {
    Reject(file, token,
           AllDigits(entry)
               ? "title entry " + std::string(entry) +
                     " cannot be bound, only entries 1 to 4 and keys F1 to F12"
               : "unknown entry \"" + std::string(entry) + "\", not 1 to 4 or F1 to F12");
    return;
  }
  TitleLink link;
  if (!ParseTarget(targetText, &link)) {
    Reject(file, token,
           "unknown target \"" + std::string(targetText) +
               "\", not SPECIAL01 to SPECIAL99, CGMODE, OMOIDEMODE, MOVIEMODE or SOUNDMODE");
    return;
  }
  // A scenario that is not there would fade into an empty story.
  if (link.target == TitleTarget::kSpecial &&
      archive.GetSize(SpecialScriptPath(link.specialNumber)) <= 0) {
    Reject(file, token, SpecialScriptPath(link.specialNumber) + " is not in the archive");
    return;
  }
  // Must come before the assignment, because the message names the old target. Repeating the same
  // target is logged as well.
  if (slot.link->target != TitleTarget::kNone) {
    LogScript(file, kLogNotice,
              "\"" + token + "\": " + slot.name + " was bound to " + TitleTargetName(*slot.link) +
                  " before; the later binding counts");
  }
  *slot.link = link;
  LogScript(file, kLogProgress, slot.name + " opens " + TitleTargetName(link));
}

}  // namespace

TitleLink TitleMenu::Entry(int entry) const {
  if (entry < kFirstEntry || entry > kLastEntry) return {};
  return entries[entry - kFirstEntry];
}

bool LoadTitleMenu(TitleMenu* out, PackArchive& archive) {
  *out = TitleMenu{};
  CSCRIPT file;
  if (!file.Load(kFileName, archive)) {
    Log(kLogProgress,
        std::string(kFileName) + " missing or empty: title entries 1 to 4 stay dimmed");
    return false;
  }
  for (;;) {
    const std::string& token = file.GetToken();
    if (token == "EOF") break;
    if (token.empty() || token == "\n") continue;
    Apply(file, token, *out, archive);
  }
  // True means that the file was read, even if each of its tokens was rejected.
  return true;
}

std::string TitleTargetName(const TitleLink& link) {
  if (link.target == TitleTarget::kSpecial) {
    char name[32];
    // Adds back the one that parsing took off: 0 becomes "SPECIAL01".
    std::snprintf(name, sizeof name, "SPECIAL%02d", link.specialNumber + 1);
    return name;
  }
  for (const NamedTarget& t : kNamedTargets) {
    if (t.target == link.target) return t.name;
  }
  // Reached for an unbound link, whose target is not in the table.
  return "";
}

std::string SpecialScriptPath(int32_t specialNumber) {
  char path[32];
  // The number is shifted as in the target's name, so the archive check looks for the script whose
  // number the author wrote.
  std::snprintf(path, sizeof path, "SCP\\special%02d.scp", specialNumber + 1);
  return path;
}
