/*
 * Lays out a Shift-JIS message, paints it with an OK button into a plain pixel buffer, and shows
 * that buffer in an SDL window until the player dismisses it. Drawing comes first and needs no
 * SDL, so a missing font ends the attempt before a window or the video subsystem is touched. The
 * picture carries the button's rectangle along with the pixels, and the event loop tests clicks
 * against that same rectangle. The SDL surface only borrows the pixels, so the picture has to
 * outlive it.
 */
#include "platform/os/MessageWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/text/GlyphFont.h"

namespace os {
namespace {

constexpr int kFontHeight = 16;
constexpr int kLineHeight = 20;
constexpr int kMargin = 20;
// With a margin on both sides the widest picture is 560 + 2 * 20 = 600.
constexpr int kMaxTextWidth = 560;
// At the limit the text takes 24 * 20 = 480 rows and the whole picture 20 + 480 + 20 + 26 + 10 =
// 556.
constexpr int kMaxLines = 24;  // a longer message is cut: the box must fit a screen
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
// Colours are 0xAARRGGBB like the picture's pixels, with alpha at FF so that blitting the picture
// covers what is under it.
constexpr uint32_t kBackground = 0xFFF0F0F0u;
constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kButtonFace = 0xFFE1E1E1u;
constexpr uint32_t kButtonEdge = 0xFF7A7A7Au;

// True for the first byte of a two-byte Shift-JIS character. The gap between the ranges holds the
// single-byte half-width katakana (0xA1 to 0xDF). The argument must be unsigned: a plain char may
// be negative there and would match neither range.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The message's lines: split at '\n' (a '\r' before it dropped), each cut
// at character boundaries where it would grow wider than the text area.
std::vector<std::string> WrapLines(const std::string& sjis, const text::GlyphFont& font) {
  std::vector<std::string> lines;
  std::string line;
  // Ends the current line and starts an empty one. An empty line is pushed too, which keeps the
  // blank lines of the message.
  auto flush = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < sjis.size();) {
    if (sjis[i] == '\n') {
      flush();
      ++i;
      continue;
    }
    // Steps by whole characters, so a trail byte is never examined as a character of its own or
    // split from its lead. A lead byte that ends the string has no partner and counts as one byte.
    const size_t n = IsLeadByte(static_cast<uint8_t>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    const std::string next = line + sjis.substr(i, n);
    // The line is measured together with the new character and ended before it if that is too
    // wide. Were each character 16 wide, 35 would fill the 560 exactly and the 36th would start
    // the next line. The check for an empty line lets a character wider than the area stand alone
    // instead of leaving a blank line before it.
    if (!line.empty() && font.MeasureText(next) > kMaxTextWidth) flush();
    line += sjis.substr(i, n);
    i += n;
  }
  // The last line has no '\n' to end it. An empty message therefore still gives one empty line,
  // and "a\n" gives two, the second one empty.
  flush();
  // The limit counts lines after wrapping, so one long paragraph can reach it without any '\n'.
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  return lines;
}

// Right and bottom are exclusive. The rectangle is clipped to the picture first, because the fill
// writes straight into the pixel vector without a bounds check.
void FillRect(MessagePicture* p, int left, int top, int right, int bottom, uint32_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, p->width);
  bottom = std::min(bottom, p->height);
  for (int y = top; y < bottom; ++y) {
    std::fill_n(p->pixels.begin() + static_cast<ptrdiff_t>(y) * p->width + left,
                std::max(right - left, 0), colour);
  }
}

// Ink over the background by the text's coverage.
void DrawText(MessagePicture* p, const text::GlyphFont& font, const std::string& sjis, int x, int y,
              int width) {
  text::TextBitmap bitmap;
  // Text that cannot be rendered is left out and the rest of the picture stands.
  if (!font.RenderText(sjis, width, kFontHeight, text::TextAlign::Left, &bitmap)) return;
  // Only the right and bottom edges are clipped here, so x and y must not be negative.
  for (int row = 0; row < bitmap.height && y + row < p->height; ++row) {
    for (int col = 0; col < bitmap.width && x + col < p->width; ++col) {
      const uint32_t c = bitmap.pixels[static_cast<size_t>(row) * bitmap.width + col];
      // Uncovered pixels keep what is already there, which lets the same routine write on the
      // background and on the button face.
      if (c == 0) continue;
      uint32_t& px = p->pixels[static_cast<size_t>(y + row) * p->width + x + col];
      // Alpha starts opaque and the loop adds blue, green and red in turn, each weighted by
      // coverage out of 255. Half-covered ink on the background gives (240 * 127 + 0 * 128) / 255
      // = 119 in each channel; full coverage gives the ink itself.
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t bg = (px >> shift) & 0xFF;
        const uint32_t fg = (kInk >> shift) & 0xFF;
        out |= ((bg * (255 - c) + fg * c) / 255) << shift;
      }
      px = out;
    }
  }
}

}  // namespace

// Works in a fixed order: the font is needed to wrap, the wrapped lines give the size, and the
// size must be known before the pixels are allocated and painted. When the font fails, *out is
// left as it was.
bool DrawMessagePicture(const std::string& bodySjis, MessagePicture* out) {
  text::GlyphFont font;
  std::string error;
  if (!font.Create("ＭＳ ゴシック", kFontHeight, 400, false, &error)) return false;
  const std::vector<std::string> lines = WrapLines(bodySjis, font);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, font.MeasureText(line));
  // WrapLines lets a single character exceed the text area, so the measured width is capped again
  // to keep the picture within 600.
  textWidth = std::min(textWidth, kMaxTextWidth);

  MessagePicture& p = *out;
  // A short message still gets 240 + 40 = 280 of width, which leaves room for the button; a widest
  // line of 300 gives 340.
  p.width = std::max(textWidth, 240) + 2 * kMargin;
  const int textHeight = static_cast<int>(lines.size()) * kLineHeight;
  // From top to bottom: margin, text, margin, button, half a margin. One line of text gives 20 +
  // 20 + 20 + 26 + 10 = 96.
  p.height = kMargin + textHeight + kMargin + kButtonHeight + kMargin / 2;
  // The background has to be in place before any text, since DrawText blends with the pixels it
  // finds.
  p.pixels.assign(static_cast<size_t>(p.width) * p.height, kBackground);
  for (size_t i = 0; i < lines.size(); ++i) {
    DrawText(&p, font, lines[i], kMargin, kMargin + static_cast<int>(i) * kLineHeight,
             textWidth + 1);
  }

  // The button sits in the lower right corner. In a 280 by 96 picture it spans 172 to 260 across
  // and 60 to 86 down, 20 below the end of a single text line.
  p.buttonRight = p.width - kMargin;
  p.buttonLeft = p.buttonRight - kButtonWidth;
  p.buttonBottom = p.height - kMargin / 2;
  p.buttonTop = p.buttonBottom - kButtonHeight;
  // The edge colour fills the whole button and the face then covers all but its outermost pixels,
  // leaving a frame one pixel wide. In the other order the edge would hide the face.
  FillRect(&p, p.buttonLeft, p.buttonTop, p.buttonRight, p.buttonBottom, kButtonEdge);
  FillRect(&p, p.buttonLeft + 1, p.buttonTop + 1, p.buttonRight - 1, p.buttonBottom - 1,
           kButtonFace);
  const std::string ok = "OK";
  const int okWidth = font.MeasureText(ok);
  // Centred in the button by halving the space left over: vertically (26 - 16) / 2 = 5 below its
  // top. It must follow the face, which would otherwise paint over it.
  DrawText(&p, font, ok, p.buttonLeft + (kButtonWidth - okWidth) / 2,
           p.buttonTop + (kButtonHeight - kFontHeight) / 2, okWidth + 1);
  return true;
}

// Blocks its caller until the box is dismissed. The result tells whether the picture was first
// presented successfully, not how the player closed it.
bool ShowMessageWindow(const std::string& captionUtf8, const std::string& bodySjis) {
  MessagePicture picture;
  if (!DrawMessagePicture(bodySjis, &picture)) return false;
  // Remembered so that the video subsystem is shut down at the end only if it was started here; a
  // game window already using it must keep it.
  const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!videoWasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;

  SDL_Window* window =
      SDL_CreateWindow(captionUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       picture.width, picture.height, SDL_WINDOW_SHOWN);
  // SDL does not copy these pixels, so `picture` must stay alive and its vector unchanged until
  // the surface is freed. Rows are packed, hence a pitch of four bytes per pixel, and ARGB8888
  // matches the 0xAARRGGBB values.
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                         picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  bool shown = false;
  // Either creation can fail alone, so both are checked here and each is released separately
  // below.
  if (window != nullptr && source != nullptr) {
    auto present = [&] {
      // Asked for afresh on every call, because SDL invalidates a window's surface when the window
      // is resized.
      SDL_Surface* target = SDL_GetWindowSurface(window);
      if (target == nullptr) return false;
      SDL_BlitSurface(source, nullptr, target, nullptr);
      return SDL_UpdateWindowSurface(window) == 0;
    };
    shown = present();
    // If the first present fails, the loop is skipped: waiting on a box nobody can see would hang
    // the caller.
    bool done = !shown;
    while (!done) {
      SDL_Event e;
      // Zero means that 200 ms passed without an event; the loop then simply waits again.
      if (SDL_WaitEventTimeout(&e, 200) == 0) continue;
      switch (e.type) {
        case SDL_QUIT: done = true; break;
        case SDL_WINDOWEVENT:
          // The queue is shared by the whole process, so events are matched by window ID. Closing
          // another window must not dismiss this box.
          if (e.window.windowID != SDL_GetWindowID(window)) break;
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
          // Uncovering or resizing can lose what the window showed, and nothing else repaints it
          // while this loop runs.
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            present();
          }
          break;
        case SDL_KEYDOWN:
          if (e.key.windowID != SDL_GetWindowID(window)) break;
          // The breaks inside this switch leave only the inner one; the outer case needs its own
          // break after it.
          switch (e.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_ESCAPE:
            case SDLK_SPACE: done = true; break;
            default: break;
          }
          break;
        case SDL_MOUSEBUTTONUP:
          // The picture is blitted unscaled to the window's top left corner, so mouse positions
          // compare directly with picture coordinates. Right and bottom are exclusive as in
          // FillRect: with a button from 172 to 260, x = 259 hits and x = 260 misses.
          if (e.button.windowID == SDL_GetWindowID(window) && e.button.button == SDL_BUTTON_LEFT &&
              e.button.x >= picture.buttonLeft && e.button.x < picture.buttonRight &&
              e.button.y >= picture.buttonTop && e.button.y < picture.buttonBottom) {
            done = true;
          }
          break;
        default: break;
      }
    }
  }
  // Frees the surface but not the borrowed pixels, which go with `picture`. The window is
  // destroyed before the video subsystem it belongs to is shut down.
  if (source != nullptr) SDL_FreeSurface(source);
  if (window != nullptr) SDL_DestroyWindow(window);
  if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown;
}

}  // namespace os
