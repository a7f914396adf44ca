// Screenshots: a presented frame written as an 8-bit RGB PNG. The frame's
// alpha byte is dropped: the back buffer has no meaningful alpha.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/window/Window.h"

namespace window {

bool WriteFramePng(const std::string& path, const std::vector<uint32_t>& argb, int width,
                   int height) {
  if (width <= 0 || height <= 0 || path.empty()) return false;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (argb.size() < count) return false;
  std::vector<unsigned char> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    rgb[i * 3 + 0] = static_cast<unsigned char>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<unsigned char>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(argb[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Written beside the target and renamed, so a failed write never leaves
  // a broken picture under the real name.
  const std::string temp = path + ".tmp";
  const bool written =
      png_image_write_to_file(&image, temp.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
  png_image_free(&image);
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace window
