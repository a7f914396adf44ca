// SDL2 is loaded when it is first needed, not linked: a headless run and
// most tests never touch it, and linking it loads some fifty libraries
// (sound servers, X11, Wayland, D-Bus...) before main. The SDL_* functions
// the platform calls are defined in SdlFunctions.cpp and forward to the
// loaded library, so their callers are written as against SDL itself.
#pragma once

#include <string>

namespace sdl {

// The library's soname: the one the headers we build with describe.
inline constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// Starts loading the library on a thread of its own, so that the load
// overlaps whatever comes before the first SDL call. Does nothing once a
// load has started or ended. The thread is joined by the first SDL call
// after it (before SDL can start anything of its own) or at exit.
void StartLoading();

// True once the library and every function we call are loaded; loads it on
// the first call (waiting for a load begun by StartLoading). Thread-safe.
bool Loaded();

// Why the library could not be loaded; empty when it was, or when no load
// has been tried yet.
std::string LoadFailure();

}  // namespace sdl
