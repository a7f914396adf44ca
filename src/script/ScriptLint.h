// The script linter's checks of one story script, read without playing it:
// the words and arguments by the dispatcher's own command table, blocks and
// their braces, variable indexes, message lines, labels, and whether the
// scripts, pictures, sounds, voices, movies and stages it names exist (in the
// open archives and the game folder).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "resources/CSCRIPT.h"
#include "resources/LintReport.h"

struct ScriptLintUses {
  struct Place {
    std::string name;  // as written
    std::string file;
    int line = 0;
  };
  std::set<std::string> commands;  // table words the scripts use
  std::vector<Place> stages;       // stage names "@CALL_ZONAR" gives
};

// Reads the loaded script to its end and adds what it finds to `report`.
void LintScript(CSCRIPT& script, LintReport& report, ScriptLintUses& uses);

// "" when the script path ("SCP\x.scp") is in the system archive, else why not.
std::string ScriptFileProblem(const std::string& path);
