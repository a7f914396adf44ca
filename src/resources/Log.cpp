#include "resources/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/text/Encoding.h"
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

}  // namespace

std::deque<std::string>& LogLines() {
  // The lock is built first so that it outlives the queue at exit.
  LogMutex();
  static std::deque<std::string> lines;
  return lines;
}

void LogAt(int /*level*/, std::string_view message, std::string_view source, int line) {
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
  LogLines().emplace_back(text);
}

void Log(int level, std::string_view message) { LogAt(level, message, "", 0); }

void SetLogEcho(bool on) { logEcho.store(on, std::memory_order_relaxed); }

bool WriteLogFile(const std::string& fileName) {
  const std::string path = os::GameDir() + "/" + fileName;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return false;
  std::lock_guard<std::mutex> lock(LogMutex());
  std::deque<std::string>& lines = LogLines();
  // Written like a text-mode stream on Windows: every LF goes out as CR LF.
  auto writeText = [file](const std::string& s) {
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\n') continue;
      std::fwrite(s.data() + start, 1, i - start, file);
      std::fwrite("\r\n", 1, 2, file);
      start = i + 1;
    }
    std::fwrite(s.data() + start, 1, s.size() - start, file);
  };
  while (!lines.empty()) {
    writeText(lines.front());
    lines.pop_front();
  }
  writeText("\n");
  std::fclose(file);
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
