// Message boxes for the player. SDL's simple box needs no window and no
// initialised video; without a display (or headless) the text goes to stderr.
#include <SDL.h>

#include <atomic>
#include <cstdio>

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
  if (Headless()) {
    PrintBox(caption, body);
    return;
  }
  if (SDL_ShowSimpleMessageBox(BoxFlags(icon), caption.c_str(), body.c_str(), nullptr) != 0) {
    PrintBox(caption, body);
  }
}

}  // namespace os
