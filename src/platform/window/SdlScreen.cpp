#include "platform/window/SdlScreen.h"

#include <cstring>

namespace window {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

// The renderer's OpenGL implementation by name, when it runs on OpenGL.
const char* GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return nullptr;
  if (std::strncmp(info.name, "opengl", 6) != 0) return nullptr;
  // The renderer's context is current once it is made.
  auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return nullptr;
  return reinterpret_cast<const char*>(getString(kGlRenderer));
}

// A 32-bit format without alpha with the frame's red, green and blue bytes
// in place: the frame's pixels can be copied as they are.
bool SameColourLayout(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
         f->Bmask == 0x000000FFu && f->Amask == 0;
}

}  // namespace

bool SdlScreen::Open(SDL_Window* window) {
  Close();
  window_ = window;
  bool opened = false;
  switch (PresentOverride()) {
    case PresentChoice::Renderer: opened = OpenRenderer(true); break;
    case PresentChoice::Surface: opened = OpenSurface() || OpenRenderer(true); break;
    case PresentChoice::Automatic:
      // Without a GPU device OpenGL could only be a software one: do not
      // load it at all.
      opened = (GpuDeviceAvailable() && OpenRenderer(false)) || OpenSurface() || OpenRenderer(true);
      break;
  }
  if (!opened) {
    window_ = nullptr;
    return false;
  }
  stale_ = true;
  return true;
}

bool SdlScreen::OpenRenderer(bool acceptSoftwareGl) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ != nullptr && !acceptSoftwareGl) {
    const char* gl = GlRendererName(renderer_);
    if (gl != nullptr && SoftwareGlRenderer(gl)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      return false;
    }
  }
  if (renderer_ == nullptr && acceptSoftwareGl) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) return false;
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  SDL_RenderSetLogicalSize(renderer_, kClientWidth, kClientHeight);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  path_ = Path::Renderer;
  return true;
}

bool SdlScreen::OpenSurface() {
  // The window surface is then the windowing system's own buffer, not a
  // texture of a renderer made behind our back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) return false;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
  vsync_ = false;
  path_ = Path::Surface;
  return true;
}

void SdlScreen::Close() {
  DropTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  DropFrame();
  path_ = Path::None;
  window_ = nullptr;
  vsync_ = waited_ = false;
  stale_ = true;
}

void SdlScreen::DropTextures() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  stale_ = true;
}

void SdlScreen::DropFrame() {
  if (source_ != nullptr) SDL_FreeSurface(source_);
  source_ = nullptr;
  if (converted_ != nullptr) SDL_FreeSurface(converted_);
  converted_ = nullptr;
  shown_.Clear();
}

bool SdlScreen::ShowDirect(const uint32_t* pixels, int width, int height, int pitch, bool* shown) {
  *shown = false;
  SDL_Surface* dst = SDL_GetWindowSurface(window_);
  if (dst == nullptr || dst->w != width || dst->h != height || !SameColourLayout(dst->format) ||
      SDL_MUSTLOCK(dst)) {
    return false;
  }
  *shown = true;
  // The window surface holds the frame as it was copied in: no copy of our
  // own is needed to tell a repeated frame.
  DropFrame();
  auto* kept = static_cast<uint32_t*>(dst->pixels);
  const bool changed = CopyIfChanged(pixels, pitch, kept, dst->pitch, width, height);
  if (!changed && !stale_) return true;
  if (SDL_UpdateWindowSurface(window_) != 0) return false;
  stale_ = false;
  return true;
}

bool SdlScreen::ShowSame() {
  waited_ = false;
  return path_ != Path::None && lastShown_ && !stale_;
}

bool SdlScreen::Show(const uint32_t* pixels, int width, int height, int pitch) {
  lastShown_ = ShowFrame(pixels, width, height, pitch);
  return lastShown_;
}

bool SdlScreen::ShowChanged(const uint32_t* pixels, int width, int height, int pitch,
                            const SDL_Rect* rects, int count) {
  // The window surface holds the last frame only when it was shown directly
  // (no frame of our own is kept then) and nothing has painted over it.
  SDL_Surface* dst = path_ == Path::Surface && lastShown_ && !stale_ && shown_.Width() == 0
                         ? SDL_GetWindowSurface(window_)
                         : nullptr;
  bool inside = count > 0;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    inside &=
        r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= width && r.y + r.h <= height;
  }
  if (dst == nullptr || !inside || dst->w != width || dst->h != height ||
      !SameColourLayout(dst->format) || SDL_MUSTLOCK(dst))
    return Show(pixels, width, height, pitch);
  waited_ = false;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    for (int y = r.y; y < r.y + r.h; ++y)
      std::memcpy(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch + r.x * 4,
                  reinterpret_cast<const uint8_t*>(pixels) + y * pitch + r.x * 4,
                  static_cast<size_t>(r.w) * 4);
  }
  lastShown_ = SDL_UpdateWindowSurfaceRects(window_, rects, count) == 0;
  return lastShown_;
}

bool SdlScreen::ShowFrame(const uint32_t* pixels, int width, int height, int pitch) {
  waited_ = false;
  if (path_ == Path::None) return false;
  if (path_ == Path::Surface) {
    bool shown = false;
    const bool ok = ShowDirect(pixels, width, height, pitch, &shown);
    if (shown) return ok;
  }
  const bool resized = width != shown_.Width() || height != shown_.Height();
  const bool changed = shown_.Take(pixels, width, height, pitch);
  if (resized) {
    // The surfaces over the old buffer are gone with it.
    if (source_ != nullptr) SDL_FreeSurface(source_);
    source_ = nullptr;
    if (converted_ != nullptr) SDL_FreeSurface(converted_);
    converted_ = nullptr;
  }
  if (!changed && !stale_) return true;
  const bool ok =
      path_ == Path::Renderer ? ShowRenderer(width, height) : ShowSurface(width, height);
  if (ok) stale_ = false;
  return ok;
}

bool SdlScreen::ShowRenderer(int width, int height) {
  if (texture_ == nullptr || textureWidth_ != width || textureHeight_ != height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (texture_ == nullptr) {
      textureWidth_ = textureHeight_ = 0;
      return false;
    }
    // The back buffer's alpha byte means nothing on screen.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = width;
    textureHeight_ = height;
  }
  if (SDL_UpdateTexture(texture_, nullptr, shown_.Data(), width * 4) != 0) return false;
  SDL_RenderClear(renderer_);
  if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
  SDL_RenderPresent(renderer_);
  waited_ = vsync_;
  return true;
}

bool SdlScreen::ShowSurface(int width, int height) {
  // Valid until the window's size changes; SDL then makes a new one.
  SDL_Surface* dst = SDL_GetWindowSurface(window_);
  if (dst == nullptr) return false;
  const bool sameLayout = SameColourLayout(dst->format);
  // The frame's alpha byte means nothing: read as X8R8G8B8, a window format
  // with alpha gets opaque pixels.
  const Uint32 sourceFormat = sameLayout ? dst->format->format : Uint32{SDL_PIXELFORMAT_RGB888};
  if (source_ != nullptr && source_->format->format != sourceFormat) {
    SDL_FreeSurface(source_);
    source_ = nullptr;
  }
  if (source_ == nullptr) {
    source_ = SDL_CreateRGBSurfaceWithFormatFrom(shown_.Data(), width, height, 32, width * 4,
                                                 sourceFormat);
    if (source_ == nullptr) return false;
    SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
  }

  const Rect box = LetterboxArea(dst->w, dst->h);
  SDL_Rect to{box.left, box.top, box.right - box.left, box.bottom - box.top};
  const bool scaled = to.w != width || to.h != height;
  SDL_Surface* from = source_;
  if (scaled && !sameLayout) {
    // Linear stretching wants one 32-bit format on both sides.
    if (converted_ != nullptr && converted_->format->format != dst->format->format) {
      SDL_FreeSurface(converted_);
      converted_ = nullptr;
    }
    if (converted_ == nullptr) {
      converted_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, dst->format->format);
      if (converted_ == nullptr) return false;
    }
    if (SDL_BlitSurface(source_, nullptr, converted_, nullptr) != 0) return false;
    from = converted_;
  }

  if (scaled) {
    // The bars around the picture.
    const Uint32 black = SDL_MapRGB(dst->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, dst->w, to.y},
                              {0, to.y + to.h, dst->w, dst->h - to.y - to.h},
                              {0, to.y, to.x, to.h},
                              {to.x + to.w, to.y, dst->w - to.x - to.w, to.h}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(dst, &bar, black);
    }
    const bool linear =
        from->format->BytesPerPixel == 4 && from->format->format == dst->format->format;
    const int r = linear ? SDL_SoftStretchLinear(from, nullptr, dst, &to)
                         : SDL_BlitScaled(from, nullptr, dst, &to);
    if (r != 0) return false;
  } else if (SDL_BlitSurface(from, nullptr, dst, &to) != 0) {
    return false;
  }
  return SDL_UpdateWindowSurface(window_) == 0;
}

}  // namespace window
