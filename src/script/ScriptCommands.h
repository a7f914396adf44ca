// The command groups of the dispatcher. Each runner returns kNotMine for a
// word that is not its own, else whether the dispatcher goes on in the same
// frame.
#pragma once

#include <string>

#include "script/ScriptCommandTable.h"

class ScriptPlay;

enum class CommandResult { kNotMine, kEndsFrame, kContinues };

CommandResult RunFlowCommand(ScriptPlay& adv, const std::string& word);
CommandResult RunSoundCommand(ScriptPlay& adv, const std::string& word);
CommandResult RunTextCommand(ScriptPlay& adv, const std::string& word);
CommandResult RunEffectCommand(ScriptPlay& adv, const std::string& word);
CommandResult RunLayerCommand(ScriptPlay& adv, const std::string& word);
CommandResult RunMovieCommand(ScriptPlay& adv, const std::string& word);
// The runner of the group; kNotMine for the dispatcher's own words.
CommandResult RunCommandGroup(ScriptPlay& adv, CommandGroup group, const std::string& word);
// "@CALL_ZONAR <stage>": the action game takes over with that stage; the
// frame always ends.
void CallCaptureGame(ScriptPlay& adv);

// The common argument error: "(name.SCP)line : error : 'word arg' : ..."
void LogArgumentError(ScriptPlay& adv, const std::string& word, const std::string& arg);
// Splits "a,b,c" at commas (an empty text gives one empty part).
void SplitCommas(const std::string& text, std::string* parts, int maxParts, int* count);
// Reads a number like atoi: blanks, an optional sign, then digits.
int AtoiLike(const std::string& text);
