#include "resources/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/text/Encoding.h"
#include "resources/SafeFile.h"
#include "resources/SjisCut.h"

namespace {

// The lines' buffer held 1024 bytes including the terminator.
constexpr size_t kMaxLineBytes = 1023;

std::atomic<bool> logEcho{false};

// Loggers are meant to be the main thread only; the lock is cheap insurance
// for a stray call from a sound thread.
std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

struct LogQueue {
  std::deque<std::string> lines;
  size_t bytes = 0;  // counted as LineCost
  size_t dropped = 0;
};

// A line's share of the budget: its text, its string and the queue's slot.
size_t LineCost(const std::string& line) { return line.size() + 64; }

LogQueue& Queue() {
  // The lock is built first so that it outlives the queue at exit.
  LogMutex();
  static LogQueue queue;
  return queue;
}

void Push(std::string_view text) {
  LogQueue& q = Queue();
  q.lines.emplace_back(text);
  q.bytes += LineCost(q.lines.back());
  while (q.bytes > kLogBudgetBytes && q.lines.size() > 1) {
    q.bytes -= LineCost(q.lines.front());
    q.lines.pop_front();
    ++q.dropped;
  }
}

}  // namespace

const std::deque<std::string>& LogLines() { return Queue().lines; }

size_t LogDroppedLines() {
  std::lock_guard<std::mutex> lock(LogMutex());
  return Queue().dropped;
}

void ClearLog() {
  std::lock_guard<std::mutex> lock(LogMutex());
  LogQueue& q = Queue();
  q.lines.clear();
  q.bytes = 0;
  q.dropped = 0;
}

namespace {
std::vector<std::string>* failureCapture = nullptr;  // guarded by LogMutex()
}  // namespace

void CaptureLogFailures(std::vector<std::string>* lines) {
  std::lock_guard<std::mutex> lock(LogMutex());
  failureCapture = lines;
}

void LogAt(int level, std::string_view message, std::string_view source, int line) {
  // Assembled in place, one byte past the limit to see whether it was
  // reached: a script that logs every frame then costs only the kept lines.
  char buffer[kMaxLineBytes + 2];
  size_t size = 0;
  const auto put = [&](std::string_view part) {
    const size_t room = kMaxLineBytes + 1 - size;
    const size_t n = part.size() < room ? part.size() : room;
    std::memcpy(buffer + size, part.data(), n);
    size += n;
  };
  char number[16];
  const int digits = std::snprintf(number, sizeof number, "%d", line);
  put("[");
  put(source);
  put(" : ");
  put(std::string_view(number, static_cast<size_t>(digits)));
  put("] ");
  put(message);
  std::string_view text(buffer, size);
  if (size > kMaxLineBytes) {
    size = SjisCutLength(text, kMaxLineBytes);
    if (size == 0 || buffer[size - 1] != '\n') buffer[size++] = '\n';
  } else if (text.find('\n') == std::string_view::npos) {
    buffer[size++] = '\n';
  }
  text = std::string_view(buffer, size);
  if (logEcho.load(std::memory_order_relaxed)) {
    const std::string utf8 = text::SjisToUtf8(std::string(text));
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  }
  std::lock_guard<std::mutex> lock(LogMutex());
  if (failureCapture != nullptr && level >= kLogFailure) failureCapture->emplace_back(text);
  Push(text);
}

void Log(int level, std::string_view message) { LogAt(level, message, "", 0); }

void SetLogEcho(bool on) { logEcho.store(on, std::memory_order_relaxed); }

bool WriteLogFile(const std::string& fileName) {
  const std::string path = os::GameDir() + "/" + fileName;
  std::lock_guard<std::mutex> lock(LogMutex());
  LogQueue& q = Queue();
  // Written like a text-mode stream on Windows: every LF goes out as CR LF.
  std::string out;
  out.reserve(q.bytes + q.bytes / 8 + 128);
  const auto writeText = [&out](std::string_view s) {
    for (char c : s) {
      if (c == '\n') out += '\r';
      out += c;
    }
  };
  if (q.dropped > 0) {
    char note[160];
    std::snprintf(
        note, sizeof note,
        "[WriteLogFile : 0] %zu older lines were dropped to keep the log within %zu KiB\n",
        q.dropped, kLogBudgetBytes / 1024);
    writeText(note);
  }
  for (const std::string& line : q.lines) writeText(line);
  writeText("\n");
  if (!AppendToRegularFile(path, out.data(), out.size())) return false;
  q.lines.clear();
  q.bytes = 0;
  q.dropped = 0;
  return true;
}

std::string ExitLogFileName(const os::LocalTime& date) {
  char name[64];
  std::snprintf(name, sizeof name, "zonar_20%02d%02d%02d.log", date.year - 2000, date.month,
                date.day);
  return name;
}

void ShowError(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string message(buffer);
  if (needed >= static_cast<int>(sizeof buffer)) {
    // Cut on a character boundary rather than inside a double-byte character.
    message.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(message.data(), message.size(), format, again);
    message.pop_back();
    SjisCutTo(&message, sizeof buffer - 1);
  }
  va_end(again);
  os::ShowMessageBox(message, "", os::MessageIcon::Error);
}
