// Reads a PNG file into 0xAARRGGBB pixels, for checking screenshots, and
// encodes pixels as PNG bytes, for test pictures.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// PNG bytes of w x h 0xAARRGGBB pixels.
inline std::string EncodePng(int w, int h, const std::vector<uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  return bytes;
}

// A picture of one colour.
inline std::string SolidPng(int w, int h, uint32_t argb) {
  return EncodePng(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
}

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
