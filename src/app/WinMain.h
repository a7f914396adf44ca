// The process start: archives, settings, the single-instance guard, the
// application's start-up and the message loop. Returns the exit code.
#pragma once

#include <string>

#include "app/RunOptions.h"

int WinMain(const std::string& commandLineText, const RunOptions& run);
