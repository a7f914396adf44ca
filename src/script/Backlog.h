// The last 50 messages of script play, oldest first, each with the game
// state as it was when the message started, so that the player can page
// back through them and jump back to one. Fixed storage: nothing here
// allocates or fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "saved/SaveRecord.h"

struct BacklogEntry {
  static constexpr int kNameBytes = 16;
  static constexpr int kLineBytes = 62;
  static constexpr int kLines = 3;

  SaveRecord snapshot;
  char name[kNameBytes];
  char lines[kLines][kLineBytes];
  uint8_t nameShown;
};

class Backlog {
 public:
  static constexpr int kEntries = 50;
  // A line longer than this is kept as the over-length mark.
  static constexpr int kMaxLineBytes = 60;

  Backlog() { BackLog_Clear(true); }

  // The message command has refreshed the current record: it becomes the
  // snapshot of the newest entry; a full backlog drops its oldest first.
  void BackLog_Push(const SaveRecord& current);
  // line -1: the speaker's name (cut to 15 bytes on a character boundary)
  // and whether the plate shows; 0..2: a line of the newest message. Other
  // line numbers are ignored.
  void BackLog_AddText(int line, std::string_view text, bool nameShown);
  // After the lines: the message counts.
  void Finish();
  // Count 0 and every line emptied; `all` (at start-up) also clears the
  // names and flags.
  void BackLog_Clear(bool all = false);

  // The newest recorded message is entry backlogCount - 1.
  int32_t backlogCount = 0;
  BacklogEntry entries[kEntries] = {};

 private:
  void ShiftTexts();
};
