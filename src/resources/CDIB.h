// A 32-bit canvas in plain memory with BMP save and load, for the save-slot
// thumbnails. Rows are kept bottom row first, as a BMP of positive height
// stores them; the pixel bytes are B, G, R, A.
//
// Files are written in the game's own layout: pixel data at offset 57,
// after the 40-byte info header and 3 zero bytes, with a size field 3 bytes
// short. Loading follows the header's pixel offset, so these files and
// ordinary uncompressed 32-bit BMP files both load.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDIB {
 public:
  static constexpr int kInfoBytes = 43;  // 40-byte header + 3 zero bytes
  static constexpr int kFileHeaderBytes = 14;
  static constexpr int kPixelOffset = kFileHeaderBytes + kInfoBytes;

  // Frees the previous canvas and makes a zeroed one. On failure (a side
  // below 1 or above the picture bound, or no memory) notes it on the
  // debugger output and returns false with the canvas empty.
  bool CreateCanvas(int width, int height);
  void Free();

  // Writes the canvas to `path` (relative to the game directory, or
  // absolute), replacing it whole (never through a link). False when empty
  // or when the file cannot be written.
  bool SaveBmp(const std::string& path) const;
  // Reads a 32-bit uncompressed BMP (top-down files are turned bottom row
  // first). Every header field is checked against the file before anything
  // is read; on failure the canvas is left as it was.
  bool LoadBmp(const std::string& path);

  int Width() const { return width; }
  int Height() const { return height; }
  int ByteSize() const { return byteSize; }
  uint8_t* Bits() { return bits.get(); }
  const uint8_t* Bits() const { return bits.get(); }
  const std::array<uint8_t, kInfoBytes>& Info() const { return info; }

 private:
  void Install(std::unique_ptr<uint8_t[]> pixels, int w, int h);

  std::array<uint8_t, kInfoBytes> info{};
  std::unique_ptr<uint8_t[]> bits;
  int32_t width = 0;
  int32_t height = 0;
  int32_t byteSize = 0;
};
