// Reads a PNG file into 0xAARRGGBB pixels, for checking screenshots.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

inline bool ReadPng(const std::string& path, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->argb.assign(static_cast<size_t>(image.width) * image.height, 0);
  bool ok = png_image_finish_read(&image, nullptr, out->argb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace testsupport
