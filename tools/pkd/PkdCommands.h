// The three commands of the archive tool. Each returns the process exit
// code: 0 done, 1 failed (the reason is on stderr).
#pragma once

#include <string>

int PackCommand(const std::string& archivePath, const std::string& folder);
int UnpackCommand(const std::string& archivePath, const std::string& folder);
int ListCommand(const std::string& archivePath);
