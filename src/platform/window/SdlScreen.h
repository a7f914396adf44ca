// How the SDL window shows the device's frames: through SDL's accelerated
// renderer where it is a real GPU (with vsync), otherwise straight into the
// window's own surface, which costs no OpenGL at all. Either way a frame
// equal to the one on screen is neither uploaded nor presented.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/window/WindowBackends.h"

namespace window {

class SdlScreen {
 public:
  enum class Path { None, Renderer, Surface };

  ~SdlScreen() { Close(); }

  // Picks the path for `window` and shows a black picture. False when
  // neither path can be opened.
  bool Open(SDL_Window* window);
  void Close();
  Path GetPath() const { return path_; }

  // Shows a usable frame letterboxed into the window.
  bool Show(const uint32_t* pixels, int width, int height, int pitch);
  // A frame that differs from the last successful Show's only inside rects
  // (in the frame's pixels): where the window surface holds that frame as it
  // is, only they are copied and updated; otherwise as Show.
  bool ShowChanged(const uint32_t* pixels, int width, int height, int pitch, const SDL_Rect* rects,
                   int count);
  // The frame of the last successful Show again: nothing to upload or
  // present. False when the screen must be painted anew.
  bool ShowSame();
  // The picture on screen is gone (exposed, resized, mode switched): the
  // next frame is shown even when it is unchanged.
  void Invalidate() { stale_ = true; }
  // The renderer lost its textures.
  void DropTextures();
  // Whether the last Show waited for the display's refresh.
  bool LastShowWaited() const { return waited_; }

 private:
  bool ShowFrame(const uint32_t* pixels, int width, int height, int pitch);
  bool OpenRenderer(bool acceptSoftwareGl);
  bool OpenSurface();
  bool ShowRenderer(int width, int height);
  bool ShowSurface(int width, int height);
  // The frame straight into a window surface of its size and layout, which
  // then itself holds the frame on screen. False when the window's surface
  // is not such a one (*shown false), or on failure (*shown true).
  bool ShowDirect(const uint32_t* pixels, int width, int height, int pitch, bool* shown);
  void DropFrame();  // forgets the kept frame and the surfaces over it

  SDL_Window* window_ = nullptr;
  Path path_ = Path::None;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  // The frame on screen, tightly packed, and a surface over it whose pixel
  // format follows the window surface's when the two share a layout.
  ShownFrame shown_;
  SDL_Surface* source_ = nullptr;
  SDL_Surface* converted_ = nullptr;  // the frame in the window's format, if that differs
  bool stale_ = true;
  bool waited_ = false;
  bool lastShown_ = false;  // the last Show succeeded
};

}  // namespace window
