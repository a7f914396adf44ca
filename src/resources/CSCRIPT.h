// A text file turned into tokens once, then read token by token with a read
// position and label search. Reads scripts, the CONFIG texts, the gallery
// lists and the stage files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "resources/PackArchive.h"

class CSCRIPT {
 public:
  // Longest token kept; longer ones are cut (and logged).
  static constexpr size_t kMaxTokenBytes = 4095;

  // Replaces the script with the archive file `path`. False (and a reader
  // that yields only "EOF") when path is empty or the file is missing,
  // empty or unreadable.
  bool Load(const std::string& path, PackArchive& archive = systemArchive);
  // The same from bytes in memory; `name` is used in log lines.
  bool LoadFromText(const std::string& name, const std::string& bytes);

  // The next token; "EOF" past the end. Line markers are consumed here and
  // update GetLine(), so each line end reads as "\n" twice. The reference
  // stays valid until the next load.
  const std::string& GetToken();

  // Moves behind the token "<label without its first char>:", nearest one
  // after the read position first, else nearest before. 0 jumped, 1 jumped
  // out of a clickable region (only with checkClickable), -1 not found
  // (position unchanged).
  int JumpLabel(const std::string& label, bool checkClickable);

  const std::string& GetName() const { return name; }
  int GetLine() const { return line; }
  int GetPos() const { return pos; }
  // Restores a read position; never beyond Count(), never below 0.
  void SetPos(int n);

  int Count() const { return count; }
  // Token i of the stream (line markers included); "" out of range.
  const std::string& TokenAt(int i) const;

 private:
  void Reset(const std::string& path);
  void Tokenize(const char* text, size_t size);
  const std::string& NextRaw();

  std::string name;
  std::vector<std::string> tokens;  // count + 1, the last one empty
  int count = -1;
  int pos = 0;
  int line = 1;
  // Pending line markers while GetToken works through nested "@LINE"s:
  // false = waiting for the number, true = waiting for the token to return.
  // Sized at load, so reading never allocates.
  std::vector<uint8_t> markerStack;
};

// Reads tokens, at most Count() of them, until `word` (true) or "EOF"
// (false); empty tokens and all others are passed over. True when the
// tokens run out first.
bool SkipToToken(CSCRIPT& script, const std::string& word);

// "[name : line] message" with the script's name and current line.
void LogScript(const CSCRIPT& script, int level, std::string_view message);
