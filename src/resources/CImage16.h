// A 16-bit picture in memory for the message window: width x height
// two-byte pixels, rows top to bottom.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "resources/PictureBytes.h"

class PackArchive;

class CImage16 {
 public:
  // Frees any previous buffer and makes a zeroed one. False (and empty) for
  // a side below 1 or above the picture bound, or when memory runs out.
  bool Create(int width, int height);
  void Free();

  int Width() const { return width; }
  int Height() const { return height; }
  int ByteSize() const { return byteSize; }
  // width x height x 2 bytes plus one spare; nullptr while empty.
  uint8_t* Pixels() { return pixels.get(); }
  const uint8_t* Pixels() const { return pixels.get(); }

  // Writes `value` into every pixel as a native (little-endian) 16-bit word.
  void Fill(uint16_t value);

  // Accepts only 16-bit greyscale PNGs and keeps each sample's two bytes in
  // file order (most significant first). 0 success; -1 not found, not
  // decodable or another kind of PNG; -2 out of memory. On any failure the
  // image is left empty.
  int LoadPng(const std::string& name, const PackArchive& archive);

 private:
  PictureBytes pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t byteSize = 0;
};
