// A cheap look at whether the X connection under an SDL window has events
// waiting: one read attempt on its socket, where SDL's pump makes several
// and polls its other devices besides.
#pragma once

#include <SDL.h>

namespace window {

class X11Pending {
 public:
  X11Pending() = default;
  X11Pending(const X11Pending&) = delete;
  X11Pending& operator=(const X11Pending&) = delete;
  ~X11Pending() { Close(); }

  // False when the window is not on X11 or Xlib's entry cannot be found:
  // then only the pump can tell.
  bool Open(SDL_Window* window);
  void Close();
  bool Usable() const { return display_ != nullptr; }

  // Events queued by Xlib, including those read while waiting for a reply,
  // or arrived on the socket since.
  bool EventsWaiting();

 private:
  void* display_ = nullptr;
  void* library_ = nullptr;
  void* eventsQueued_ = nullptr;  // Xlib's XEventsQueued
};

}  // namespace window
