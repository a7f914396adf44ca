// The graphics device the games draw with: textured, coloured triangles with
// blending and a depth buffer, into an 800 x 600 back buffer or into a
// render-target texture. The operations and their behaviour follow the
// Direct3D 9 fixed-function pipeline as the engine uses it; nothing beyond
// what the engine calls is offered.
//
// Every call returns a Result: 0 (Ok) on success, a negative code on failure.
#pragma once

#include <cstdint>
#include <memory>

namespace gfx {

using Result = int32_t;
constexpr Result Ok = 0;
// Failure codes carry the values of their Direct3D counterparts so that the
// engine's result logger can name them.
constexpr Result E_Pointer = static_cast<int32_t>(0x80004003u);
constexpr Result E_Fail = static_cast<int32_t>(0x80004005u);
constexpr Result E_Unexpected = static_cast<int32_t>(0x8000FFFFu);
constexpr Result E_OutOfMemory = static_cast<int32_t>(0x8007000Eu);
constexpr Result E_InvalidArg = static_cast<int32_t>(0x80070057u);
constexpr Result Err_OutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);
constexpr Result Err_NotAvailable = static_cast<int32_t>(0x8876086Au);
constexpr Result Err_InvalidCall = static_cast<int32_t>(0x8876086Cu);
constexpr Result Err_DeviceLost = static_cast<int32_t>(0x88760868u);
constexpr Result Err_DeviceNotReset = static_cast<int32_t>(0x88760869u);
constexpr Result ErrX_InvalidData = static_cast<int32_t>(0x88760B59u);

inline bool Failed(Result r) { return r < 0; }

enum class Format {
  Unknown,
  A8R8G8B8,
  X8R8G8B8,
  R8G8B8,  // only ever reported as a desktop format (24-bit desktops)
  R5G6B5,
  A1R5G5B5,
  A4R4G4B4,
  A8P8,
  P8,
  D16,  // depth surfaces
};

int BytesPerPixel(Format f);  // 0 for Unknown

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  Format format = Format::Unknown;
};

struct PresentParams {
  int backBufferWidth = 800;
  int backBufferHeight = 600;
  Format backBufferFormat = Format::X8R8G8B8;
  int backBufferCount = 1;
  bool windowed = true;
  bool autoDepthStencil = true;
  Format depthFormat = Format::D16;
  bool lockableBackBuffer = true;
  int refreshRate = 0;
  int presentInterval = 0;
};

enum class Pool { Managed, Default };

enum class CoopLevel { Ok, Lost, NotReset };

enum class Blend { Zero, One, SrcAlpha, InvSrcAlpha };

enum class Filter { Point, Linear };

enum class Address { Wrap, Clamp };

enum class TransformKind { World, View, Projection };

// 4x4 row-major matrix, row vectors multiplied on the left (v' = v * M).
struct Matrix {
  float m[4][4];
};

struct LockedRect {
  void* bits = nullptr;
  int pitch = 0;  // bytes from one row to the next
};

struct Viewport {
  int x = 0, y = 0, width = 800, height = 600;
  float minZ = 0.0f, maxZ = 1.0f;
};

// Pre-transformed vertex: pixel x and y, depth z, rhw (always 1), diffuse
// ARGB, specular (unused), texture u and v. 32 bytes.
struct VertexTL {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(VertexTL) == 32);

// Untransformed vertex, drawn under world * view * projection. 28 bytes.
struct VertexXYZ {
  float x, y, z;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};
static_assert(sizeof(VertexXYZ) == 28);

enum class Primitive { TriangleStrip, TriangleList };

class Texture;

// One quad of a QuadBatch: the four-vertex strip DrawTL takes (top left,
// top right, bottom left, bottom right), the batch's texture it samples
// and its blend.
struct BatchQuad {
  VertexTL v[4];
  uint32_t texture;  // index into QuadBatch::textures; a quad naming none is not drawn
  Blend src, dst;
};
static_assert(sizeof(BatchQuad) == 140);

// Many quads drawn as one call, such as a picture cut into tiles. Drawing a
// batch draws the same pixels as, for each quad in order, SetTexture(its
// texture), SetBlend(its blend) and DrawTL(TriangleStrip, 2, its vertices);
// the device is left with the last quad's texture and blend.
struct QuadBatch {
  Texture* const* textures = nullptr;  // an entry may be null: untextured
  int textureCount = 0;
  const BatchQuad* quads = nullptr;
  int quadCount = 0;
  // 0, or a value from NewBatchStamp() naming these quads: a batch drawn
  // with the same stamp has the same quads byte for byte, so the device
  // need not compare them with the last frame's (it follows the textures'
  // contents itself). Take a new stamp whenever a quad changes.
  uint64_t stamp = 0;
};

// A stamp no earlier call returned in this process; never 0. Thread safe.
uint64_t NewBatchStamp();

class Surface {
 public:
  virtual ~Surface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual Format GetFormat() const = 0;
  // Lock the whole surface for reading (and writing, where the surface allows it).
  virtual Result Lock(LockedRect* out) = 0;
  virtual Result Unlock() = 0;
};

class Texture {
 public:
  virtual ~Texture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual Format GetFormat() const = 0;
  virtual Pool GetPool() const = 0;
  virtual bool IsRenderTarget() const = 0;
  // Level 0 only: textures have a single level.
  virtual Result Lock(LockedRect* out) = 0;
  virtual Result Unlock() = 0;
  // Level 0 as a surface, for selecting a render-target texture as target.
  virtual Surface* GetSurface() = 0;
};

// Where presented frames go: a window, a screenshot writer, or nowhere.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // pixels: width x height 32-bit 0xAARRGGBB values, top row first, pitch in bytes.
  virtual bool PresentFrame(const uint32_t* pixels, int width, int height, int pitch) = 0;
  // The frame of the last successful PresentFrame again, unchanged: shown
  // without reading its pixels. False when the presenter cannot (its screen
  // must be painted anew); PresentFrame follows then.
  virtual bool PresentSameFrame() { return false; }
  // A frame that differs from the one of the last successful PresentFrame
  // or PresentChanged only inside rects: a presenter that still holds that
  // frame need take only those. By default the whole frame is taken.
  struct ChangedRect {
    int x0, y0, x1, y1;  // pixels [x0, x1) x [y0, y1)
  };
  virtual bool PresentChanged(const uint32_t* pixels, int width, int height, int pitch,
                              const ChangedRect* rects, size_t count) {
    (void)rects;
    (void)count;
    return PresentFrame(pixels, width, height, pitch);
  }
};

class Device {
 public:
  virtual ~Device() = default;

  // Lost-device handling.
  virtual CoopLevel TestCooperativeLevel() = 0;
  // Fails with Err_InvalidCall while default-pool resources are still alive.
  virtual Result Reset(const PresentParams& params) = 0;

  // Resources. Managed textures survive a reset; default-pool ones (render
  // targets among them) must be released before Reset and made again.
  virtual Result CreateTexture(int width, int height, Format format, Pool pool, bool renderTarget,
                               std::unique_ptr<Texture>* out) = 0;
  virtual Result CreateDepthSurface(int width, int height, std::unique_ptr<Surface>* out) = 0;
  virtual Surface* GetBackBuffer() = 0;    // owned by the device
  virtual Surface* GetDepthSurface() = 0;  // the automatic depth surface; owned by the device
  virtual Result SetRenderTarget(Surface* colour) = 0;
  virtual Result SetDepthSurface(Surface* depth) = 0;  // nullptr: no depth buffer

  // Frame.
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  virtual Result Clear(bool colour, uint32_t argb, bool depth, float z) = 0;
  virtual Result SetViewport(const Viewport& vp) = 0;
  virtual Result Present() = 0;

  // States.
  virtual Result SetBlend(Blend src, Blend dst) = 0;
  virtual Result SetAlphaBlendEnable(bool on) = 0;
  virtual Result SetDepthTest(bool on) = 0;  // compare is always less-or-equal
  virtual Result SetDepthWrite(bool on) = 0;
  virtual Result SetFilter(Filter mag, Filter min) = 0;
  virtual Result SetAddress(Address u, Address v) = 0;
  virtual Result SetTexture(Texture* tex) = 0;  // stage 0; nullptr: diffuse only
  virtual Result SetTransform(TransformKind kind, const Matrix& m) = 0;
  // 256 ARGB entries used when sampling P8 and A8P8 textures.
  virtual Result SetPalette(const uint32_t entries[256]) = 0;

  // Drawing from memory. TL vertices are in pixels; XYZ vertices go through
  // world * view * projection and the viewport.
  virtual Result DrawTL(Primitive prim, int primitiveCount, const VertexTL* vertices) = 0;
  virtual Result DrawXYZ(Primitive prim, int primitiveCount, const VertexXYZ* vertices) = 0;
  // Err_InvalidCall for a texture not of this device; no quads draw nothing.
  virtual Result DrawQuadBatch(const QuadBatch& batch) = 0;

  // For tests: make the device report itself lost for the next `lostChecks`
  // cooperative-level tests, then resettable until Reset succeeds.
  virtual void ForceLost(int lostChecks) = 0;
};

// Display-mode source, normally the desktop; tests may fake it.
struct DeviceConfig {
  PresentParams params;
  Presenter* presenter = nullptr;  // may be null: frames are drawn but shown nowhere
};

// The software rasterizer. Returns nullptr only when the parameters are unusable.
std::unique_ptr<Device> CreateSoftwareDevice(const DeviceConfig& config);

// Matrix helpers with the published left-handed formulas.
Matrix MatrixIdentity();
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);  // a then b
Matrix MatrixLookAtLH(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                      float upX, float upY, float upZ);
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
Matrix MatrixOrthoLH(float w, float h, float zn, float zf);
Matrix MatrixRotationX(float radians);
Matrix MatrixRotationY(float radians);
Matrix MatrixRotationZ(float radians);
Matrix MatrixTranslation(float x, float y, float z);

}  // namespace gfx
