// Surfaces and textures of the software device. Colour surfaces keep 32-bit
// ARGB pixels that the rasterizer draws into and samples from; formats of
// other sizes also keep their own bytes, which Lock hands out and Unlock
// converts back. Depth surfaces hold 16-bit values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/LargePages.h"
#include "platform/gfx/Raster.h"

namespace gfx {

class SurfaceImpl;

// What a surface asks of the device it came from. Called with the link's
// mutex held.
class DeviceHooks {
 public:
  virtual ~DeviceHooks() = default;
  virtual void BeforeSurfaceChange(SurfaceImpl* s) = 0;  // its contents are about to change
  virtual void SurfaceGone(SurfaceImpl* s) = 0;
  virtual const uint32_t* Palette() const = 0;
  virtual uint64_t PaletteVersion() const = 0;
};

// The device's lock. Nearly every call finds it free (one thread draws; a
// movie thread now and then fills a texture), so taking it is one atomic
// exchange; a thread that finds it held yields until it is released.
class DeviceLock {
 public:
  void lock() {
    while (locked_.exchange(true, std::memory_order_acquire))
      while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

// Shared between a device and its resources, which may outlive it. The
// lock makes the device safe for a second thread that fills textures.
struct DeviceLink {
  DeviceLock mutex;
  DeviceHooks* device = nullptr;
};

enum class SurfaceKind { BackBuffer, TextureLevel, Depth };

// Pixels that start out zero. Blocks of some size come straight from the
// system, whose fresh pages read as zero and cost nothing until written: a
// texture filled right after it is made is written once instead of being
// cleared first, and one never written takes no memory. Blocks of nearly a
// large page or more are placed on 2 MB boundaries and offered large pages,
// as LargePageAllocator does.
class PixelBlock {
 public:
  PixelBlock() = default;
  ~PixelBlock() { Free(); }
  PixelBlock(const PixelBlock&) = delete;
  PixelBlock& operator=(const PixelBlock&) = delete;

  void Assign(size_t count);  // count zero pixels; throws std::bad_alloc
  // Backs every page at once, for a block about to be written whole: one
  // call instead of a fault per page. Advice only.
  void Populate();
  void Free();
  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }
  uint32_t* begin() { return data_; }
  uint32_t* end() { return data_ + size_; }
  size_t size() const { return size_; }

 private:
  uint32_t* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes mapped from the system; 0: from operator new
};

class SurfaceImpl final : public Surface {
 public:
  SurfaceImpl(std::shared_ptr<DeviceLink> link, SurfaceKind kind, bool renderTarget,
              bool countsForReset);
  ~SurfaceImpl() override;
  SurfaceImpl(const SurfaceImpl&) = delete;
  SurfaceImpl& operator=(const SurfaceImpl&) = delete;

  // (Re)allocates storage, cleared (see PixelBlock); false when memory ran out.
  bool Allocate(int width, int height, Format format);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  Format GetFormat() const override { return format_; }
  Result Lock(LockedRect* out) override;
  Result Unlock() override;

  // Device side; the link's mutex is held.
  SurfaceKind Kind() const { return kind_; }
  bool IsRenderTarget() const { return renderTarget_; }
  bool CountsForReset() const { return countsForReset_; }
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }
  const DeviceLink* Link() const { return link_.get(); }
  // Inline: they are taken once per draw.
  ColorTarget AsColorTarget() {
    ColorTarget t;
    t.pixels = argb_.data();
    t.width = width_;
    t.height = height_;
    t.pitch = width_;
    if (!colorPending_.empty()) {
      t.pending = colorPending_.data();
      t.pendingCount = &pendingBlocks_;
      t.pendingColor = pendingColor_;
      t.blocksPerRow = (width_ + (1 << kColorBlockShift) - 1) >> kColorBlockShift;
    }
    return t;
  }
  // A clear of the whole back buffer to argb, left pending (see
  // ColorTarget::pending); false for other surfaces, which clear at once.
  bool DeferClear(uint32_t argb);
  void ResolvePendingColor();  // every pending block filled
  DepthTarget AsDepthTarget() {
    DepthTarget t;
    t.values = depth_.data();
    t.width = width_;
    t.height = height_;
    t.pitch = width_;
    t.minBound = &depthMinBound;
    t.blocks = depthBlocks_.data();
    t.blocksPerRow = (width_ + (1 << kDepthBlockShift) - 1) >> kDepthBlockShift;
    return t;
  }
  SampleSource AsSampleSource(const DeviceHooks* device) {
    if (paletted_) RefreshPalette(device);
    SampleSource s;
    s.texels = argb_.data();
    s.width = width_;
    s.height = height_;
    s.orMask = format_ == Format::X8R8G8B8 ? 0xFF000000u : 0u;
    s.opaque = opaque_;
    s.cells = cellsKnown_ ? cells_.data() : nullptr;
    // Locked, its texels may change under the draws without a new version.
    s.surface = locked_ ? 0 : id_;
    s.version = version_;
    s.paletteVersion = paletteVersion_;
    return s;
  }
  void ContentsDrawn();  // after rasterizing into it or clearing it
  // A value at or below every stored depth, kept by clears and draws.
  uint16_t depthMinBound = 0xFFFF;
  // Set by the device's frame recorder to its generation while a recorded,
  // not yet rasterized command refers to this surface.
  uint64_t pendingStamp = 0;

 private:
  void RefreshFromNative(const DeviceHooks* device);
  void RefreshPalette(const DeviceHooks* device);  // converts again after a palette change
  void ClassifyCells();                            // cells_ and opaque_ from the texels

  std::shared_ptr<DeviceLink> link_;
  SurfaceKind kind_;
  bool renderTarget_;
  bool countsForReset_;
  uint64_t id_;
  uint64_t version_ = 1;
  int width_ = 0, height_ = 0;
  Format format_ = Format::Unknown;
  bool locked_ = false;
  bool populated_ = false;  // since the last Allocate
  bool opaque_ = false;
  bool cellsKnown_ = false;
  bool paletted_ = false;
  uint64_t paletteVersion_ = 0;
  PixelBlock argb_;
  std::vector<uint8_t> native_;  // formats that are not 32-bit ARGB
  std::vector<uint16_t> depth_;
  std::vector<int32_t> depthBlocks_;   // see DepthTarget::blocks
  std::vector<uint8_t> cells_;         // see SampleSource::cells
  std::vector<uint8_t> colorPending_;  // the back buffer's; see ColorTarget::pending
  int pendingBlocks_ = 0;
  uint32_t pendingColor_ = 0;
};

class TextureImpl final : public Texture {
 public:
  TextureImpl(std::shared_ptr<DeviceLink> link, Pool pool, bool renderTarget);
  bool Allocate(int width, int height, Format format) {
    return level_.Allocate(width, height, format);
  }

  int Width() const override { return level_.Width(); }
  int Height() const override { return level_.Height(); }
  Format GetFormat() const override { return level_.GetFormat(); }
  Pool GetPool() const override { return pool_; }
  bool IsRenderTarget() const override { return level_.IsRenderTarget(); }
  Result Lock(LockedRect* out) override { return level_.Lock(out); }
  Result Unlock() override { return level_.Unlock(); }
  Surface* GetSurface() override { return &level_; }
  SurfaceImpl* Level() { return &level_; }

 private:
  Pool pool_;
  SurfaceImpl level_;
};

}  // namespace gfx
