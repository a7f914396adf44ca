// An allocator for the pixels of large surfaces (a full screen, a 1024 x
// 1024 picture): such blocks are placed on 2 MB boundaries and the system
// is asked to back them with large pages. A picture sampled turned, as the
// field's falling fragments are, reads a new 4 KB page on nearly every row
// of texels, and the address translations missed then cost more than the
// filtering; a large page covers 512 such rows. Smaller blocks, and systems
// that do not take the advice, get ordinary memory.
#pragma once

#include <cstddef>
#include <new>

namespace gfx {

void* AllocateLarge(size_t bytes);  // throws std::bad_alloc
void FreeLarge(void* p, size_t bytes) noexcept;

template <typename T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargePageAllocator<U>&) const {
    return true;
  }
};

}  // namespace gfx
