/*
 * Sorts pixel formats by size and kind, and converts rows of them to and from 32-bit ARGB, with a
 * separate loop or copy for each layout. Nothing is kept between calls: the caller supplies source
 * and target rows of n pixels and, for the paletted formats, a palette that covers each index
 * found in the row. 16-bit pixels are put together low byte first, so their rows need no
 * alignment.
 */
#include "platform/gfx/Formats.h"

#include <cstring>

namespace gfx {

// Unknown gives 0, so a row size worked out from it is 0 as well.
int BytesPerPixel(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: return 4;
    case Format::R8G8B8: return 3;
    case Format::R5G6B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8P8:
    case Format::D16: return 2;
    case Format::P8: return 1;
    case Format::Unknown: break;
  }
  return 0;
}

bool IsTextureFormat(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::R5G6B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8P8:
    case Format::P8: return true;
    default: return false;
  }
}

bool IsPaletted(Format f) { return f == Format::A8P8 || f == Format::P8; }

namespace {

// The top bits fill the freed low ones, so both ends of the range are exact: of 5 bits, 31 becomes
// 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void RowToArgb(Format f, const uint8_t* src, uint32_t* dst, int n, const uint32_t* palette) {
  switch (f) {
    case Format::A8R8G8B8: std::memcpy(dst, src, static_cast<size_t>(n) * 4); return;
    case Format::X8R8G8B8:
      for (int i = 0; i < n; ++i) {
        uint32_t v;
        // Copied through a local because src is a byte pointer and may not be aligned for a 32-bit
        // read.
        std::memcpy(&v, src + i * 4, 4);
        dst[i] = v | 0xFF000000u;
      }
      return;
    case Format::R5G6B5:
      for (int i = 0; i < n; ++i) {
        uint32_t v = Load16(src + i * 2);
        dst[i] =
            0xFF000000u | (Widen5(v >> 11) << 16) | (Widen6((v >> 5) & 63) << 8) | Widen5(v & 31);
      }
      return;
    case Format::A1R5G5B5:
      for (int i = 0; i < n; ++i) {
        uint32_t v = Load16(src + i * 2);
        dst[i] = ((v & 0x8000u) ? 0xFF000000u : 0u) | (Widen5((v >> 10) & 31) << 16) |
                 (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31);
      }
      return;
    case Format::A4R4G4B4:
      for (int i = 0; i < n; ++i) {
        uint32_t v = Load16(src + i * 2);
        // Times 17 repeats the four bits in both halves of the byte: 0xA * 17 = 0xAA, and 15 gives
        // 255.
        dst[i] = ((v >> 12) * 17u) << 24 | (((v >> 8) & 15) * 17u) << 16 |
                 (((v >> 4) & 15) * 17u) << 8 | (v & 15) * 17u;
      }
      return;
    case Format::A8P8:
      // Low byte: palette index; high byte: the pixel's own alpha.
      for (int i = 0; i < n; ++i) {
        uint32_t v = Load16(src + i * 2);
        dst[i] = (palette[v & 0xFF] & 0x00FFFFFFu) | ((v >> 8) << 24);
      }
      return;
    case Format::P8:
      for (int i = 0; i < n; ++i) dst[i] = palette[src[i]];
      return;
    // R8G8B8, D16 and Unknown end here: the row is filled with transparent black rather than left
    // unset.
    default: std::memset(dst, 0, static_cast<size_t>(n) * 4); return;
  }
}

void RowFromArgb(Format f, const uint32_t* src, uint8_t* dst, int n) {
  if (f == Format::R5G6B5) {
    for (int i = 0; i < n; ++i) {
      uint32_t c = src[i];
      // The low bits are cut off, not rounded: 0xFFFF8040 becomes 0xF800 | 0x0400 | 0x0008 =
      // 0xFC08, stored as 08 then FC.
      uint32_t v = ((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu);
      dst[i * 2] = static_cast<uint8_t>(v);
      dst[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
    }
    return;
  }
  std::memcpy(dst, src, static_cast<size_t>(n) * 4);
}

}  // namespace gfx
