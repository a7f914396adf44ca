/*
 * Unpacks a canvas's ARGB pixels into tightly packed bytes and has libpng's simplified API
 * compress them in memory.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstring>

bool EncodePng(const Canvas& canvas, PngKind kind, std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  const int w = canvas.Width(), h = canvas.Height();
  if (w <= 0 || h <= 0) {
    *error = "empty picture";
    return false;
  }
  const int channels = kind == PngKind::Rgba ? 4 : 3;
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * channels);
  uint8_t* p = bytes.data();
  // Bytes go out as R, G, B and then A, so 0x80FF2010 becomes FF 20 10 80. For Rgb the alpha is
  // dropped without blending, leaving the colour as stored.
  for (uint32_t argb : canvas.Pixels()) {
    *p++ = static_cast<uint8_t>(argb >> 16);
    *p++ = static_cast<uint8_t>(argb >> 8);
    *p++ = static_cast<uint8_t>(argb);
    if (channels == 4) *p++ = static_cast<uint8_t>(argb >> 24);
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = kind == PngKind::Rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const png_int_32 stride = w * channels;
  // First pass sizes the output, second pass writes it.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), stride, nullptr)) {
    *error = std::string("libpng: ") + image.message;
    png_image_free(&image);
    return false;
  }
  // The second pass needs a buffer at least as large as the size just reported.
  out->resize(size);
  const bool ok =
      png_image_write_to_memory(&image, out->data(), &size, 0, bytes.data(), stride, nullptr) != 0;
  if (!ok) *error = std::string("libpng: ") + image.message;
  png_image_free(&image);
  if (!ok) {
    out->clear();
    return false;
  }
  // The write sets size to the bytes really used, so the buffer is trimmed to match.
  out->resize(size);
  return true;
}
