// Any bytes as an input script, played into scripted devices and a
// headless window.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/InputScript.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/window/Window.h"

// Parses the input into events and stops there if it is refused, which must come with a positive
// line number and a message. Accepted events move into a player that is applied to a fresh input
// state and a shared window.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<input::ScriptEvent> events;
  int line = 0;
  std::string error;
  const bool ok = input::ParseInputScript(
      std::string_view(reinterpret_cast<const char*>(data), size), &events, &line, &error);
  if (!ok && (line <= 0 || error.empty())) __builtin_trap();
  if (!ok) return 0;
  // Made at the first accepted script and kept for later ones, so window state can carry over
  // between inputs.
  static const auto win = [] {
    auto w = window::CreateWindow(true);
    w->Create("fuzz", 0, 0);
    return w;
  }();
  input::ScriptedInput state;
  input::ScriptPlayer player(std::move(events));
  if (player.PadCount() < 0 || player.PadCount() > input::kMaxPads) __builtin_trap();
  player.Apply(0, &state, win.get());
  // Goes from time zero straight to the largest 32-bit time, with no step between.
  player.Apply(INT32_MAX, &state, win.get());
  return 0;
}
