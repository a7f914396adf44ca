/*
 * Owns the pixel and depth storage behind surfaces and textures, and keeps what the draw code
 * reads about it in step with the contents. Allocate must succeed before pixels can be used; Lock
 * hands out bytes to write, and Unlock converts them to 32-bit ARGB, reclassifies where alpha can
 * vary and raises the version. Draws take the storage through AsColorTarget, AsDepthTarget and
 * AsSampleSource, and report back through ContentsDrawn. Lock, Unlock and the destructor take the
 * link's mutex themselves, while the device-side methods expect it held.
 */
#include "platform/gfx/Surfaces.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/gfx/Formats.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gfx {

namespace {

// Ids start at 1 because AsSampleSource reports 0 for a locked surface. Atomic, since the
// constructor draws an id without taking the link's mutex.
std::atomic<uint64_t> g_nextSurfaceId{1};

bool IsArgb32(Format f) { return f == Format::A8R8G8B8 || f == Format::X8R8G8B8; }

// Stands in for the device's palette when a conversion runs with no device: 256 zero entries that
// live as long as the program.
const uint32_t* NoPalette() {
  static const uint32_t zeros[256] = {};
  return zeros;
}

// From a few pages on a block comes from the system; below, clearing it is
// cheaper than a mapping.
constexpr size_t kFreshFrom = size_t{64} << 10;
constexpr size_t kLargePage = size_t{2} << 20;
// 1.5 MB: an 800 x 600 surface has 1,920,000 bytes and gets one whole large page, while 640 x 480,
// at 1,228,800, stays on 4096-byte pages.
constexpr size_t kLargeFrom = kLargePage / 4 * 3;

size_t RoundedTo(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// Under AddressSanitizer every block comes from operator new, so that
// overruns of pixels stay caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFromSystem = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFromSystem = false;
#else
constexpr bool kFromSystem = true;
#endif
#else
constexpr bool kFromSystem = true;
#endif

}  // namespace

// The old block goes first, so a throw leaves the object empty rather than with its former pixels.
void PixelBlock::Assign(size_t count) {
  Free();
  if (count == 0) return;
  // Limits bytes to half the range of size_t, so that neither rounding up nor the extra large page
  // below can overflow.
  if (count > static_cast<size_t>(-1) / 8) throw std::bad_alloc();
  const size_t bytes = count * sizeof(uint32_t);
#if defined(__linux__)
  if (kFromSystem && bytes >= kFreshFrom) {
    const bool large = bytes >= kLargeFrom;
    const size_t length = RoundedTo(bytes, large ? kLargePage : size_t{4096});
    // A large block is cut out of a mapping one large page longer, at a
    // 2 MB boundary; the ends beyond it go back.
    const size_t span = large ? length + kLargePage : length;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(p);
    if (large) {
      const auto address = reinterpret_cast<uintptr_t>(start);
      // With 2 MB wanted, the span is 4 MB. If it starts 1 MB past a boundary, aligned lies 1 MB
      // further on, and 1 MB is returned at each end.
      auto* aligned = start + (RoundedTo(address, kLargePage) - address);
      if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
      const size_t tail = static_cast<size_t>(start + span - (aligned + length));
      if (tail > 0) munmap(aligned + length, tail);
      start = aligned;
#if defined(MADV_HUGEPAGE)
      madvise(start, length, MADV_HUGEPAGE);  // advice only
#endif
    }
    data_ = reinterpret_cast<uint32_t*>(start);
    size_ = count;
    // The rounded length, not the bytes asked for: Free must unmap the same range, and a nonzero
    // value tells it to use munmap instead of operator delete.
    mapped_ = length;
    return;
  }
#endif
  data_ = static_cast<uint32_t*>(::operator new(bytes));
  std::memset(data_, 0, bytes);
  size_ = count;
}

void PixelBlock::Populate() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (mapped_ > 0) madvise(data_, mapped_, MADV_POPULATE_WRITE);
#endif
}

void PixelBlock::Free() {
  if (data_ == nullptr) return;
#if defined(__linux__)
  if (mapped_ > 0) {
    munmap(data_, mapped_);
  } else {
    ::operator delete(data_);
  }
#else
  ::operator delete(data_);
#endif
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

SurfaceImpl::SurfaceImpl(std::shared_ptr<DeviceLink> link, SurfaceKind kind, bool renderTarget,
                         bool countsForReset)
    : link_(std::move(link)),
      kind_(kind),
      renderTarget_(renderTarget),
      countsForReset_(countsForReset),
      id_(g_nextSurfaceId.fetch_add(1)) {}

// The device pointer is read under the mutex; it is null when there is no device left to tell.
SurfaceImpl::~SurfaceImpl() {
  std::lock_guard<DeviceLock> lock(link_->mutex);
  if (link_->device) link_->device->SurfaceGone(this);
}

// Everything derived from the old contents is reset along with the storage, and the version rises
// so that the new contents count as a change.
bool SurfaceImpl::Allocate(int width, int height, Format format) {
  try {
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    argb_.Free();
    native_.clear();
    depth_.clear();
    depthBlocks_.clear();
    cells_.clear();
    colorPending_.clear();
    pendingBlocks_ = 0;
    if (kind_ == SurfaceKind::Depth) {
      depth_.assign(n, 0xFFFF);
      depthMinBound = 0xFFFF;
      const int block = 1 << kDepthBlockShift;
      // Rounded up, so blocks cut by the edge count: 600 rows in blocks of 16 make 38, the last 8
      // rows high. 0xFFFF without the pending bit says the values are already stored.
      depthBlocks_.assign(
          static_cast<size_t>((width + block - 1) / block) * ((height + block - 1) / block),
          0xFFFF);
    } else {
      argb_.Assign(n);
      if (kind_ == SurfaceKind::BackBuffer)
        colorPending_.assign(static_cast<size_t>((width + 15) >> kColorBlockShift) *
                                 ((height + 15) >> kColorBlockShift),
                             0);
      if (kind_ == SurfaceKind::TextureLevel)
        cells_.assign(static_cast<size_t>((width + kCellSize - 1) >> kCellShift) *
                          ((height + kCellSize - 1) >> kCellShift),
                      kCellMixed);
      // The two 32-bit formats are locked directly in argb_; an empty native_ is how Lock and
      // RefreshFromNative recognize them.
      bool needsNative = !IsArgb32(format);
      if (needsNative) native_.assign(n * static_cast<size_t>(BytesPerPixel(format)), 0);
    }
  } catch (const std::bad_alloc&) {
    argb_.Free();
    native_ = {};
    depth_ = {};
    depthBlocks_ = {};
    cells_ = {};
    colorPending_ = {};
    return false;
  }
  width_ = width;
  height_ = height;
  format_ = format;
  paletted_ = IsPaletted(format);
  locked_ = false;
  populated_ = false;
  paletteVersion_ = 0;
  // Cleared storage: formats without alpha read as opaque black.
  opaque_ = format == Format::X8R8G8B8 || format == Format::R5G6B5;
  cellsKnown_ = false;
  // Gives the zeroed native pixels their ARGB counterpart, black with alpha 255, since no
  // conversion runs before the first Unlock.
  if (format == Format::R5G6B5) std::fill(argb_.begin(), argb_.end(), 0xFF000000u);
  ++version_;
  return true;
}

Result SurfaceImpl::Lock(LockedRect* out) {
  if (!out) return E_Pointer;
  if (kind_ == SurfaceKind::Depth) return Err_InvalidCall;  // 16-bit depth is not lockable
  std::lock_guard<DeviceLock> lock(link_->mutex);
  if (locked_) return Err_InvalidCall;
  if (link_->device) link_->device->BeforeSurfaceChange(this);
  // Pending blocks still hold old pixels in argb_, and the caller or the conversion below is about
  // to read them.
  ResolvePendingColor();
  // A lock is nearly always an upload of the whole texture.
  if (!populated_) {
    populated_ = true;
    argb_.Populate();
  }
  if (native_.empty()) {
    out->bits = argb_.data();
    out->pitch = width_ * 4;
  } else {
    if (kind_ == SurfaceKind::BackBuffer) {
      // Rendering happens in 32 bits; hand out the back buffer's own format.
      int bpp = BytesPerPixel(format_);
      for (int y = 0; y < height_; ++y)
        RowFromArgb(format_, argb_.data() + static_cast<size_t>(y) * width_,
                    native_.data() + static_cast<size_t>(y) * width_ * bpp, width_);
    }
    out->bits = native_.data();
    out->pitch = width_ * BytesPerPixel(format_);
  }
  // The mutex is released on return, so this flag alone marks the time until Unlock; a second Lock
  // meanwhile fails.
  locked_ = true;
  return Ok;
}

Result SurfaceImpl::Unlock() {
  if (kind_ == SurfaceKind::Depth) return Err_InvalidCall;
  std::lock_guard<DeviceLock> lock(link_->mutex);
  if (!locked_) return Err_InvalidCall;
  locked_ = false;
  RefreshFromNative(link_->device);
  // Such a surface has no native_, so RefreshFromNative returned without classifying anything.
  if (format_ == Format::A8R8G8B8) ClassifyCells();
  ++version_;
  return Ok;
}

void SurfaceImpl::RefreshFromNative(const DeviceHooks* device) {
  if (native_.empty()) return;
  const uint32_t* palette = device ? device->Palette() : NoPalette();
  // Remembers which palette the texels were made with, for RefreshPalette to compare before the
  // next sampling.
  paletteVersion_ = device ? device->PaletteVersion() : 0;
  int bpp = BytesPerPixel(format_);
  for (int y = 0; y < height_; ++y)
    RowToArgb(format_, native_.data() + static_cast<size_t>(y) * width_ * bpp,
              argb_.data() + static_cast<size_t>(y) * width_, width_, palette);
  switch (format_) {
    case Format::R5G6B5: opaque_ = true; break;
    default: ClassifyCells(); break;
  }
}

// Per cell: every texel's alpha 255, every one 0, or neither; and the whole
// texture opaque when every cell is.
void SurfaceImpl::ClassifyCells() {
  opaque_ = true;
  // Other kinds have no cell table; for them the scan only settles opaque_.
  cellsKnown_ = kind_ == SurfaceKind::TextureLevel && !cells_.empty();
  const int cellsPerRow = (width_ + kCellSize - 1) >> kCellShift;
  const int cellRows = (height_ + kCellSize - 1) >> kCellShift;
  for (int cy = 0; cy < cellRows; ++cy) {
    const int y0 = cy << kCellShift, y1 = std::min(y0 + kCellSize, height_);
    for (int cx = 0; cx < cellsPerRow; ++cx) {
      const int x0 = cx << kCellShift, x1 = std::min(x0 + kCellSize, width_);
      // ANDed and ORed over the cell: alphas 255 and 128 give all 128 and any 255, hence mixed.
      // Only all at 255 means opaque, and only any at 0 means clear.
      uint32_t all = 0xFF000000u, any = 0;
      for (int y = y0; y < y1; ++y) {
        const uint32_t* row = argb_.data() + static_cast<size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) {
          all &= row[x];
          any |= row[x];
        }
      }
      all &= 0xFF000000u;
      any &= 0xFF000000u;
      if (all != 0xFF000000u) opaque_ = false;
      if (cellsKnown_)
        cells_[static_cast<size_t>(cy) * cellsPerRow + cx] = all == 0xFF000000u ? kCellOpaque
                                                             : any == 0         ? kCellClear
                                                                                : kCellMixed;
    }
  }
}

void SurfaceImpl::RefreshPalette(const DeviceHooks* device) {
  if (device && paletteVersion_ != device->PaletteVersion()) RefreshFromNative(device);
}

// Marks every block and writes no pixels. A second clear simply replaces the colour, as no block
// keeps anything of the first.
bool SurfaceImpl::DeferClear(uint32_t argb) {
  if (colorPending_.empty()) return false;
  std::fill(colorPending_.begin(), colorPending_.end(), uint8_t{1});
  pendingBlocks_ = static_cast<int>(colorPending_.size());
  pendingColor_ = argb;
  return true;
}

void SurfaceImpl::ResolvePendingColor() {
  // The gfx:: is needed because this member hides the free function of the same name. The corners
  // are inclusive.
  if (pendingBlocks_ > 0) gfx::ResolvePendingColor(AsColorTarget(), 0, 0, width_ - 1, height_ - 1);
}

void SurfaceImpl::ContentsDrawn() {
  ++version_;
  // Cell classes from before the draw could make a sprite skip or copy texels wrongly; without
  // them TryDrawSpriteTL treats the texels as mixed.
  cellsKnown_ = false;
  if (format_ == Format::A8R8G8B8) opaque_ = false;
}

TextureImpl::TextureImpl(std::shared_ptr<DeviceLink> link, Pool pool, bool renderTarget)
    : pool_(pool),
      level_(std::move(link), SurfaceKind::TextureLevel, renderTarget, pool == Pool::Default) {}

}  // namespace gfx
