// The program's one window: an 800 x 600 client area, title, icons, our own
// cursor, activation and closing, and the switch between window and full
// screen. It is also where the device's presented frames end up. A headless
// window has no system window at all but keeps the last presented frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"

namespace window {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

struct Event {
  enum class Kind {
    Close,       // the user closed the window (close button, Alt+F4)
    Activate,    // the window became active
    Deactivate,  // another window became active
    Expose,      // needs repainting (nothing to do: the next frame redraws)
    Other,       // keyboard, mouse, pads, ... (read through the input layer)
  };
  Kind kind = Kind::Other;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class Window : public gfx::Presenter {
 public:
  ~Window() override = default;

  // Creates the system window hidden, centred as the caller computed.
  // titleUtf8: shown in the caption bar.
  virtual bool Create(const std::string& titleUtf8, int x, int y) = 0;
  virtual void Show() = 0;
  virtual void RaiseToFront() = 0;  // topmost at its place, shown, focused
  virtual bool Exists() const = 0;
  virtual void Destroy() = 0;
  // The outer window (caption bar and frame included) on the desktop.
  virtual Rect OuterRect() = 0;

  // Takes one pending event without waiting; false when none is queued.
  virtual bool PollEvent(Event* out) = 0;

  // The desktop's work area (for centring) and display mode (for the device).
  virtual Rect WorkArea() = 0;
  virtual bool DesktopMode(gfx::DisplayMode* out) = 0;

  // Window <-> full screen. Full screen covers the desktop with the 800 x 600
  // picture scaled to fit, aspect kept.
  virtual bool SetFullscreen(bool fullscreen) = 0;
  virtual bool Fullscreen() const = 0;

  // Cursor position in client coordinates (mapped back through the scaling
  // in full screen); may lie outside 0..799 / 0..599 when windowed.
  virtual void CursorPos(int* x, int* y) = 0;
  // Moves the cursor to a client position (input scripts drive the mouse
  // this way; a headless window only remembers it).
  virtual void SetCursorPos(int x, int y) = 0;
  virtual void UseCustomCursor() = 0;  // the program's own cursor

  // The last presented frame (800 x 600, 0xAARRGGBB, top row first), for
  // screenshots; kept only while KeepFrames is on, empty before that.
  virtual void KeepFrames(bool on) = 0;
  virtual const std::vector<uint32_t>& LastFrame() const = 0;

  // For pacing the frames: the display's refresh rate in Hz (0: unknown),
  // and whether the last present waited for the display's refresh (vsync).
  // A frame equal to the one on screen is not presented again, so it never
  // waits.
  virtual int RefreshRate() = 0;
  virtual bool PresentWaitedForDisplay() const = 0;
};

// headless: no system window, no display; DesktopMode reports 800 x 600 x 32
// unless the environment variable ZONAR_DESKTOP_BPP names another depth
// (16 or 24), which both kinds honour so tests can fake a desktop. A real
// window presents through SDL's renderer on a GPU and through its own
// surface otherwise; ZONAR_PRESENT=renderer or =surface forces one way.
std::unique_ptr<Window> CreateWindow(bool headless);

// Settles what the window system's libraries read from the environment,
// once, before the process starts any thread (the environment must not
// change while another thread may read it). The game takes no text input,
// so Xlib need not read the locale's compose table for the input method
// SDL opens with the video, about ten milliseconds of the start; a table
// the player names is still read.
void PrepareEnvironment();

// Writes an 800 x 600 frame as a PNG file. False on failure.
bool WriteFramePng(const std::string& path, const std::vector<uint32_t>& argb, int width,
                   int height);

}  // namespace window
