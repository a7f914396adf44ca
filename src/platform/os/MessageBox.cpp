// Message boxes for the player. The text always goes to stderr too (a log
// of the run keeps it); then SDL's simple box, or our own window where SDL's
// cannot come up. Without a display (or headless) stderr is all.
#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/os/MessageWindow.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"

namespace os {
namespace {

std::atomic<bool> g_headless{false};

Uint32 BoxFlags(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::None:
    case MessageIcon::Information:
    case MessageIcon::Question: break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

void PrintBox(const std::string& caption, const std::string& body) {
  if (caption.empty()) {
    std::fprintf(stderr, "[message] %s\n", body.c_str());
  } else {
    std::fprintf(stderr, "[message] %s: %s\n", caption.c_str(), body.c_str());
  }
  std::fflush(stderr);
}

}  // namespace

void SetHeadless(bool on) { g_headless.store(on); }

bool Headless() { return g_headless.load(); }

void ShowMessageBox(const std::string& textSjis, const std::string& captionSjis, MessageIcon icon) {
  const std::string body = text::SjisToUtf8(textSjis);
  const std::string caption = text::SjisToUtf8(captionSjis);
  PrintBox(caption, body);
  if (Headless()) return;
  if (SDL_ShowSimpleMessageBox(BoxFlags(icon), caption.c_str(), body.c_str(), nullptr) == 0) {
    return;
  }
  ShowMessageWindow(caption, textSjis);
}

}  // namespace os
