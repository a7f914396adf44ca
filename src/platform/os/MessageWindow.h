// A message box of our own, for when SDL's cannot come up: on X11 it needs
// zenity, or core fonts with Unicode coverage that plain X servers lack, and
// neither would show Japanese text. The message is drawn with the game's
// font into a small window with an OK button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct MessagePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top down
  // The OK button.
  int buttonLeft = 0, buttonTop = 0, buttonRight = 0, buttonBottom = 0;
};

// Lays out the Shift-JIS message (lines at '\n', long lines wrapped) and
// draws it with the OK button. False when no font can be opened.
bool DrawMessagePicture(const std::string& bodySjis, MessagePicture* out);

// Shows the message in a window until OK, Enter, Escape, Space or the close
// button. False when no window can be made (no display, no font).
bool ShowMessageWindow(const std::string& captionUtf8, const std::string& bodySjis);

}  // namespace os
