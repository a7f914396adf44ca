// Debugger output: low-level notes outside the game's own log.
#include <array>
#include <cstdio>
#include <mutex>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"

namespace os {
namespace {

constexpr size_t kRingSize = 16;

std::mutex g_mutex;
std::array<std::string, kRingSize> g_ring;
size_t g_count = 0;  // notes written so far; the newest is at (g_count - 1) % size
bool g_toStderr = false;

}  // namespace

void DebugOutput(const std::string& textSjis) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_ring[g_count % kRingSize] = textSjis;
  ++g_count;
  if (g_toStderr) {
    const std::string utf8 = text::SjisToUtf8(textSjis);
    const bool newline = !utf8.empty() && utf8.back() == '\n';
    std::fprintf(stderr, "%s%s", utf8.c_str(), newline ? "" : "\n");
  }
}

void SetDebugOutputToStderr(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_toStderr = on;
}

std::string LastDebugOutput() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_count == 0) return std::string();
  return g_ring[(g_count - 1) % kRingSize];
}

}  // namespace os
