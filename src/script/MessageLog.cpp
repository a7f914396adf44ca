/*
 * Keeps messages oldest first, with entry `count` as the one being written until Finish takes it
 * in. When all 50 are used, Push shifts them down and sets `count` to 49, so the AddText call for
 * the name that follows does not shift again.
 */
#include "script/MessageLog.h"

#include <utility>

namespace {

void ShiftDown(MessageLog::Entry* entries, int n) {
  for (int i = 1; i < n; ++i) entries[i - 1] = std::move(entries[i]);
  entries[n - 1] = MessageLog::Entry{};
}

}  // namespace

void MessageLog::Push(const std::string& scriptName, int32_t position) {
  if (count >= kEntries) {
    ShiftDown(entries, kEntries);
    count = kEntries - 1;
  }
  entries[count].scriptName = scriptName;
  entries[count].position = position;
}

void MessageLog::AddText(int line, const std::string& text, bool plateShown) {
  if (line == -1) {
    if (count > kEntries - 1) {
      ShiftDown(entries, kEntries);
      count = kEntries - 1;
    }
    Entry& e = entries[count];
    e.name = text;
    e.nameShown = plateShown;
    // A message may fill fewer than three lines, so leftovers are emptied first.
    for (std::string& l : e.lines) l.clear();
    return;
  }
  if (line < 0 || line > 2 || count >= kEntries) return;
  entries[count].lines[line] = text;
}

void MessageLog::Finish() {
  if (count < kEntries) ++count;
}

void MessageLog::Clear() {
  count = 0;
  for (Entry& e : entries) {
    for (std::string& l : e.lines) l.clear();
  }
}
