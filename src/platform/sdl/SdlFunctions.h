// Every SDL function the program calls, in one table: its return type,
// name, parameters, the arguments to pass them on, and what it answers
// while the library is not loaded (as SDL does with nothing started).
//
// Keep it complete: the binary does not link SDL, so an SDL function used
// anywhere and missing here fails the link until it is added.
//
// Load: the call loads the library first if need be. Quiet: the call only
// asks about or ends what was started, and nothing was while the library is
// not loaded, so it answers at once without loading it.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

// Each row has six parts: Load or Quiet, return type, name, parameters, arguments and fallback.
// Parameters and arguments keep their parentheses so that their commas do not split the row, and
// the argument names must match the parameter names. As a forwarder, the SDL_FillRect row becomes
// a function that calls sdl::Load() and returns api->SDL_FillRect(dst, rect, color), or -1 on a
// null table. Void functions use (void)0, since both branches of the conditional must then be
// void. A fallback runs only when the table is null and may use the parameters, as sdl::NoMouse(x,
// y) does. Every row but the last ends in a backslash.
#define ZONAR_SDL_FUNCTIONS(X)                                                                     \
  X(Load, void, SDL_AddEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata),   \
    (void)0)                                                                                       \
  X(Load, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), (void)0)                     \
  X(Load, SDL_Cursor*, SDL_CreateColorCursor, (SDL_Surface * surface, int hotX, int hotY),         \
    (surface, hotX, hotY), nullptr)                                                                \
  X(Load, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,                                            \
    (Uint32 flags, int width, int height, int depth, Uint32 format),                               \
    (flags, width, height, depth, format), nullptr)                                                \
  X(Load, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,                                        \
    (void* pixels, int width, int height, int depth, int pitch, Uint32 format),                    \
    (pixels, width, height, depth, pitch, format), nullptr)                                        \
  X(Load, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),       \
    (window, index, flags), nullptr)                                                               \
  X(Load, SDL_Texture*, SDL_CreateTexture,                                                         \
    (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),                            \
    (renderer, format, access, w, h), nullptr)                                                     \
  X(Load, SDL_Window*, SDL_CreateWindow,                                                           \
    (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags),     \
    nullptr)                                                                                       \
  X(Load, void, SDL_DelEventWatch, (SDL_EventFilter filter, void* userdata), (filter, userdata),   \
    (void)0)                                                                                       \
  X(Load, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), (void)0)               \
  X(Load, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), (void)0)                   \
  X(Load, void, SDL_DestroyWindow, (SDL_Window * window), (window), (void)0)                       \
  X(Load, int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),              \
    (dst, rect, color), -1)                                                                        \
  X(Load, void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor), (void)0)                          \
  X(Load, void, SDL_FreeSurface, (SDL_Surface * surface), (surface), (void)0)                      \
  X(Load, void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)                       \
  X(Load, SDL_Cursor*, SDL_GetDefaultCursor, (void), (), nullptr)                                  \
  X(Load, int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode),               \
    (displayIndex, mode), -1)                                                                      \
  X(Load, int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1) \
  X(Load, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),                     \
    (displayIndex, rect), -1)                                                                      \
  X(Load, Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y), sdl::NoMouse(x, y))           \
  X(Load, SDL_Window*, SDL_GetKeyboardFocus, (void), (), nullptr)                                  \
  X(Load, const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys), sdl::NoKeyboard(numkeys)) \
  X(Load, SDL_Window*, SDL_GetMouseFocus, (void), (), nullptr)                                     \
  X(Load, Uint32, SDL_GetMouseState, (int* x, int* y), (x, y), sdl::NoMouse(x, y))                 \
  X(Load, Uint32, SDL_GetRelativeMouseState, (int* x, int* y), (x, y), sdl::NoMouse(x, y))         \
  X(Load, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo * info),            \
    (renderer, info), -1)                                                                          \
  X(Load, int, SDL_GetWindowBordersSize,                                                           \
    (SDL_Window * window, int* top, int* left, int* bottom, int* right),                           \
    (window, top, left, bottom, right), -1)                                                        \
  X(Load, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)                     \
  X(Load, int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode * mode),            \
    (window, mode), -1)                                                                            \
  X(Load, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)                          \
  X(Load, Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)                             \
  X(Load, void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y),      \
    (void)0)                                                                                       \
  X(Load, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), (void)0) \
  X(Load, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)            \
  X(Load, SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo * info),              \
    (window, info), SDL_FALSE)                                                                     \
  X(Quiet, SDL_bool, SDL_HasEvents, (Uint32 minType, Uint32 maxType), (minType, maxType),          \
    SDL_FALSE)                                                                                     \
  X(Load, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                     \
  X(Load, void, SDL_JoystickClose, (SDL_Joystick * joystick), (joystick), (void)0)                 \
  X(Load, SDL_bool, SDL_JoystickGetAttached, (SDL_Joystick * joystick), (joystick), SDL_FALSE)     \
  X(Load, Sint16, SDL_JoystickGetAxis, (SDL_Joystick * joystick, int axis), (joystick, axis), 0)   \
  X(Load, Uint8, SDL_JoystickGetButton, (SDL_Joystick * joystick, int button), (joystick, button), \
    0)                                                                                             \
  X(Load, SDL_JoystickType, SDL_JoystickGetDeviceType, (int deviceIndex), (deviceIndex),           \
    SDL_JOYSTICK_TYPE_UNKNOWN)                                                                     \
  X(Load, Uint8, SDL_JoystickGetHat, (SDL_Joystick * joystick, int hat), (joystick, hat), 0)       \
  X(Load, const char*, SDL_JoystickNameForIndex, (int deviceIndex), (deviceIndex), nullptr)        \
  X(Load, int, SDL_JoystickNumAxes, (SDL_Joystick * joystick), (joystick), -1)                     \
  X(Load, int, SDL_JoystickNumButtons, (SDL_Joystick * joystick), (joystick), -1)                  \
  X(Load, int, SDL_JoystickNumHats, (SDL_Joystick * joystick), (joystick), -1)                     \
  X(Load, SDL_Joystick*, SDL_JoystickOpen, (int deviceIndex), (deviceIndex), nullptr)              \
  X(Load, void, SDL_JoystickUpdate, (void), (), (void)0)                                           \
  X(Load, Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),          \
    (format, r, g, b), 0)                                                                          \
  X(Load, int, SDL_NumJoysticks, (void), (), 0)                                                    \
  X(Load, SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                  \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,     \
     int allowedChanges),                                                                          \
    (device, iscapture, desired, obtained, allowedChanges), 0)                                     \
  X(Load, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pauseOn), (dev, pauseOn),        \
    (void)0)                                                                                       \
  X(Load, int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                     \
  X(Quiet, void, SDL_QuitSubSystem, (Uint32 flags), (flags), (void)0)                              \
  X(Load, void, SDL_RaiseWindow, (SDL_Window * window), (window), (void)0)                         \
  X(Load, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)                         \
  X(Load, int, SDL_RenderCopy,                                                                     \
    (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* srcrect,                      \
     const SDL_Rect* dstrect),                                                                     \
    (renderer, texture, srcrect, dstrect), -1)                                                     \
  X(Load, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), (void)0)                 \
  X(Load, int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h),                  \
    (renderer, w, h), -1)                                                                          \
  X(Load, void, SDL_RestoreWindow, (SDL_Window * window), (window), (void)0)                       \
  X(Load, void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor), (void)0)                           \
  X(Load, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)  \
  X(Load, int, SDL_SetRenderDrawColor,                                                             \
    (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a), -1)     \
  X(Load, int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode),          \
    (surface, blendMode), -1)                                                                      \
  X(Load, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),          \
    (texture, blendMode), -1)                                                                      \
  X(Load, void, SDL_SetWindowAlwaysOnTop, (SDL_Window * window, SDL_bool onTop), (window, onTop),  \
    (void)0)                                                                                       \
  X(Load, void, SDL_SetWindowBordered, (SDL_Window * window, SDL_bool bordered),                   \
    (window, bordered), (void)0)                                                                   \
  X(Load, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)  \
  X(Load, void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface * icon), (window, icon),      \
    (void)0)                                                                                       \
  X(Load, void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y),        \
    (void)0)                                                                                       \
  X(Load, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), (void)0)   \
  X(Load, int, SDL_ShowSimpleMessageBox,                                                           \
    (Uint32 flags, const char* title, const char* message, SDL_Window* window),                    \
    (flags, title, message, window), -1)                                                           \
  X(Load, void, SDL_ShowWindow, (SDL_Window * window), (window), (void)0)                          \
  X(Load, int, SDL_SoftStretchLinear,                                                              \
    (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect),       \
    (src, srcrect, dst, dstrect), -1)                                                              \
  X(Load, int, SDL_UpdateTexture,                                                                  \
    (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),                  \
    (texture, rect, pixels, pitch), -1)                                                            \
  X(Load, int, SDL_UpdateWindowSurface, (SDL_Window * window), (window), -1)                       \
  X(Load, int, SDL_UpdateWindowSurfaceRects,                                                       \
    (SDL_Window * window, const SDL_Rect* rects, int numrects), (window, rects, numrects), -1)     \
  X(Load, int, SDL_UpperBlit,                                                                      \
    (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),             \
    (src, srcrect, dst, dstrect), -1)                                                              \
  X(Load, int, SDL_UpperBlitScaled,                                                                \
    (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),             \
    (src, srcrect, dst, dstrect), -1)                                                              \
  X(Load, int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)        \
  X(Load, void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y),        \
    (void)0)                                                                                       \
  X(Quiet, Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)

namespace sdl {

// The loaded functions.
struct Api {
// Makes one function pointer per row, named like the function it stands for. Its type is taken
// from the declaration in SDL's own header, so the pointer cannot disagree with it; the row's
// return type and parameters are not used here. decltype does not evaluate its operand, so naming
// the function here adds no need to link SDL. The leading :: is required, because inside the
// struct the bare name would mean the member being declared. The null default leaves a fresh Api
// with no function to call until it is filled.
#define ZONAR_SDL_MEMBER(how, ret, name, params, args, fail) decltype(&::name) name = nullptr;
  // Expands the whole table into members, in the table's order. The forwarders in SdlFunctions.cpp
  // expand the same table and reach their pointer as api->name, so a new row adds the member and
  // its forwarder together and neither can be forgotten. The helper macro is dropped right after
  // use, as it serves only this struct.
  ZONAR_SDL_FUNCTIONS(ZONAR_SDL_MEMBER)
#undef ZONAR_SDL_MEMBER
};

// Opens the library `soname` and fills *api from it. False with why in *why
// otherwise; nothing stays open then.
bool LoadApi(const char* soname, Api* api, std::string* why);

// The process's table: Load loads the library if need be, Quiet never
// does. Null while (or because) the library is not loaded.
const Api* Load();
// Load and Quiet are pasted into the forwarders by name as sdl::how(), so both must stay callable
// without arguments and return the table. SDL_HasEvents, SDL_QuitSubSystem and SDL_WasInit are the
// rows that use Quiet. ShowMessageWindow shows the effect: with nothing loaded, SDL_WasInit
// answers 0 at once, SDL_InitSubSystem then goes through Load, and if the library cannot be loaded
// it answers -1 and no window is tried. A function that has to start something must not be marked
// Quiet, or it would return its fallback until some other call had loaded the library.
const Api* Quiet();

// What SDL answers for the mouse and the keyboard with no video started.
Uint32 NoMouse(int* x, int* y);
// The fallback of SDL_GetKeyboardState, while NoMouse serves the three mouse state rows. Both take
// the caller's output pointers, so the forwarder can hand these on instead of only returning a
// constant. As with SDL's own keyboard array, the caller must not free the result.
const Uint8* NoKeyboard(int* numkeys);

}  // namespace sdl
