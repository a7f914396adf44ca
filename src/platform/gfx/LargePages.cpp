#include "platform/gfx/LargePages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gfx {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// From about three quarters of a large page on (the 800 x 600 back buffer
// is 1.8 MB): less would waste most of the page.
constexpr size_t kLargeFrom = kLargePage / 4 * 3;

size_t Rounded(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

}  // namespace

// Through operator new, as every other allocation: the allocation tests
// count them.
void* AllocateLarge(size_t bytes) {
  if (bytes < kLargeFrom) return ::operator new(bytes);
  if (bytes > static_cast<size_t>(-1) - kLargePage) throw std::bad_alloc();
  void* p = ::operator new (Rounded(bytes), std::align_val_t{kLargePage});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Advice only: without it the block is ordinary memory.
  madvise(p, Rounded(bytes), MADV_HUGEPAGE);
#endif
  return p;
}

void FreeLarge(void* p, size_t bytes) noexcept {
  if (bytes < kLargeFrom)
    ::operator delete(p);
  else
    ::operator delete (p, std::align_val_t{kLargePage});
}

}  // namespace gfx
