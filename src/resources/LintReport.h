// What the script linter found: problems (the engine would log them or
// meet them while playing) and notes (worth a look, not wrong). Texts are
// Shift-JIS like the files they quote; the printer turns them to UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "resources/Log.h"
#include "resources/PackArchive.h"

struct LintFinding {
  std::string file;  // the game-relative name, as the archive spells it
  int line = 0;
  std::string message;
  bool note = false;
};

class LintReport {
 public:
  void Problem(const std::string& file, int line, const std::string& message);
  void Note(const std::string& file, int line, const std::string& message);
  // Log lines "[source : line] message" as problems of `file`.
  void AddLoggedProblems(const std::vector<std::string>& lines, const std::string& file);

  const std::vector<LintFinding>& Findings() const { return findings; }
  int Problems() const { return problems; }
  int Notes() const { return notes; }

 private:
  std::vector<LintFinding> findings;
  int problems = 0;
  int notes = 0;
};

// Collects the failure lines logged while it lives (the readers' own
// complaints about a file).
class LoggedFailures {
 public:
  LoggedFailures() { CaptureLogFailures(&lines); }
  ~LoggedFailures() { CaptureLogFailures(nullptr); }
  LoggedFailures(const LoggedFailures&) = delete;
  LoggedFailures& operator=(const LoggedFailures&) = delete;
  const std::vector<std::string>& Lines() const { return lines; }

 private:
  std::vector<std::string> lines;
};

// "" when `name` is an entry of `archive`, else why not ("not in bg.pkd").
std::string ArchiveEntryProblem(const PackArchive& archive, const std::string& name);
// "" when the game path (backslashes, inside the game folder) is a regular
// file, else why not ("not found", "not a regular file", ...). Never blocks
// on a FIFO and never reads the file.
std::string LooseFileProblem(const std::string& gamePath);
