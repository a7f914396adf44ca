// Chunk checksums for the PNG fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Rewrites the checksum of every complete chunk. Mutations almost always
// break one and libpng stops at the first, so the targets mend them for
// part of the inputs to reach the header and pixel handling behind.
inline void MendChecksums(std::vector<uint8_t>* bytes) {
  std::vector<uint8_t>& b = *bytes;
  size_t pos = 8;
  while (pos + 12 <= b.size()) {
    const uint32_t length = uint32_t{b[pos]} << 24 | uint32_t{b[pos + 1]} << 16 |
                            uint32_t{b[pos + 2]} << 8 | b[pos + 3];
    if (length > b.size() - pos - 12) break;
    const uint32_t crc = Crc32(&b[pos + 4], length + 4);
    for (int i = 0; i < 4; ++i) b[pos + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    pos += 12 + length;
  }
}
