// 8-bit channel arithmetic shared by every drawing path, so that the span
// kernels and the general rasterizer produce the same bytes.
#pragma once

#include <cstdint>

namespace gfx {

// round(a * b / 255) for a, b in 0..255, exactly, without a division.
inline uint32_t Mul8(uint32_t a, uint32_t b) { return ((a * b + 128u) * 257u) >> 16; }

inline uint32_t ChannelA(uint32_t c) { return c >> 24; }
inline uint32_t ChannelR(uint32_t c) { return (c >> 16) & 0xFFu; }
inline uint32_t ChannelG(uint32_t c) { return (c >> 8) & 0xFFu; }
inline uint32_t ChannelB(uint32_t c) { return c & 0xFFu; }

inline uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Per-channel Mul8 of two colours: the texture stage's modulate.
inline uint32_t Modulate(uint32_t x, uint32_t y) {
  return PackArgb(Mul8(ChannelA(x), ChannelA(y)), Mul8(ChannelR(x), ChannelR(y)),
                  Mul8(ChannelG(x), ChannelG(y)), Mul8(ChannelB(x), ChannelB(y)));
}

}  // namespace gfx
