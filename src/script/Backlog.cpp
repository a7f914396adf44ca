/*
 * Keeps the last kEntries messages, each a snapshot with a name and lines. An entry is built at
 * index backlogCount: BackLog_Push stores the snapshot, BackLog_AddText stores the name when line
 * is -1 and then the lines, and Finish counts the entry. Once the list is full, the push must come
 * before the name: it shifts the snapshots, while the name's call shifts the texts and lowers the
 * count.
 */
#include "script/Backlog.h"

#include <cstring>

#include "platform/text/Encoding.h"
#include "resources/SjisCut.h"

namespace {

void StoreText(char* field, size_t fieldBytes, std::string_view text) {
  std::memset(field, 0, fieldBytes);
  // One byte stays free for the terminating zero that the memset left.
  const size_t n = SjisCutLength(text, fieldBytes - 1);
  if (n > 0) std::memcpy(field, text.data(), n);
}

}  // namespace

void Backlog::BackLog_Push(const SaveRecord& current) {
  if (backlogCount >= kEntries) {
    for (int i = 1; i < kEntries; ++i) entries[i - 1].snapshot = entries[i].snapshot;
    entries[kEntries - 1].snapshot = current;
    return;
  }
  entries[backlogCount].snapshot = current;
}

void Backlog::ShiftTexts() {
  for (int i = 1; i < kEntries; ++i) {
    BacklogEntry& to = entries[i - 1];
    const BacklogEntry& from = entries[i];
    std::memcpy(to.name, from.name, sizeof to.name);
    std::memcpy(to.lines, from.lines, sizeof to.lines);
    to.nameShown = from.nameShown;
  }
  std::memset(entries[kEntries - 1].lines, 0, sizeof entries[kEntries - 1].lines);
}

void Backlog::BackLog_AddText(int line, std::string_view text, bool nameShown) {
  if (line == -1) {
    if (backlogCount > kEntries - 1) {
      ShiftTexts();
      backlogCount = kEntries - 1;
    }
    BacklogEntry& e = entries[backlogCount];
    e.nameShown = nameShown ? 1 : 0;
    StoreText(e.name, sizeof e.name, text);
    return;
  }
  // On a full list, lines are dropped until a name has made room.
  if (line < 0 || line >= BacklogEntry::kLines || backlogCount >= kEntries) return;
  char* field = entries[backlogCount].lines[line];
  if (text.size() > kMaxLineBytes) {
    StoreText(field, BacklogEntry::kLineBytes, text::J("◆文字数制限オーバー◆"));
  } else {
    StoreText(field, BacklogEntry::kLineBytes, text);
  }
}

void Backlog::Finish() {
  if (backlogCount < kEntries) ++backlogCount;
}

void Backlog::BackLog_Clear(bool all) {
  backlogCount = 0;
  for (BacklogEntry& e : entries) {
    for (char* l : e.lines) l[0] = '\0';
    if (all) {
      std::memset(e.name, 0, sizeof e.name);
      e.nameShown = 0;
    }
  }
}
