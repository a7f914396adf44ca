// Takes our own options ("--name value") out of the command line; what is
// left is the text in which the game's own switches ("-window", "-full",
// "-low_movie") are found as substrings.
#pragma once

#include <string>
#include <vector>

#include "app/RunOptions.h"

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error, Lint };
  Action action = Action::Run;
  RunOptions options;
  std::string commandLine;  // the remaining arguments joined by blanks
  std::string error;        // for Action::Error
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
