// Loading SDL's table: every function the program calls, from the library
// the headers describe, and what could not be loaded named in the failure.
#include <gtest/gtest.h>

#include "platform/sdl/SdlFunctions.h"
#include "platform/sdl/SdlLibrary.h"

namespace {

TEST(SdlLoader, FillsEveryFunctionFromTheHeadersLibrary) {
  sdl::Api api;
  std::string why = "stale";
  ASSERT_TRUE(sdl::LoadApi(sdl::kLibraryName, &api, &why)) << why;
  EXPECT_EQ(why, "");
#define ZONAR_EXPECT_LOADED(how, ret, name, params, args, fail) \
  EXPECT_NE(api.name, nullptr) << #name;
  ZONAR_SDL_FUNCTIONS(ZONAR_EXPECT_LOADED)
#undef ZONAR_EXPECT_LOADED
  // The loaded functions are the ones the headers describe; surfaces need
  // no subsystem.
  SDL_Surface* s = api.SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 5);
  EXPECT_EQ(s->h, 3);
  EXPECT_EQ(api.SDL_MapRGB(s->format, 0x12, 0x34, 0x56), 0xFF123456u);
  api.SDL_FreeSurface(s);
}

TEST(SdlLoader, WhatCannotBeLoadedIsNamedAndNothingIsKept) {
  struct Case {
    const char* soname;
    std::string why;
  };
  const Case cases[] = {
      {"libzonar-missing-sdl.so.0", "SDL2 cannot be loaded (libzonar-missing-sdl.so.0: "},
      // Opens, but holds none of SDL's functions: the first in the table is named.
      {"libc.so.6", "SDL2 cannot be used: SDL_AddEventWatch is not in libc.so.6"},
  };
  for (const Case& c : cases) {
    sdl::Api api;
    std::string why;
    EXPECT_FALSE(sdl::LoadApi(c.soname, &api, &why)) << c.soname;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    EXPECT_EQ(api.SDL_AddEventWatch, nullptr) << c.soname;
    EXPECT_EQ(api.SDL_WasInit, nullptr) << c.soname;
  }
}

// Without the library, SDL's global state is that of nothing started.
TEST(SdlLoader, StandInsAnswerAsSdlWithNothingStarted) {
  int x = 7, y = 9;
  EXPECT_EQ(sdl::NoMouse(&x, &y), 0u);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(sdl::NoMouse(nullptr, nullptr), 0u);
  int count = 0;
  const Uint8* keys = sdl::NoKeyboard(&count);
  ASSERT_EQ(count, SDL_NUM_SCANCODES);
  for (int i = 0; i < count; ++i) ASSERT_EQ(keys[i], 0) << i;
}

}  // namespace
