/*
 * Ties gfx::AllocateLarge to gfx::FreeLarge: the deleter carries the byte count for the release,
 * and std::bad_alloc becomes an empty pointer.
 */
#include "resources/PictureBytes.h"

#include <new>

#include "platform/gfx/LargePages.h"

void PictureBytesFree::operator()(uint8_t* p) const noexcept { gfx::FreeLarge(p, bytes); }

PictureBytes AllocatePictureBytes(size_t bytes) {
  try {
    return PictureBytes(static_cast<uint8_t*>(gfx::AllocateLarge(bytes)), PictureBytesFree{bytes});
  } catch (const std::bad_alloc&) {
    return PictureBytes();
  }
}
