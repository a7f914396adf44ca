// Operating-system services: clock, sleep, debugger output, message boxes,
// local time, directories, and the resolver of the game's backslash paths.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// ---- clock ----
// Milliseconds since an arbitrary start. In fixed-step mode the clock stands
// still within a frame and moves exactly `msPerFrame` at each AdvanceFrame().
uint32_t TimeMs();
void UseFixedFrameClock(uint32_t msPerFrame);  // 0 returns to the real clock
bool FixedFrameClock();
void AdvanceFrame();  // called once per frame by the main loop
void SleepMs(int ms);

// ---- debugger output ----
// Low-level notes that never reach the in-memory log. Shown on stderr (as
// UTF-8) only when enabled; kept in a small ring either way for tests.
void DebugOutput(const std::string& textSjis);
void SetDebugOutputToStderr(bool on);
std::string LastDebugOutput();

// ---- message boxes ----
enum class MessageIcon { None, Error, Warning, Information, Question };
// With headless on, boxes are printed to stderr and never block.
void SetHeadless(bool on);
bool Headless();
// Text and caption are Shift-JIS; they are shown as UTF-8.
void ShowMessageBox(const std::string& textSjis, const std::string& captionSjis, MessageIcon icon);

// ---- local time ----
struct LocalTime {
  int year;   // e.g. 2026
  int month;  // 1..12
  int day;    // 1..31
  int hour, minute, second;
  int weekday;  // 0 = Sunday
};
LocalTime GetLocalTime();
// The local calendar time of `seconds` since 1970 (UTC).
LocalTime LocalTimeOf(int64_t seconds);

// ---- file status ----
struct FileStatus {
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;  // since 1970 (UTC)
};
// The status of what `path` (a file-system path) names; false when it
// cannot be read.
bool GetFileStatus(const std::string& path, FileStatus* out);
// Makes the folder `path` (one level, 0755); true when a folder of that name
// exists afterwards.
bool MakeFolder(const std::string& path);

// ---- directories ----
std::string ProgramDir();                 // folder of the running executable, no trailing slash
void SetGameDir(const std::string& dir);  // made absolute; default: current directory
std::string GameDir();                    // absolute, no trailing slash (except "/")

// ---- paths ----
// Resolve a game path written with backslashes (or slashes), relative to the
// game directory, matching each component ASCII-case-insensitively against
// what exists. Components that do not exist keep the given spelling, so the
// result also names files about to be created. Absolute paths are resolved
// from the root the same way, so what exists as spelt comes out unchanged.
std::string ResolveGamePath(const std::string& path);
// The same, but relative to `base` instead of the game directory.
std::string ResolvePathIn(const std::string& base, const std::string& path);
// True when `path` is relative and has no ".." component: safe to open
// inside the game directory when it comes from a file a player can change.
bool IsSafeRelativePath(const std::string& path);

}  // namespace os
