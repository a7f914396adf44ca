// A window without a display: no SDL video at all. It keeps what a real
// window would report (mode, placement, cursor) and the presented frames.
#include "platform/window/WindowBackends.h"

namespace window {
namespace {

class HeadlessWindow final : public Window {
 public:
  bool Create(const std::string&, int x, int y) override {
    // A second Create without a Destroy between fails and leaves the placement untouched.
    if (exists_) return false;
    exists_ = true;
    Place(x, y);
    return true;
  }
  void Show() override {}
  void RaiseToFront() override {}
  bool Exists() const override { return exists_; }
  void Destroy() override { exists_ = false; }
  Rect OuterRect() override { return outer_; }

  // A caller that polls until false is done at once.
  bool PollEvent(Event*) override { return false; }

  Rect WorkArea() override { return kFallbackWorkArea; }
  bool DesktopMode(gfx::DisplayMode* out) override {
    out->width = kClientWidth;
    out->height = kClientHeight;
    out->refreshRate = 60;
    out->format = gfx::Format::X8R8G8B8;
    // Comes last so that an override can replace the format set above.
    DesktopFormatOverride(&out->format);
    return true;
  }

  bool SetFullscreen(bool fullscreen) override {
    if (!exists_) return false;
    // Only leaving full screen moves the window, to the centre of the work area rather than back
    // to its earlier position. Entering keeps outer_, so OuterRect still reports the windowed
    // rectangle.
    if (fullscreen_ && !fullscreen) {
      int x = 0, y = 0;
      CentredPosition(WorkArea(), &x, &y);
      Place(x, y);
    }
    fullscreen_ = fullscreen;
    return true;
  }
  bool Fullscreen() const override { return fullscreen_; }

  void CursorPos(int* x, int* y) override {
    *x = cursorX_;
    *y = cursorY_;
  }
  void SetCursorPos(int x, int y) override {
    // Stored unclamped, so CursorPos returns exactly what was set, even outside the client area.
    cursorX_ = x;
    cursorY_ = y;
  }
  void UseCustomCursor() override {}

  void KeepFrames(bool on) override {
    keepFrames_ = on;
    // The swap releases the buffer's memory, which clear() would keep; LastFrame is then empty.
    if (!on) std::vector<uint32_t>().swap(lastFrame_);
  }
  const std::vector<uint32_t>& LastFrame() const override { return lastFrame_; }

  int RefreshRate() override { return 60; }
  bool PresentWaitedForDisplay() const override { return false; }

  bool PresentFrame(const uint32_t* pixels, int width, int height, int pitch) override {
    // Checked before the copy, so a rejected frame leaves lastFrame_ as it was.
    if (!FrameUsable(pixels, width, height, pitch)) return false;
    if (keepFrames_) CopyFrame(pixels, width, height, pitch, &lastFrame_);
    return true;
  }

 private:
  // There are no borders, so the outer size equals the client size: with 800 x 600, Place(10, 20)
  // gives right 810 and bottom 620.
  void Place(int x, int y) { outer_ = Rect{x, y, x + kClientWidth, y + kClientHeight}; }

  bool exists_ = false;
  bool fullscreen_ = false;
  bool keepFrames_ = false;
  Rect outer_;
  int cursorX_ = 0;
  int cursorY_ = 0;
  std::vector<uint32_t> lastFrame_;
};

}  // namespace

std::unique_ptr<Window> CreateHeadlessWindow() { return std::make_unique<HeadlessWindow>(); }

}  // namespace window
