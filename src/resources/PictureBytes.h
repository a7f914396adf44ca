// The bytes of a decoded picture. A full-screen picture is nearly a large
// page: placed on a large page (see gfx::AllocateLarge) it is backed by one
// fault when first written instead of one per 4 KB page, and given back as
// one. Smaller pictures get ordinary memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct PictureBytesFree {
  size_t bytes = 0;
  void operator()(uint8_t* p) const noexcept;
};

using PictureBytes = std::unique_ptr<uint8_t[], PictureBytesFree>;

// `bytes` bytes, not cleared; empty when memory runs out.
PictureBytes AllocatePictureBytes(size_t bytes);
