// The software device: Direct3D 9's fixed-function behaviour as the engine
// uses it, drawn by the rasterizer of Raster.h into 32-bit surfaces.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gfx/BatchDraw.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/DirtyRegion.h"
#include "platform/gfx/Formats.h"
#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/RasterScratch.h"
#include "platform/gfx/Surfaces.h"
#include "platform/gfx/VertexPipeline.h"

namespace gfx {

namespace {

// Implements a device whose draw calls end in CPU rasterization. State setters fill fields that
// MakeCommand copies into a Command; Submit then rasterizes the command at once through Execute or
// leaves it with the frame recorder. A whole clear of the back buffer starts a recorded frame, and
// while that frame matches the one before, its drawing is put off until Present, or until
// something it depends on is about to change. Present brings the back buffer up to date, converts
// what differs and hands it to the presenter. Surfaces reach back into the device through the
// shared DeviceLink, whose mutex guards the bindings they may alter.
constexpr int kMaxSize = 4096;
// Draw refuses larger counts, which keeps the vertex and byte counts derived from them within
// bounds.
constexpr int kMaxPrimitives = 1 << 20;
// A frame differing from the one before in more commands, or in more than
// this share of its pixels, is drawn whole.
constexpr size_t kMaxChangedCommands = 64;
constexpr int64_t kMaxChangedShare = 2;  // one half

bool SizeOk(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxSize && h <= kMaxSize; }

// The depth format matters only when an automatic depth buffer is asked for; otherwise it is
// ignored.
bool ParamsUsable(const PresentParams& p) {
  if (!SizeOk(p.backBufferWidth, p.backBufferHeight)) return false;
  if (p.backBufferFormat != Format::X8R8G8B8 && p.backBufferFormat != Format::R5G6B5) return false;
  if (p.autoDepthStencil && p.depthFormat != Format::D16) return false;
  return true;
}

// Maps 0..1 to 0..65535, rounding to nearest: 0.5 becomes 32767.5, plus 0.5 is 32768. Values
// outside the range are clamped first. NaN passes through the clamp, since its comparisons are
// false, and so needs its own test before the integer conversion.
uint16_t DepthValue(float z) {
  float c = std::clamp(z, 0.0f, 1.0f);
  if (!(c == c)) c = 0.0f;  // NaN
  return static_cast<uint16_t>(c * 65535.0f + 0.5f);
}

// Keeps the top 5, 6 and 5 bits of the 8-bit channels and fills the freed low bits with copies of
// the high ones, so that full intensity stays 255. For 0x00808080 the red field is 16, giving 128
// | 4 = 0x84, green is 32, giving 128 | 2 = 0x82, and the result is 0xFF848284.
uint32_t Widen565(uint32_t c) {
  uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Surface pointers such as target_, depth_ and texture_ are borrowed. SurfaceGone must clear or
// replace them before a surface dies, which is why the methods that use them hold the link's
// mutex.
class SoftwareDevice final : public Device, public DeviceHooks {
 public:
  explicit SoftwareDevice(const DeviceConfig& config)
      : link_(std::make_shared<DeviceLink>()),
        params_(config.params),
        presenter_(config.presenter) {
    link_->device = this;
    // The two swap-chain surfaces exist for the device's whole life and are merely reallocated by
    // Reset. They are not added to defaultPoolAlive_, so they do not block a reset.
    backBuffer_ = std::make_unique<SurfaceImpl>(link_, SurfaceKind::BackBuffer, true, false);
    autoDepth_ = std::make_unique<SurfaceImpl>(link_, SurfaceKind::Depth, false, false);
    std::fill(std::begin(palette_), std::end(palette_), 0u);
    // A clipped strip of a few triangles fits without growing mid-frame, and
    // the rasterizer's row buffers are sized now, not at the first draws.
    geometry_.vertices.reserve(256);
    bounds_.geometry.vertices.reserve(256);
    bounds_.tl.reserve(64);
    bounds_.xyz.reserve(64);
    changes_.reserve(kMaxChangedCommands);
    batchHeader_.reserve(64);
    presentRects_.reserve(DirtyRegion::kMaxRects);
    Scratch();
    PrepareVertexScratch();
  }

  // Runs before the members are destroyed, so the device's own surfaces, and others that outlive
  // it, find no device behind the link.
  ~SoftwareDevice() override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    link_->device = nullptr;
  }

  // Separate from the constructor so that a failed allocation can be returned. ResetStates comes
  // second because the default viewport takes its size from the allocated back buffer.
  bool Init() {
    if (!AllocateSwapChain(params_)) return false;
    ResetStates();
    return true;
  }

  // Lost-device handling.
  CoopLevel TestCooperativeLevel() override {
    if (!lost_) return CoopLevel::Ok;
    // Each call uses up one check: after ForceLost(2) the answers are Lost, Lost, then NotReset
    // from there on until a reset succeeds.
    if (lostChecks_ > 0) {
      --lostChecks_;
      return CoopLevel::Lost;
    }
    return CoopLevel::NotReset;
  }

  Result Reset(const PresentParams& params) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    // Still in the lost period: the state stays as it is, and the caller has to go on polling
    // TestCooperativeLevel.
    if (lost_ && lostChecks_ > 0) return Err_DeviceLost;
    // A failed reset leaves the device lost but resettable.
    if (defaultPoolAlive_ > 0 || !ParamsUsable(params)) {
      MarkResettable();
      return Err_InvalidCall;
    }
    // Recorded commands point at the swap chain's surfaces, so the recording is reset before those
    // are reallocated.
    recorder_.Reset();
    if (!AllocateSwapChain(params)) {
      MarkResettable();
      return E_OutOfMemory;
    }
    // Stored once allocation has succeeded, and before ResetStates, which reads autoDepthStencil
    // from params_ to choose the depth binding.
    params_ = params;
    ResetStates();
    lost_ = false;
    lostChecks_ = 0;
    inScene_ = false;
    return Ok;
  }

  // Resources.
  Result CreateTexture(int width, int height, Format format, Pool pool, bool renderTarget,
                       std::unique_ptr<Texture>* out) override {
    if (!out) return E_Pointer;
    // The caller's previous texture is released before anything is checked, so every later failure
    // leaves the pointer null. The same holds in CreateDepthSurface.
    out->reset();
    if (!SizeOk(width, height) || !IsTextureFormat(format)) return Err_InvalidCall;
    // Render targets must be in the default pool and in one of the two 32-bit formats.
    if (renderTarget &&
        (pool != Pool::Default || (format != Format::X8R8G8B8 && format != Format::A8R8G8B8)))
      return Err_InvalidCall;
    std::unique_ptr<TextureImpl> tex;
    try {
      std::lock_guard<DeviceLock> lock(link_->mutex);
      tex = std::make_unique<TextureImpl>(link_, pool, renderTarget);
      // Counted under the lock and after construction succeeded, so a bad_alloc leaves the count
      // alone. SurfaceGone takes it down again; while it is above zero, Reset fails.
      if (pool == Pool::Default) ++defaultPoolAlive_;
    } catch (const std::bad_alloc&) {
      return E_OutOfMemory;
    }
    // Runs after the lock's scope has ended. On failure the half-made texture is destroyed on
    // return, also without the lock held here.
    if (!tex->Allocate(width, height, format))
      return pool == Pool::Default ? Err_OutOfVideoMemory : E_OutOfMemory;
    *out = std::move(tex);
    return Ok;
  }

  Result CreateDepthSurface(int width, int height, std::unique_ptr<Surface>* out) override {
    if (!out) return E_Pointer;
    out->reset();
    if (!SizeOk(width, height)) return Err_InvalidCall;
    std::unique_ptr<SurfaceImpl> s;
    try {
      std::lock_guard<DeviceLock> lock(link_->mutex);
      s = std::make_unique<SurfaceImpl>(link_, SurfaceKind::Depth, false, true);
      // A depth surface made here counts against Reset, unlike the automatic one.
      ++defaultPoolAlive_;
    } catch (const std::bad_alloc&) {
      return E_OutOfMemory;
    }
    if (!s->Allocate(width, height, Format::D16)) return Err_OutOfVideoMemory;
    *out = std::move(s);
    return Ok;
  }

  Surface* GetBackBuffer() override { return backBuffer_.get(); }
  Surface* GetDepthSurface() override {
    return params_.autoDepthStencil ? autoDepth_.get() : nullptr;
  }

  Result SetRenderTarget(Surface* colour) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    SurfaceImpl* s = Own(colour);
    // Refuses null, surfaces of another device, depth surfaces and textures not created as render
    // targets.
    if (!s || s->Kind() == SurfaceKind::Depth || !s->IsRenderTarget()) return Err_InvalidCall;
    target_ = s;
    // As Direct3D does, a new target gets a viewport covering all of it.
    viewport_ = Viewport{0, 0, s->Width(), s->Height(), 0.0f, 1.0f};
    UpdateClip();
    return Ok;
  }

  Result SetDepthSurface(Surface* depth) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    // Null is allowed and unbinds depth; a depth clear then fails with Err_InvalidCall.
    if (!depth) {
      depth_ = nullptr;
      return Ok;
    }
    SurfaceImpl* s = Own(depth);
    if (!s || s->Kind() != SurfaceKind::Depth) return Err_InvalidCall;
    depth_ = s;
    return Ok;
  }

  // Frame.
  Result BeginScene() override {
    // Scenes may not nest, and EndScene needs an open one. Drawing itself does not consult this
    // flag.
    if (inScene_) return Err_InvalidCall;
    inScene_ = true;
    return Ok;
  }

  Result EndScene() override {
    if (!inScene_) return Err_InvalidCall;
    inScene_ = false;
    return Ok;
  }

  Result Clear(bool colour, uint32_t argb, bool depth, float z) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    // While lost, clears and draws report success without doing anything; Present is where the
    // caller learns of the loss.
    if (lost_) return Ok;
    if (depth && !depth_) return Err_InvalidCall;
    if (!colour && !depth) return Ok;
    Command cmd = MakeCommand(CommandKey::Kind::Clear);
    cmd.key.clearColor = colour;
    cmd.key.clearDepth = depth;
    cmd.key.color = argb;
    cmd.key.depth = DepthValue(z);
    // A frame start needs the back buffer as target, a colour clear, a depth clear if a depth
    // buffer is bound, and a viewport covering the target. With anything less, pixels or depths
    // from earlier drawing would show through, and the recorded commands alone would not describe
    // the frame.
    const bool whole = target_ == backBuffer_.get() && colour && (depth || !depth_) &&
                       viewport_.x == 0 && viewport_.y == 0 &&
                       viewport_.width == target_->Width() && viewport_.height == target_->Height();
    if (whole) {
      // Everything before is overwritten: a frame starts here.
      if (recorder_.Matching()) MaterialiseAll();
      recorder_.Begin(backBuffer_.get(), depth_);
    }
    Submit(cmd, nullptr);
    return Ok;
  }

  Result SetViewport(const Viewport& vp) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);  // a released target may reset it
    // The viewport must lie within the current target, so the target has to be set first;
    // SetRenderTarget replaces any viewport set earlier.
    if (vp.x < 0 || vp.y < 0 || vp.width <= 0 || vp.height <= 0 ||
        vp.x + vp.width > target_->Width() || vp.y + vp.height > target_->Height())
      return Err_InvalidCall;
    // Written as a positive test so that NaN fails it. minZ may exceed maxZ.
    if (!(vp.minZ >= 0.0f && vp.minZ <= 1.0f && vp.maxZ >= 0.0f && vp.maxZ <= 1.0f))
      return Err_InvalidCall;
    viewport_ = vp;
    UpdateClip();
    return Ok;
  }

  Result Present() override {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool same = false, changedInPart = false;
    {
      std::lock_guard<DeviceLock> lock(link_->mutex);
      if (lost_) return Err_DeviceLost;
      SurfaceImpl* bb = backBuffer_.get();
      uint64_t depthVersion = recorder_.DepthSurface() ? recorder_.DepthSurface()->Version() : 0;
      // What is to be shown holds the frame before: only changed blocks need converting.
      const bool presentedBefore = presentedId_ == bb->Id() && presentedVersion_ == bb->Version();
      bool inPart = false;
      // Drawing is needed only if the frame's commands are still put off and the recorder cannot
      // skip them. Changed blocks are tried first, and the whole frame is rasterized if that
      // declines.
      if (recorder_.Recording() && !recorder_.CanSkip(bb->Version(), depthVersion) &&
          recorder_.Matching()) {
        inPart = DrawChangedBlocks(depthVersion);
        if (!inPart) MaterialiseAll();
      }
      // Read again because the drawing above may have changed it; EndFrame must get the versions
      // of the finished frame.
      depthVersion = recorder_.DepthSurface() ? recorder_.DepthSurface()->Version() : 0;
      recorder_.EndFrame(bb->Version(), depthVersion);
      // Without a presenter the frame is still drawn and closed in the recorder; conversion is all
      // that is left out.
      if (!presenter_) return Ok;
      width = bb->Width();
      height = bb->Height();
      if (presentedId_ != bb->Id() || presentedVersion_ != bb->Version()) {
        const PixelRect whole{0, 0, width, height};
        if (inPart && presentedBefore) {
          ConvertForPresent(region_.Rects().data(), region_.Rects().size());
          // A partial update makes sense only to a presenter that took the previous frame. If that
          // one failed, the buffer is still converted in part, but it is handed over whole.
          changedInPart = framePresented_;
          presentRects_.clear();
          for (const PixelRect& r : region_.Rects())
            presentRects_.push_back({r.x0, r.y0, r.x1, r.y1});
        } else {
          ConvertForPresent(&whole, 1);
        }
      } else {
        // Nothing changed since the last conversion, and framePresented_ tells whether the
        // presenter accepted that very buffer.
        same = framePresented_;
      }
      // Stays valid after the lock is released, because presentBuffer_ is resized only in
      // ConvertForPresent, which only Present calls.
      pixels = presentBuffer_.data();
    }
    // The presenter may wait for the display; the device stays usable meanwhile.
    // A frame nothing has drawn into since it was shown need not be compared.
    if (same && presenter_->PresentSameFrame()) return Ok;
    // The outcome is remembered: after a failure the next frame is sent whole, even if it changed
    // in part or not at all.
    framePresented_ = changedInPart
                          ? presenter_->PresentChanged(pixels, width, height, width * 4,
                                                       presentRects_.data(), presentRects_.size())
                          : presenter_->PresentFrame(pixels, width, height, width * 4);
    return framePresented_ ? Ok : E_Fail;
  }

  // States.
  Result SetBlend(Blend src, Blend dst) override {
    // State setters need not rasterize recorded commands first, since MakeCommand gave each of
    // those its own copy of rs_.
    rs_.srcBlend = src;
    rs_.dstBlend = dst;
    return Ok;
  }
  Result SetAlphaBlendEnable(bool on) override {
    rs_.blendEnable = on;
    return Ok;
  }
  Result SetDepthTest(bool on) override {
    rs_.depthTest = on;
    return Ok;
  }
  Result SetDepthWrite(bool on) override {
    rs_.depthWrite = on;
    return Ok;
  }
  Result SetFilter(Filter mag, Filter min) override {
    rs_.magFilter = mag;
    rs_.minFilter = min;
    return Ok;
  }
  Result SetAddress(Address u, Address v) override {
    rs_.addressU = u;
    rs_.addressV = v;
    return Ok;
  }

  Result SetTexture(Texture* tex) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    if (!tex) {
      texture_ = nullptr;
      return Ok;
    }
    // What gets bound is the texture's surface, not the texture object. A texture of another
    // implementation or another device is refused.
    auto* t = dynamic_cast<TextureImpl*>(tex);
    if (!t || Own(t->Level()) == nullptr) return Err_InvalidCall;
    texture_ = t->Level();
    return Ok;
  }

  // The matrices are just stored here. Draw multiplies them for DrawXYZ, so a later change does
  // not affect commands already made.
  Result SetTransform(TransformKind kind, const Matrix& m) override {
    switch (kind) {
      case TransformKind::World: world_ = m; break;
      case TransformKind::View: view_ = m; break;
      case TransformKind::Projection: projection_ = m; break;
    }
    return Ok;
  }

  Result SetPalette(const uint32_t entries[256]) override {
    if (!entries) return E_Pointer;
    std::lock_guard<DeviceLock> lock(link_->mutex);
    // Commands carry the palette's version but not its entries, so those put off must be
    // rasterized while the old entries are still in place.
    if (recorder_.Matching() && recorder_.UsesPalette()) MaterialiseAll();
    std::memcpy(palette_, entries, sizeof(palette_));
    // Rises even if the entries are the same, so paletted draws made afterwards have a different
    // key.
    ++paletteVersion_;
    return Ok;
  }

  // Drawing.
  Result DrawTL(Primitive prim, int primitiveCount, const VertexTL* vertices) override {
    return Draw(CommandKey::Kind::DrawTL, prim, primitiveCount, vertices, sizeof(VertexTL));
  }

  Result DrawXYZ(Primitive prim, int primitiveCount, const VertexXYZ* vertices) override {
    return Draw(CommandKey::Kind::DrawXYZ, prim, primitiveCount, vertices, sizeof(VertexXYZ));
  }

  Result DrawQuadBatch(const QuadBatch& batch) override {
    std::lock_guard<DeviceLock> lock(link_->mutex);
    // A negative index after reading means there is no last quad, and the device's state is left
    // untouched.
    int last = -1;
    const Result read = ReadBatch(batch, link_.get(), paletteVersion_, &batchHeader_, &last);
    if (read != Ok || last < 0) return read;
    // The state the quads leave, as their SetTexture and SetBlend would.
    texture_ = batchHeader_[batch.quads[last].texture].surface;
    rs_.srcBlend = batch.quads[last].src;
    rs_.dstBlend = batch.quads[last].dst;
    // Checked after the state update, so a batch sent while the device is lost still leaves its
    // last quad's texture and blend set.
    if (lost_) return Ok;
    if (rs_.depthTest && depth_ &&
        (depth_->Width() < target_->Width() || depth_->Height() < target_->Height()))
      return Err_InvalidCall;
    Command cmd = MakeCommand(CommandKey::Kind::DrawBatch);
    cmd.key.primitiveCount = batch.quadCount;
    cmd.key.batchTextures = static_cast<uint32_t>(batch.textureCount);
    cmd.key.batchStamp = batch.stamp;
    // Covers the table of textures alone; the quads go to Submit separately, through its vertices
    // argument.
    cmd.key.vertexBytes = static_cast<uint32_t>(batchHeader_.size() * sizeof(BatchTexture));
    Submit(cmd, batch.quads);
    return Ok;
  }

  // A negative count is taken as zero, which makes the device resettable at once.
  void ForceLost(int lostChecks) override {
    lost_ = true;
    lostChecks_ = std::max(0, lostChecks);
  }

  // DeviceHooks; the link's mutex is held.
  void BeforeSurfaceChange(SurfaceImpl* s) override { PrepareChange(s); }

  void SurfaceGone(SurfaceImpl* s) override {
    // Comes first, while s is still usable: recorded commands hold plain pointers to it and must
    // be rasterized before it goes.
    PrepareChange(s);
    if (texture_ == s) texture_ = nullptr;
    if (depth_ == s) depth_ = nullptr;
    // The target must not be null, so it falls back to the back buffer, with a viewport covering
    // all of that.
    if (target_ == s) {
      target_ = backBuffer_.get();
      viewport_ = Viewport{0, 0, target_->Width(), target_->Height(), 0.0f, 1.0f};
      UpdateClip();
    }
    if (s->CountsForReset()) --defaultPoolAlive_;
  }

  const uint32_t* Palette() const override { return palette_; }
  uint64_t PaletteVersion() const override { return paletteVersion_; }

 private:
  // The automatic depth buffer is left as it was when not asked for; ResetStates and
  // GetDepthSurface then do not offer it.
  bool AllocateSwapChain(const PresentParams& p) {
    if (!backBuffer_->Allocate(p.backBufferWidth, p.backBufferHeight, p.backBufferFormat))
      return false;
    if (p.autoDepthStencil)
      return autoDepth_->Allocate(p.backBufferWidth, p.backBufferHeight, Format::D16);
    return true;
  }

  // With no checks left, TestCooperativeLevel answers NotReset at once and another Reset gets past
  // its first test.
  void MarkResettable() {
    lost_ = true;
    lostChecks_ = 0;
  }

  // The defaults of a new or reset device.
  void ResetStates() {
    rs_ = RasterState{};
    rs_.blendEnable = false;
    rs_.srcBlend = Blend::One;
    rs_.dstBlend = Blend::Zero;
    rs_.depthTest = true;
    rs_.depthWrite = true;
    rs_.magFilter = Filter::Point;
    rs_.minFilter = Filter::Point;
    rs_.addressU = Address::Wrap;
    rs_.addressV = Address::Wrap;
    world_ = view_ = projection_ = MatrixIdentity();
    texture_ = nullptr;
    target_ = backBuffer_.get();
    depth_ = params_.autoDepthStencil ? autoDepth_.get() : nullptr;
    viewport_ = Viewport{0, 0, target_->Width(), target_->Height(), 0.0f, 1.0f};
    // Needed last: it copies the new viewport and target size into rs_, which was wiped above.
    UpdateClip();
  }

  // The right and bottom limits are exclusive: x = 10 with width 20 gives 10 and 30, so columns 10
  // to 29 are drawn. The clip lives in rs_ so that commands carry it with them. Call this after
  // any change of target_ or viewport_.
  void UpdateClip() {
    rs_.clipX0 = viewport_.x;
    rs_.clipY0 = viewport_.y;
    rs_.clipX1 = std::min(viewport_.x + viewport_.width, target_->Width());
    rs_.clipY1 = std::min(viewport_.y + viewport_.height, target_->Height());
  }

  // The surface as one of this device's, or null.
  SurfaceImpl* Own(Surface* s) const {
    // Null and foreign Surface types both end as null here. The swap chain's surfaces are known by
    // address, others by the link they share with this device.
    auto* impl = dynamic_cast<SurfaceImpl*>(s);
    if (!impl) return nullptr;
    if (impl == backBuffer_.get() || impl == autoDepth_.get()) return impl;
    return impl->Link() == link_.get() ? impl : nullptr;
  }

  // The key describes the command by values (ids and state), while the pointers beside it serve to
  // execute it. Texture, transform and vertex details are added by the callers.
  Command MakeCommand(CommandKey::Kind kind) const {
    Command c;
    c.key.kind = kind;
    c.key.rs = rs_;
    c.target = target_;
    c.depth = depth_;
    c.key.targetId = target_->Id();
    c.key.depthId = depth_ ? depth_->Id() : 0;
    return c;
  }

  Result Draw(CommandKey::Kind kind, Primitive prim, int count, const void* vertices,
              size_t stride) {
    if (!vertices) return Err_InvalidCall;
    // Zero triangles is an error too, not an empty draw.
    if (count <= 0 || count > kMaxPrimitives) return Err_InvalidCall;
    if (prim != Primitive::TriangleList && prim != Primitive::TriangleStrip) return Err_InvalidCall;
    std::lock_guard<DeviceLock> lock(link_->mutex);
    // Arguments are checked before this, so bad ones are reported even while the device is lost.
    if (lost_) return Ok;
    // A depth buffer smaller than the target cannot serve it.
    if (rs_.depthTest && depth_ &&
        (depth_->Width() < target_->Width() || depth_->Height() < target_->Height()))
      return Err_InvalidCall;
    // The usual draws between recorded frames go straight to the rasterizer.
    if (kind == CommandKey::Kind::DrawTL && prim == Primitive::TriangleStrip && count == 2 &&
        !recorder_.Recording() && DrawSpriteDirect(static_cast<const VertexTL*>(vertices)))
      return Ok;
    Command cmd = MakeCommand(kind);
    cmd.key.prim = prim;
    cmd.key.primitiveCount = count;
    // Size of the vertices to be recorded: a strip of 2 triangles has 4 of them, a list of 2 has
    // 6.
    cmd.key.vertexBytes = static_cast<uint32_t>(VertexCount(prim, count) * stride);
    if (texture_) {
      cmd.texture = texture_;
      cmd.key.textureId = texture_->Id();
      cmd.key.textureVersion = texture_->Version();
      // Zero for textures without a palette, so that a palette change does not make their draws
      // look different.
      cmd.key.paletteVersion = IsPaletted(texture_->GetFormat()) ? paletteVersion_ : 0;
    }
    if (kind == CommandKey::Kind::DrawXYZ) {
      // World is applied first, then view, then projection, in Direct3D's row-vector order.
      Matrix m = MatrixMultiply(MatrixMultiply(world_, view_), projection_);
      std::memcpy(cmd.key.worldViewProj.data(), m.m, sizeof(m.m));
      // The viewport goes into the key because Execute may run much later, when viewport_ has
      // moved on.
      cmd.key.vpX = viewport_.x;
      cmd.key.vpY = viewport_.y;
      cmd.key.vpWidth = viewport_.width;
      cmd.key.vpHeight = viewport_.height;
      cmd.key.vpMinZ = viewport_.minZ;
      cmd.key.vpMaxZ = viewport_.maxZ;
    }
    Submit(cmd, vertices);
    return Ok;
  }

  // A strip quad drawn as Execute would draw it, when it is a sprite or a
  // quad of one strip's two triangles (turned, stretched): no command is
  // made. False: nothing drawn.
  bool DrawSpriteDirect(const VertexTL* v) {
    RasterTargets targets{target_->AsColorTarget(), nullptr};
    DepthTarget depth = depth_ ? depth_->AsDepthTarget() : DepthTarget{};
    if (depth_) targets.depth = &depth;
    const SampleSource sample = texture_ ? texture_->AsSampleSource(this) : SampleSource{};
    const SampleSource* tex = texture_ ? &sample : nullptr;
    // Tried while a whole clear may still be pending. The general quad path below needs the
    // clear's pixels written first, hence the ResolvePendingColor before it.
    if (!TryDrawSpriteTL(rs_, targets, tex, v)) {
      ScreenVertex quad[4];
      if (!SpriteQuadTL(v, sample.width, sample.height, quad)) return false;
      target_->ResolvePendingColor();
      DrawQuad(rs_, targets, tex, quad);
    }
    target_->ContentsDrawn();
    // Depth counts as drawn only with both test and write on, as writing needs the test enabled.
    if (depth_ && rs_.depthTest && rs_.depthWrite) depth_->ContentsDrawn();
    return true;
  }

  // Records and/or rasterizes a command.
  void Submit(const Command& cmd, const void* vertices) {
    // Commands to other targets, or outside a recorded frame, skip the recorder and run at once at
    // the end of this method.
    if (recorder_.Recording() && cmd.target == recorder_.BackBuffer()) {
      if (cmd.depth != recorder_.DepthSurface()) {
        // Another depth buffer was not cleared with the frame.
        if (recorder_.Matching()) MaterialiseAll();
        recorder_.Invalidate();
        Execute(cmd, vertices);
        return;
      }
      // Read before Append, which may end the matching. It tells whether earlier commands of the
      // frame are still waiting to be rasterized.
      const bool wasMatching = recorder_.Matching();
      const bool batch = cmd.key.kind == CommandKey::Kind::DrawBatch;
      switch (recorder_.Append(cmd, batch ? batchHeader_.data() : vertices,
                               batch ? static_cast<const BatchQuad*>(vertices) : nullptr)) {
        // Nothing is rasterized yet. The surfaces are stamped so that a later change to one of
        // them first forces the drawing.
        case FrameRecorder::Appended::Matched:
        case FrameRecorder::Appended::Deferred: Stamp(cmd); return;
        case FrameRecorder::Appended::Stored:
          // If the frame matched until now, nothing of it has been drawn and all of it must be, in
          // order. Otherwise the surfaces are up to date and this command alone is missing.
          if (wasMatching)
            MaterialiseAll();  // the stored commands include this one
          else
            Execute(cmd, vertices);
          return;
        case FrameRecorder::Appended::Dropped:
          // The dropped command is not among the recorded ones, so after those are drawn it still
          // has to be executed by itself.
          if (wasMatching) MaterialiseAll();
          recorder_.Invalidate();
          Execute(cmd, vertices);
          return;
      }
    }
    // The target may be a texture that waiting commands read; they must see its contents from
    // before this draw.
    PrepareChange(cmd.target);
    if (cmd.depth) PrepareChange(cmd.depth);
    Execute(cmd, vertices);
  }

  // Marks the surfaces a waiting command uses with the frame's generation, so PrepareChange can
  // decide by one comparison instead of searching the commands. Stamps of earlier frames need no
  // clearing, as their generation no longer matches.
  void Stamp(const Command& cmd) {
    const uint64_t g = recorder_.Generation();
    cmd.target->pendingStamp = g;
    if (cmd.depth) cmd.depth->pendingStamp = g;
    if (cmd.texture) {
      cmd.texture->pendingStamp = g;
      if (IsPaletted(cmd.texture->GetFormat())) recorder_.NoteUsesPalette();
    }
    // A batch has no single cmd.texture; its textures are those in batchHeader_.
    if (cmd.key.kind == CommandKey::Kind::DrawBatch &&
        StampBatchTextures(batchHeader_.data(), cmd.key.batchTextures, g))
      recorder_.NoteUsesPalette();
  }

  // Before s changes: recorded commands that use it are rasterized first; a
  // change of the frame's own back buffer or depth ends the frame's use as a
  // reference.
  void PrepareChange(SurfaceImpl* s) {
    if (!recorder_.Recording()) return;
    if (s == recorder_.BackBuffer() || s == recorder_.DepthSurface()) {
      if (recorder_.Matching()) MaterialiseAll();
      recorder_.Invalidate();
      return;
    }
    // A surface without the current stamp is not used by any waiting command and may change
    // without forcing the frame to be drawn.
    if (recorder_.Matching() && s->pendingStamp == recorder_.Generation()) MaterialiseAll();
  }

  // The frame drawn again only where it differs from the one before, which
  // the back buffer and depth still hold. False: nothing drawn.
  bool DrawChangedBlocks(uint64_t depthVersion) {
    SurfaceImpl* bb = backBuffer_.get();
    if (!recorder_.FindChanges(bb->Version(), depthVersion, kMaxChangedCommands, &changes_))
      return false;
    // Gathers the bounds of the differing commands into a set of rectangles; pixels outside it
    // keep what the previous frame left.
    region_.Reset(bb->Width(), bb->Height());
    for (const FrameRecorder::Change& change : changes_) {
      PixelRect r;
      CommandBounds(*change.command, change.vertices, &bounds_, &r);
      region_.Add(r);
    }
    // At 640 x 480 there are 307200 pixels, so a region above 153600 is refused and exactly half
    // is still taken. Nothing has been drawn at this point, so the caller can rasterize the whole
    // frame instead.
    if (region_.Area() * kMaxChangedShare > int64_t{bb->Width()} * bb->Height()) return false;
    for (const PixelRect& r : region_.Rects()) {
      // All commands are replayed in order inside r, the unchanged ones too, because a changed
      // layer can lie under or over them. The frame's opening clear is among them and wipes r
      // first.
      for (const Command& c : recorder_.Commands()) {
        const PixelRect clip = Intersect(ClipOf(c.key.rs), r);
        if (clip.Empty()) continue;
        // Narrowed on a copy, so the recorded command keeps its own clip.
        Command part = c;
        part.key.rs.clipX0 = clip.x0;
        part.key.rs.clipY0 = clip.y0;
        part.key.rs.clipX1 = clip.x1;
        part.key.rs.clipY1 = clip.y1;
        Execute(part, nullptr, recorder_.VertexBytes(c));
      }
    }
    return true;
  }

  void MaterialiseAll() {
    // Runs the recording in order from its clear; Materialised then tells the recorder that the
    // surfaces have caught up.
    for (const Command& c : recorder_.Commands()) Execute(c, nullptr, recorder_.VertexBytes(c));
    recorder_.Materialised();
  }

  // vertices: the caller's own typed vertices, or null to take the recorded
  // bytes (which carry no vertex objects, so they are copied out first).
  void Execute(const Command& c, const void* vertices, const uint8_t* recorded = nullptr) {
    if (c.key.kind == CommandKey::Kind::Clear) {
      ExecuteClear(c);
      return;
    }
    if (c.key.kind == CommandKey::Kind::DrawBatch) {
      // Recorded textures are laid out for reading in place (see FrameRecorder::Append).
      const auto* textures =
          vertices ? batchHeader_.data() : reinterpret_cast<const BatchTexture*>(recorded);
      // Live quads come through vertices; recorded ones are reached through the command's own
      // pointer.
      const auto* quads = vertices ? static_cast<const BatchQuad*>(vertices) : c.quads;
      DrawBatchQuads(c, textures, quads, this, &geometry_);
      return;
    }
    const RasterState& rs = c.key.rs;
    // Built in place: copying them in afterwards costs a stall per draw.
    RasterTargets targets{c.target->AsColorTarget(), nullptr};
    DepthTarget depth = c.depth ? c.depth->AsDepthTarget() : DepthTarget{};
    if (c.depth) targets.depth = &depth;
    const SampleSource sample = c.texture ? c.texture->AsSampleSource(this) : SampleSource{};
    const SampleSource* tex = c.texture ? &sample : nullptr;
    const int texWidth = sample.width, texHeight = sample.height;
    const int n = VertexCount(c.key.prim, c.key.primitiveCount);
    if (c.key.kind == CommandKey::Kind::DrawTL) {
      const VertexTL* tl = static_cast<const VertexTL*>(vertices);
      if (!tl) {  // recorded bytes
        // A member vector, so its storage is reused between replayed draws.
        tlVertices_.resize(static_cast<size_t>(n));
        std::memcpy(tlVertices_.data(), recorded, c.key.vertexBytes);
        tl = tlVertices_.data();
      }
      const bool quadStrip = c.key.prim == Primitive::TriangleStrip && c.key.primitiveCount == 2;
      if (quadStrip && TryDrawSpriteTL(rs, targets, tex, tl)) {
        Drawn(c);
        return;
      }
      // The paths below need real pixels under them, so a pending clear is written out now.
      c.target->ResolvePendingColor();
      ScreenVertex quad[4];
      if (quadStrip && SpriteQuadTL(tl, texWidth, texHeight, quad)) {
        DrawQuad(rs, targets, tex, quad);
        Drawn(c);
        return;
      }
      BuildGeometryTL(c.key.prim, c.key.primitiveCount, tl, texWidth, texHeight, &geometry_);
    } else {
      c.target->ResolvePendingColor();
      const VertexXYZ* xyz = static_cast<const VertexXYZ*>(vertices);
      if (!xyz) {
        xyzVertices_.resize(static_cast<size_t>(n));
        std::memcpy(xyzVertices_.data(), recorded, c.key.vertexBytes);
        xyz = xyzVertices_.data();
      }
      Matrix m;
      // Uses the matrix and viewport saved in the key, not the device's current ones.
      std::memcpy(m.m, c.key.worldViewProj.data(), sizeof(m.m));
      Viewport vp{c.key.vpX, c.key.vpY, c.key.vpWidth, c.key.vpHeight, c.key.vpMinZ, c.key.vpMaxZ};
      BuildGeometryXYZ(c.key.prim, c.key.primitiveCount, xyz, m, vp, texWidth, texHeight,
                       &geometry_);
    }
    const std::vector<ScreenVertex>& v = geometry_.vertices;
    // Set when the geometry is one strip quad of four vertices. Otherwise the vertices are
    // separate triples, and an incomplete tail is ignored: with 7 of them the loop draws from 0
    // and 3 and stops at 6.
    if (geometry_.quad) {
      DrawQuad(rs, targets, tex, v.data());
    } else {
      for (size_t i = 0; i + 2 < v.size(); i += 3)
        DrawTriangle(rs, targets, tex, v[i], v[i + 1], v[i + 2]);
    }
    Drawn(c);
  }

  // A strip's two triangles (0, 1, 2) and (2, 1, 3), as one rectangle where
  // the fast path can take it.
  static void DrawQuad(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                       const ScreenVertex* v) {
    DrawStripQuad(rs, targets, tex, v);
  }

  static void Drawn(const Command& c) {
    c.target->ContentsDrawn();
    if (c.depth && c.key.rs.depthTest && c.key.rs.depthWrite) c.depth->ContentsDrawn();
  }

  void ExecuteClear(const Command& c) {
    const RasterState& rs = c.key.rs;
    if (c.key.clearColor) {
      // Judged by the command's own clip, so a clear replayed for one changed rectangle is not
      // mistaken for a whole one.
      const bool whole = rs.clipX0 == 0 && rs.clipY0 == 0 && rs.clipX1 == c.target->Width() &&
                         rs.clipY1 == c.target->Height();
      // The back buffer's whole clear is left pending (see ColorTarget).
      if (!whole || !c.target->DeferClear(c.key.color)) {
        c.target->ResolvePendingColor();
        ColorTarget t = c.target->AsColorTarget();
        // The pitch counts pixels, not bytes: with pitch 640, row 2 from column 10 starts at index
        // 1290.
        for (int y = rs.clipY0; y < rs.clipY1; ++y)
          std::fill(t.pixels + static_cast<size_t>(y) * t.pitch + rs.clipX0,
                    t.pixels + static_cast<size_t>(y) * t.pitch + rs.clipX1, c.key.color);
      }
      c.target->ContentsDrawn();
    }
    if (c.key.clearDepth && c.depth) {
      DepthTarget d = c.depth->AsDepthTarget();
      // Cut to the depth buffer's size, as it may be smaller than the target; draws refuse that
      // case when testing depth, but clears do not.
      ClearDepth(&d, rs.clipX0, rs.clipY0, std::min(rs.clipX1, d.width),
                 std::min(rs.clipY1, d.height), c.key.depth);
      c.depth->ContentsDrawn();
    }
  }

  // The back buffer as the presenter takes it: 0xAARRGGBB with full alpha,
  // 16-bit back buffers at their own precision.
  // rects: where the back buffer changed since it was last converted.
  void ConvertForPresent(const PixelRect* rects, size_t count) {
    SurfaceImpl* bb = backBuffer_.get();
    // A clear still pending has not reached the pixels read below.
    bb->ResolvePendingColor();
    ColorTarget t = bb->AsColorTarget();
    // With an unchanged size this keeps the old contents, which converting only some rectangles
    // relies on.
    presentBuffer_.resize(static_cast<size_t>(t.width) * t.height);
    const bool narrow = bb->GetFormat() == Format::R5G6B5;
    for (size_t i = 0; i < count; ++i) {
      const PixelRect& r = rects[i];
      for (int y = r.y0; y < r.y1; ++y) {
        // The presenter's rows are packed at the image width, while the back buffer's are spaced
        // by its pitch.
        const size_t row = static_cast<size_t>(y) * t.width;
        const uint32_t* from = t.pixels + static_cast<size_t>(y) * t.pitch;
        uint32_t* to = presentBuffer_.data() + row;
        if (narrow) {
          for (int x = r.x0; x < r.x1; ++x) to[x] = Widen565(from[x]);
        } else {
          for (int x = r.x0; x < r.x1; ++x) to[x] = from[x] | 0xFF000000u;
        }
      }
    }
    // Id and version together name the contents now in presentBuffer_; Present compares them to
    // detect an unchanged frame.
    presentedId_ = bb->Id();
    presentedVersion_ = bb->Version();
  }

  std::shared_ptr<DeviceLink> link_;
  PresentParams params_;
  // Borrowed and may be null; Present then just finishes the frame.
  Presenter* presenter_;
  std::unique_ptr<SurfaceImpl> backBuffer_;
  std::unique_ptr<SurfaceImpl> autoDepth_;
  // Set by ResetStates and not null from then on. depth_ and texture_ may be null, which means no
  // depth buffer and untextured drawing.
  SurfaceImpl* target_ = nullptr;
  SurfaceImpl* depth_ = nullptr;
  SurfaceImpl* texture_ = nullptr;
  RasterState rs_;
  Viewport viewport_;
  Matrix world_{}, view_{}, projection_{};
  uint32_t palette_[256];
  // Starts at 1, as 0 in a command's key stands for a texture without a palette.
  uint64_t paletteVersion_ = 1;
  bool inScene_ = false;
  bool lost_ = false;
  int lostChecks_ = 0;
  // Surfaces made by CreateTexture in the default pool or by CreateDepthSurface and not yet gone;
  // changed under the link's mutex.
  int defaultPoolAlive_ = 0;
  FrameRecorder recorder_;
  Geometry geometry_;
  std::vector<FrameRecorder::Change> changes_;
  // Describes the current frame only after DrawChangedBlocks returned true; Present reads it in
  // that case alone.
  DirtyRegion region_;
  BoundsScratch bounds_;
  std::vector<Presenter::ChangedRect> presentRects_;  // main thread only
  std::vector<BatchTexture> batchHeader_;             // the textures of the batch being drawn
  std::vector<VertexTL> tlVertices_;
  std::vector<VertexXYZ> xyzVertices_;
  std::vector<uint32_t> presentBuffer_;
  uint64_t presentedId_ = 0, presentedVersion_ = 0;
  // The presenter took presentBuffer_ as it is now (main thread only).
  bool framePresented_ = false;
};

}  // namespace

// Returns null for unusable parameters and for memory running out, whether in the constructor's
// reservations, which throw, or in Init, which returns false.
std::unique_ptr<Device> CreateSoftwareDevice(const DeviceConfig& config) {
  if (!ParamsUsable(config.params)) return nullptr;
  try {
    auto device = std::make_unique<SoftwareDevice>(config);
    if (!device->Init()) return nullptr;
    return device;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace gfx
