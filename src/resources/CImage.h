// A 32-bit picture in memory: rows top to bottom, each pixel B, G, R, A
// (a little-endian 0xAARRGGBB value), decoded from PNG and combined here
// before it is uploaded into a texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "resources/PictureBytes.h"

class PackArchive;
struct PngPicture;

class CImage {
 public:
  // Frees any previous buffer and makes a zeroed one. False (and empty) for
  // a side below 1 or above the picture bound, or when memory runs out.
  bool Create(int width, int height);
  void Free();

  int Width() const { return width; }
  int Height() const { return height; }
  int ByteSize() const { return byteSize; }
  // width x height x 4 bytes plus one spare; nullptr while empty.
  uint8_t* Pixels() { return pixels.get(); }
  const uint8_t* Pixels() const { return pixels.get(); }

  // Writes `value` (0xAARRGGBB) into every pixel.
  void Fill(uint32_t value);

  // Copies a width x height rectangle from `source` at (sourceX, sourceY)
  // to (destX, destY) here; returns the rows copied. Copies nothing when
  // the destination rectangle does not lie inside this image, nor when the
  // source rectangle does not lie inside `source`. Copying within one image
  // is safe even where the rectangles overlap.
  int Blit(const CImage& source, int destX, int destY, int width, int height, int sourceX,
           int sourceY);

  // 0 success; -1 not found, not decodable or not 8-bit RGB / RGBA; -2 out
  // of memory. On any failure the image is left empty. RGB becomes opaque.
  int LoadPng(const std::string& name, const PackArchive& archive);
  // The same from a loose file, `path` relative to the game directory.
  // Absolute paths and ".." components are refused (and logged): the name
  // may come from a saved game.
  int LoadPngFile(const std::string& path);

 private:
  void Adopt(PngPicture* picture);

  PictureBytes pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t byteSize = 0;
};
