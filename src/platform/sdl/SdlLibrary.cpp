#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/sdl/SdlFunctions.h"

namespace sdl {
namespace {

struct Library {
  std::once_flag once;
  bool loaded = false;  // written once, inside `once`
  std::string failure;
  Api api;
  // The load has ended and the thread that may have run it is joined.
  std::atomic<bool> settled{false};
  std::mutex loaderMutex;
  std::thread loader;

  void LoadOnce() {
    std::call_once(once, [this] { loaded = LoadApi(kLibraryName, &api, &failure); });
  }
};

// Never destroyed: objects destroyed at exit may still close what SDL
// opened for them.
Library& library = *new Library;

// A load still under way at exit is waited for.
struct JoinAtExit {
  ~JoinAtExit() {
    const std::lock_guard<std::mutex> lock(library.loaderMutex);
    if (library.loader.joinable()) library.loader.join();
  }
} joinAtExit;

}  // namespace

bool LoadApi(const char* soname, Api* api, std::string* why) {
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* text = dlerror();
    *why = std::string("SDL2 cannot be loaded (") + (text != nullptr ? text : soname) + ")";
    return false;
  }
#define ZONAR_SDL_LOOKUP(how, ret, name, params, args, fail)                    \
  {                                                                             \
    void* symbol = dlsym(handle, #name);                                        \
    if (symbol == nullptr) {                                                    \
      dlclose(handle);                                                          \
      *api = Api{};                                                             \
      *why = std::string("SDL2 cannot be used: " #name " is not in ") + soname; \
      return false;                                                             \
    }                                                                           \
    api->name = reinterpret_cast<decltype(api->name)>(symbol);                  \
  }
  ZONAR_SDL_FUNCTIONS(ZONAR_SDL_LOOKUP)
#undef ZONAR_SDL_LOOKUP
  why->clear();
  return true;
}

void StartLoading() {
  const std::lock_guard<std::mutex> lock(library.loaderMutex);
  if (library.settled.load() || library.loader.joinable()) return;
  library.loader = std::thread([] { library.LoadOnce(); });
}

bool Loaded() {
  if (!library.settled.load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> lock(library.loaderMutex);
    // Joined, not only waited for: SDL may fork as it starts, and a thread
    // still on its way out can hold a lock the child would need.
    if (library.loader.joinable()) library.loader.join();
    library.LoadOnce();
    library.settled.store(true, std::memory_order_release);
  }
  return library.loaded;
}

std::string LoadFailure() {
  return library.settled.load(std::memory_order_acquire) ? library.failure : std::string();
}

const Api* Load() { return Loaded() ? &library.api : nullptr; }

const Api* Quiet() {
  return library.settled.load(std::memory_order_acquire) && library.loaded ? &library.api : nullptr;
}

Uint32 NoMouse(int* x, int* y) {
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
  return 0;
}

const Uint8* NoKeyboard(int* numkeys) {
  static const Uint8 released[SDL_NUM_SCANCODES] = {};
  if (numkeys != nullptr) *numkeys = SDL_NUM_SCANCODES;
  return released;
}

}  // namespace sdl
