// The demo's text sources are UTF-8 with LF line ends; the game reads code
// page 932 with CR LF, as its files were written on Windows.
#pragma once

#include <string>

// True for the files converted on their way into the game: scripts and
// settings (".scp", ".txt", ".conf", any case).
bool IsGameTextFile(const std::string& fileName);

// UTF-8 -> code page 932, every line end (LF or CR LF) written as CR LF; a
// leading byte-order mark is dropped. False with "label:line: reason" in
// *error on bad UTF-8 or a character that code page 932 cannot hold.
bool ConvertGameText(const std::string& utf8, const std::string& label, std::string* sjis,
                     std::string* error);
