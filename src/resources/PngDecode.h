// Whole-picture PNG decoding on libpng, from memory or from an open file.
// Every refusal and every libpng error ends in -1 with nothing kept, so a
// corrupt, truncated or oversized file can never leave half a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "resources/PictureBytes.h"

class PackArchive;

enum class PngLayout {
  Bgra8,   // accepts 8-bit RGB and RGBA; gives B, G, R, A (A = 255 for RGB)
  Grey16,  // accepts 16-bit greyscale; gives each sample's two bytes in file order
};

struct PngPicture {
  int width = 0;
  int height = 0;
  size_t byteSize = 0;  // width x height x bytes per pixel
  PictureBytes pixels;  // byteSize + 1 bytes, top row first; the last is 0
};

// 0 success, -1 not decodable or not of the layout's kind, -2 out of memory.
// libpng's complaint goes to the debug output unless `quiet`.
int DecodePng(const uint8_t* data, size_t size, PngLayout layout, PngPicture* out,
              bool quiet = false);
int DecodePngFile(std::FILE* file, PngLayout layout, PngPicture* out);
// The entry `name` of `archive`; -1 also when there is no such entry.
int DecodePngEntry(const PackArchive& archive, const std::string& name, PngLayout layout,
                   PngPicture* out, bool quiet = false);
