// The real window on SDL2. Frames reach the screen through SdlScreen,
// letterboxed in full screen.
#include <SDL.h>

#include <atomic>
#include <cstdlib>

#include "platform/os/ClockPacing.h"
#include "platform/window/EventGate.h"
#include "platform/window/SdlScreen.h"
#include "platform/window/WindowBackends.h"
#include "platform/window/WindowPictures.h"
#include "platform/window/X11Pending.h"

namespace window {
namespace {

SDL_Surface* SurfaceOf(Picture& p) {
  return SDL_CreateRGBSurfaceWithFormatFrom(p.argb.data(), p.width, p.height, 32, p.width * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

// Set once exit() has begun. Xlib calls exit() itself when the connection
// to the display breaks; a window left to the destructors must then not go
// back to SDL, which would wait forever for the lost display to answer.
std::atomic<bool> processEnding{false};
void NoteProcessEnding() { processEnding.store(true); }

gfx::Format FormatOf(Uint32 sdlFormat) {
  // 24-bit colour in 32-bit pixels is what the device calls X8R8G8B8.
  if (SDL_BYTESPERPIXEL(sdlFormat) == 4 && SDL_BITSPERPIXEL(sdlFormat) >= 24) {
    return gfx::Format::X8R8G8B8;
  }
  if (SDL_BYTESPERPIXEL(sdlFormat) == 3) return gfx::Format::R8G8B8;
  if (sdlFormat == SDL_PIXELFORMAT_RGB565) return gfx::Format::R5G6B5;
  return gfx::Format::Unknown;
}

class SdlWindow final : public Window {
 public:
  ~SdlWindow() override {
    if (!processEnding.load()) Destroy();
  }

  bool Create(const std::string& titleUtf8, int x, int y) override;
  void Show() override;
  void RaiseToFront() override;
  bool Exists() const override { return window_ != nullptr; }
  void Destroy() override;
  Rect OuterRect() override;

  bool PollEvent(Event* out) override;

  Rect WorkArea() override;
  bool DesktopMode(gfx::DisplayMode* out) override;

  bool SetFullscreen(bool fullscreen) override;
  bool Fullscreen() const override { return fullscreen_; }

  void CursorPos(int* x, int* y) override;
  void SetCursorPos(int x, int y) override;
  void UseCustomCursor() override;

  void KeepFrames(bool on) override;
  const std::vector<uint32_t>& LastFrame() const override { return lastFrame_; }

  int RefreshRate() override;
  bool PresentWaitedForDisplay() const override { return screen_.LastShowWaited(); }

  bool PresentFrame(const uint32_t* pixels, int width, int height, int pitch) override;
  bool PresentSameFrame() override { return screen_.ShowSame(); }
  bool PresentChanged(const uint32_t* pixels, int width, int height, int pitch,
                      const ChangedRect* rects, size_t count) override;

 private:
  bool InitVideo();
  int DisplayIndex() const;
  void Borders(int* left, int* top, int* right, int* bottom) const;
  void PlaceOuter(int x, int y);
  // The letterbox that maps the 800 x 600 picture into the window.
  Letterbox CurrentLetterbox() const;

  bool videoInited_ = false;
  SDL_Window* window_ = nullptr;
  SdlScreen screen_;
  X11Pending pending_;  // unusable off X11: then every look pumps
  EventGate gate_;
  int refreshRate_ = -1;  // -1: not asked yet
  SDL_Cursor* cursor_ = nullptr;
  bool fullscreen_ = false;
  bool keepFrames_ = false;
  std::vector<uint32_t> lastFrame_;
  int outerX_ = 0;  // where the outer window was asked to be
  int outerY_ = 0;
};

bool SdlWindow::InitVideo() {
  if (videoInited_) return true;
  // Registered after the program's static objects exist, so it runs before
  // their destructors.
  static const bool noted = std::atexit(NoteProcessEnding) == 0;
  (void)noted;
  // Closing our only window is reported as a close, once; SDL_QUIT then
  // comes only from signals.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoInited_ = true;
  return true;
}

int SdlWindow::DisplayIndex() const {
  if (window_ == nullptr) return 0;
  const int index = SDL_GetWindowDisplayIndex(window_);
  return index < 0 ? 0 : index;
}

void SdlWindow::Borders(int* left, int* top, int* right, int* bottom) const {
  *left = *top = *right = *bottom = 0;
  // Not every window manager tells; then the client area stands for the window.
  if (SDL_GetWindowBordersSize(window_, top, left, bottom, right) != 0) {
    *left = *top = *right = *bottom = 0;
  }
}

// SDL places the client area; the caller means the outer window.
void SdlWindow::PlaceOuter(int x, int y) {
  outerX_ = x;
  outerY_ = y;
  int left, top, right, bottom;
  Borders(&left, &top, &right, &bottom);
  SDL_SetWindowPosition(window_, x + left, y + top);
}

bool SdlWindow::Create(const std::string& titleUtf8, int x, int y) {
  if (window_ != nullptr || !InitVideo()) return false;
  window_ =
      SDL_CreateWindow(titleUtf8.c_str(), x, y, kClientWidth, kClientHeight, SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return false;
  outerX_ = x;
  outerY_ = y;

  Picture icon = LargeIcon();
  if (SDL_Surface* s = SurfaceOf(icon)) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }

  if (!screen_.Open(window_)) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  pending_.Open(window_);
  return true;
}

void SdlWindow::Show() {
  if (window_ == nullptr) return;
  SDL_ShowWindow(window_);
  // The frame is known only once the window is mapped.
  if (!fullscreen_) PlaceOuter(outerX_, outerY_);
}

void SdlWindow::RaiseToFront() {
  if (window_ == nullptr) return;
  SDL_ShowWindow(window_);
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  SDL_RaiseWindow(window_);
}

void SdlWindow::Destroy() {
  if (cursor_ != nullptr) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
  }
  screen_.Close();
  pending_.Close();
  gate_ = EventGate{};
  refreshRate_ = -1;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  fullscreen_ = false;
  // Audio and joysticks hold their own subsystems; only video is ours.
  if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInited_ = false;
}

Rect SdlWindow::OuterRect() {
  if (window_ == nullptr) return Rect{};
  int x, y, w, h, left, top, right, bottom;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  Borders(&left, &top, &right, &bottom);
  return Rect{x - left, y - top, x + w + right, y + h + bottom};
}

bool SdlWindow::PollEvent(Event* out) {
  if (!videoInited_) return false;
  // What SDL has queued itself (window changes it made, sound devices,
  // pads) or the X connection has waiting is taken at once; otherwise the
  // pump runs only when it is due.
  if (pending_.Usable() && !gate_.PumpNow(os::MonotonicUs(), [this] {
        return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE || pending_.EventsWaiting();
      })) {
    return false;
  }
  SDL_Event e;
  if (SDL_PollEvent(&e) == 0) {
    gate_.Emptied();
    return false;
  }
  out->kind = Event::Kind::Other;
  switch (e.type) {
    case SDL_QUIT: out->kind = Event::Kind::Close; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out->kind = Event::Kind::Close; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = Event::Kind::Activate; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = Event::Kind::Deactivate; break;
        case SDL_WINDOWEVENT_EXPOSED:
          screen_.Invalidate();
          out->kind = Event::Kind::Expose;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: screen_.Invalidate(); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: refreshRate_ = -1; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The renderer lost its textures; the next frame makes a new one.
      screen_.DropTextures();
      break;
    default: break;
  }
  return true;
}

Rect SdlWindow::WorkArea() {
  if (!InitVideo()) return kFallbackWorkArea;
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(DisplayIndex(), &r) != 0 &&
      SDL_GetDisplayBounds(DisplayIndex(), &r) != 0) {
    return kFallbackWorkArea;
  }
  return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
}

bool SdlWindow::DesktopMode(gfx::DisplayMode* out) {
  if (!InitVideo()) return false;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0) return false;
  out->width = mode.w;
  out->height = mode.h;
  out->refreshRate = mode.refresh_rate;
  out->format = FormatOf(mode.format);
  DesktopFormatOverride(&out->format);
  return true;
}

bool SdlWindow::SetFullscreen(bool fullscreen) {
  if (window_ == nullptr) return false;
  if (fullscreen == fullscreen_) return true;
  if (fullscreen) {
    // Without a window manager that honours the full-screen request (none
    // at all, or one of the old ones) SDL would take the window for the
    // display's size while it stays 800 x 600. Cover the display first, as
    // a borderless window, so the window is that size either way.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(DisplayIndex(), &display) == 0) {
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, kClientWidth, kClientHeight);
      PlaceOuter(outerX_, outerY_);
      return false;
    }
    fullscreen_ = true;
    screen_.Invalidate();
    return true;
  }
  if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
  fullscreen_ = false;
  screen_.Invalidate();
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, kClientWidth, kClientHeight);
  SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
  int x = 0, y = 0;
  CentredPosition(WorkArea(), &x, &y);
  PlaceOuter(x, y);
  SDL_ShowWindow(window_);
  return true;
}

Letterbox SdlWindow::CurrentLetterbox() const {
  int w = kClientWidth, h = kClientHeight;
  SDL_GetWindowSize(window_, &w, &h);
  return FitLetterbox(w, h);
}

void SdlWindow::CursorPos(int* x, int* y) {
  *x = 0;
  *y = 0;
  if (window_ == nullptr) return;
  int wx, wy;
  if (SDL_GetMouseFocus() == window_) {
    SDL_GetMouseState(&wx, &wy);
  } else {
    // Outside the window SDL knows only the desktop position.
    int gx, gy, px, py;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &px, &py);
    wx = gx - px;
    wy = gy - py;
  }
  ClientFromWindow(CurrentLetterbox(), wx, wy, x, y);
}

void SdlWindow::SetCursorPos(int x, int y) {
  if (window_ == nullptr) return;
  int wx = 0, wy = 0;
  WindowFromClient(CurrentLetterbox(), x, y, &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

void SdlWindow::UseCustomCursor() {
  if (window_ == nullptr) return;
  if (cursor_ == nullptr) {
    Picture picture = CursorPicture();
    SDL_Surface* s = SurfaceOf(picture);
    if (s == nullptr) return;
    cursor_ = SDL_CreateColorCursor(s, picture.hotX, picture.hotY);
    SDL_FreeSurface(s);
    if (cursor_ == nullptr) return;
  }
  SDL_SetCursor(cursor_);
}

void SdlWindow::KeepFrames(bool on) {
  keepFrames_ = on;
  if (!on) std::vector<uint32_t>().swap(lastFrame_);
}

int SdlWindow::RefreshRate() {
  if (window_ == nullptr) return 0;
  if (refreshRate_ < 0) {
    SDL_DisplayMode mode;
    refreshRate_ = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
  }
  return refreshRate_;
}

bool SdlWindow::PresentFrame(const uint32_t* pixels, int width, int height, int pitch) {
  if (!FrameUsable(pixels, width, height, pitch)) return false;
  if (keepFrames_) CopyFrame(pixels, width, height, pitch, &lastFrame_);
  return screen_.Show(pixels, width, height, pitch);
}

bool SdlWindow::PresentChanged(const uint32_t* pixels, int width, int height, int pitch,
                               const ChangedRect* rects, size_t count) {
  constexpr size_t kMaxParts = 16;
  // Kept frames are copied whole; many parts are as well updated whole.
  if (keepFrames_ || count > kMaxParts) return PresentFrame(pixels, width, height, pitch);
  if (!FrameUsable(pixels, width, height, pitch)) return false;
  SDL_Rect parts[kMaxParts];
  for (size_t i = 0; i < count; ++i)
    parts[i] = {rects[i].x0, rects[i].y0, rects[i].x1 - rects[i].x0, rects[i].y1 - rects[i].y0};
  return screen_.ShowChanged(pixels, width, height, pitch, parts, static_cast<int>(count));
}

}  // namespace

std::unique_ptr<Window> CreateSdlWindow() { return std::make_unique<SdlWindow>(); }

}  // namespace window
