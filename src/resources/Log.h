// The in-memory log: one queue of Shift-JIS lines for the whole run, written
// to a file only at exit on request.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/Os.h"

// The queue of logged lines, each ending in a line feed. A function-local
// static, so it exists before any other static object logs. It keeps the
// newest lines within kLogBudgetBytes (each line counted with its
// bookkeeping): a script that logs in a loop cannot grow it without bound.
// The oldest lines go first; the exit log notes how many went.
const std::deque<std::string>& LogLines();
constexpr size_t kLogBudgetBytes = size_t{1} << 20;
// Lines dropped for the budget since the last ClearLog or WriteLogFile.
size_t LogDroppedLines();
// Empties the queue and forgets the dropped count.
void ClearLog();

// The level every logger passes: accepted and not stored.
enum LogLevel : int {
  kLogProgress = 0,  // what happened, for following a run
  kLogNotice = 1,    // start-up notes and things worth a look
  kLogFailure = 2,   // something failed; the program goes on
};

// Pushes "[source : line] message" plus a line feed (unless the text already
// holds one). `level` (0 progress, 1 notice, 2 failure) is accepted and
// ignored. A line longer than 1023 bytes is cut there, on a character
// boundary, and still ends with a line feed. Costs one allocation, the
// queued line's own (and now and then a block of the queue).
void LogAt(int level, std::string_view message, std::string_view source, int line);
// LogAt with an empty source and line 0.
void Log(int level, std::string_view message);

// While `lines` is set, every failure line (level 2) is also appended to it
// as queued; nullptr stops. The linter tells failures from notes by it.
void CaptureLogFailures(std::vector<std::string>* lines);

// Also print every logged line to stderr as UTF-8 (--log-stderr).
void SetLogEcho(bool on);

// Appends all queued lines to GameDir()/fileName, removing each as it is
// written, then one more line end. Line feeds become CR LF in the file. When
// lines were dropped for the budget, a note of how many comes first. A link,
// FIFO or folder of that name is never written through. False (and nothing
// written, lines kept) when the file cannot be opened.
bool WriteLogFile(const std::string& fileName);

// "zonar_20%02d%02d%02d.log" from the local date.
std::string ExitLogFileName(const os::LocalTime& date);

// printf-style message (at most 1023 bytes, Shift-JIS) in an error box with
// an empty caption.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
