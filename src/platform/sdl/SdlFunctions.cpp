// The SDL functions the program calls, each passing its call on to the
// loaded library (see SdlFunctions.h for the table).
#include "platform/sdl/SdlFunctions.h"

#define ZONAR_SDL_FORWARD(how, ret, name, params, args, fail) \
  extern "C" ret name params {                                \
    const sdl::Api* api = sdl::how();                         \
    return api != nullptr ? api->name args : fail;            \
  }
ZONAR_SDL_FUNCTIONS(ZONAR_SDL_FORWARD)
#undef ZONAR_SDL_FORWARD
