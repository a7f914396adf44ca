#include "platform/window/X11Pending.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace window {

bool X11Pending::Open(SDL_Window* window) {
  Close();
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
    return false;
  }
  // SDL has Xlib loaded already; only a library in the process is taken.
  library_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library_ == nullptr) return false;
  void* entry = dlsym(library_, "XEventsQueued");
  if (entry == nullptr) {
    Close();
    return false;
  }
  eventsQueued_ = entry;
  display_ = info.info.x11.display;
  return true;
#else
  (void)window;
  return false;
#endif
}

void X11Pending::Close() {
  if (library_ != nullptr) dlclose(library_);
  library_ = nullptr;
  display_ = nullptr;
  eventsQueued_ = nullptr;
}

bool X11Pending::EventsWaiting() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // As SDL's own look: what is buffered to the server goes first, so that
  // the events it causes can be on their way.
  if (display_ == nullptr) return false;
  const auto eventsQueued = reinterpret_cast<int (*)(Display*, int)>(eventsQueued_);
  return eventsQueued(static_cast<Display*>(display_), QueuedAfterFlush) > 0;
#else
  return false;
#endif
}

}  // namespace window
