// The messages of script play as the backlog keeps them: the last 50, each
// with its speaker, its lines and where in the script it started.
#pragma once

#include <cstdint>
#include <string>

struct MessageLog {
  static constexpr int kEntries = 50;
  struct Entry {
    std::string name;
    bool nameShown = false;
    std::string lines[3];
    std::string scriptName;  // where the message started
    int32_t position = 0;
  };

  // The newest message starts: its place in the script goes into entry
  // `count`, dropping the oldest when all 50 are used.
  void Push(const std::string& scriptName, int32_t position);
  // line -1: the speaker's name (and whether the plate shows); 0..2: a line
  // of the newest message.
  void AddText(int line, const std::string& text, bool plateShown);
  // After the lines: the message counts.
  void Finish();
  void Clear();

  Entry entries[kEntries];
  int32_t count = 0;
};
