/*
 * Turns the tokens of the sound mode's list file into a fixed array of title and file pairs. The
 * loader empties the list, then hands each token to the parser together with the first free slot.
 * The count alone decides which slots are in use, so it moves on only after a token has passed the
 * checks.
 */
#include "resources/SoundModeList.h"

#include <vector>

#include "platform/text/Encoding.h"
#include "resources/CSCRIPT.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"
#include "resources/SjisText.h"

namespace {

constexpr const char* kFileName = "CONFIG\\SOUNDMODE.TXT";

void Skip(const CSCRIPT& file, const std::string& token, const char* why) {
  LogScript(file, kLogFailure, "\"" + token + "\": " + why + "; skipped");
}

// One "<title>,<file>" token into *out; false (logged) when it is no entry.
bool Parse(const CSCRIPT& file, const std::string& token, SoundModeEntry* out) {
  // Split by characters, so a comma byte inside a two-byte title stays put.
  const std::vector<std::string> items = SjisSplitCommas(token);
  // The split gives at least one field, so "abc" arrives here as one item and is refused. "abc,"
  // gives two and is refused below for its empty second item.
  if (items.size() < 2) {
    Skip(file, token, "not <title>,<music file>");
    return false;
  }
  if (items[1].empty()) {
    Skip(file, token, "no music file name");
    return false;
  }
  // The name comes from a file a player can swap: it must stay inside the
  // game folder.
  if (!CheckLooseName(items[1])) {
    Skip(file, token, "music file name leaves the game folder");
    return false;
  }
  if (items.size() > 2) {
    LogScript(file, kLogNotice, "\"" + token + "\": items after the music file name ignored");
  }
  out->title = items[0];
  out->file = items[1];
  return true;
}

}  // namespace

bool LoadSoundModeList(SoundModeList* out, PackArchive& archive) {
  for (SoundModeEntry& e : out->entries) e = {};
  out->count = 0;
  CSCRIPT file;
  if (!file.Load(kFileName, archive)) {
    Log(kLogFailure, text::J("コンフィグファイル CONFIG\\SOUNDMODE.TXT の読み込みに失敗しました"));
    return false;
  }
  bool full = false;
  for (;;) {
    const std::string& token = file.GetToken();
    if (token == "EOF") break;
    if (token.empty() || token == "\n") continue;
    if (out->count == SoundModeList::kMaxEntries) {
      // The flag keeps this to one line however many tokens follow. Exactly twenty entries log
      // nothing, because the test runs only when a further token arrives.
      if (!full) {
        LogScript(file, kLogFailure,
                  "\"" + token + "\": the list holds " +
                      std::to_string(SoundModeList::kMaxEntries) +
                      " entries; this one and all after it are dropped");
      }
      full = true;
      continue;
    }
    // A refused token leaves the slot untouched, since the parser writes to it only after its last
    // check, and the next token reuses it.
    if (Parse(file, token, &out->entries[out->count])) ++out->count;
  }
  Log(kLogProgress,
      text::J("サウンドモード 全BGM数 ") + std::to_string(out->count) + text::J("曲"));
  return true;
}

std::string SoundModeMusicPath(const SoundModeEntry& entry) { return "SOUND\\BGM\\" + entry.file; }
