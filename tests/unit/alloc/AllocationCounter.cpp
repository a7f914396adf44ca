/*
 * Replaces the global operator new and delete so that heap allocations can be counted between
 * Start and Stop. The replaced forms of new go through two helpers, which add to the count when
 * the calling thread's flag is on and then take the memory from the C allocator, where the deletes
 * return it. The flag belongs to one thread but the total is shared, so Start and Stop must be
 * called on the thread being measured.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Only the test's own thread is counted, and only while switched on.
thread_local bool counting = false;
std::atomic<long> allocations{0};

// Break here in a debugger to see what allocated.
[[gnu::noinline]] void NoteAllocation() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  asm volatile("");
}

void* Allocate(std::size_t size) {
  if (counting) NoteAllocation();
  // malloc(0) may return null, which the check below would report as bad_alloc.
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (counting) NoteAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc is given a multiple of the alignment: 40 bytes at 32 become 71 / 32 * 32 = 64. A
  // size of 0 stays 0 here and is raised to one whole alignment below.
  const std::size_t rounded = (size + a - 1) / a * a;
  void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program, so exhaustion becomes the null
  // these forms promise.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Memory from aligned_alloc is released by plain free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace alloccount {

void Start() {
  allocations = 0;
  counting = true;
}

long Stop() {
  counting = false;
  return allocations.load();
}

}  // namespace alloccount
