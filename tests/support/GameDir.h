// Builds tiny game directories for tests: the four archives with the given
// entries. Text entries are given in UTF-8 with LF and stored as code page
// 932 with CR LF, as the game's files are.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/PackArchive.h"
#include "support/TempDir.h"

namespace testsupport {

inline std::string GameText(const std::string& utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return text::Utf8ToSjis(crlf);
}

inline bool WriteArchive(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<PackEntry> packed;
  for (const auto& [name, data] : entries) {
    PackEntry e;
    e.name = text::Utf8ToSjis(name);
    e.data.assign(data.begin(), data.end());
    packed.push_back(std::move(e));
  }
  std::string error;
  return WritePackArchive(path, packed, &error);
}

// A "padsetting.txt" that sets all three configurations without a complaint:
// decide, cancel and the third action on pad buttons 0, 1 and 2.
inline std::string MinimalPadSettings() {
  std::string text;
  const char* types[] = {"DEGITAL", "ANALOG", "HANDLE"};
  for (int n = 1; n <= 3; ++n) {
    text += ":PAD_NO\r\n" + std::to_string(n) + "\r\n:TYPE\r\n" + types[n - 1] + "\r\n";
    text += ":BUTTON_1\r\nBUTTON_1\r\n:BUTTON_2\r\nBUTTON_2\r\n:BUTTON_3\r\nBUTTON_3\r\n";
  }
  return text;
}

// A game directory that starts: settings with the given title, empty
// bg/chr/thumb archives and "padsetting.txt", plus any extra system entries.
// The single-instance guard allows one running copy per title; programs
// started through RunProcess keep their locks in a folder of the test's own,
// so only programs started at the same time by one test need two titles.
inline void WriteMinimalGame(const TempDir& dir, const std::string& titleUtf8,
                             std::vector<std::pair<std::string, std::string>> systemEntries = {}) {
  systemEntries.emplace_back("CONFIG\\APPDATA.TXT",
                             GameText("APP_TITLE " + titleUtf8 + "\nLOG_PREFIX test\n"));
  WriteArchive(dir / "system.pkd", systemEntries);
  for (const char* name : {"bg.pkd", "chr.pkd", "thumb.pkd"}) WriteArchive(dir / name, {});
  dir.Write("padsetting.txt", MinimalPadSettings());
}

}  // namespace testsupport
