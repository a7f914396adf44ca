// The rasterizer proper: coverage by Direct3D 9's rules (pixel centres on
// integer coordinates, top-left fill rule), texture sampling with texel
// centres at +0.5, modulate, blend and the 16-bit depth test.
//
// Attributes are carried as exact integer plane equations, so every path
// (general triangles, the rectangle fast path) computes the same value for a
// pixel and the outputs match byte for byte.
#pragma once

#include <cstdint>

#include "platform/gfx/Device.h"

namespace gfx {

struct ColorTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // in pixels
  // A whole clear of the back buffer is not written at once: its 16 x 16
  // blocks (1 each here, *pendingCount of them) still to be filled with
  // pendingColor. Sprites that replace whole blocks never need it; every
  // other write or read fills the blocks it touches first. Null: none.
  uint8_t* pending = nullptr;
  int* pendingCount = nullptr;
  uint32_t pendingColor = 0;
  int blocksPerRow = 0;
};

constexpr int kColorBlockShift = 4;

// Fills the pending blocks that meet [x0, x1] x [y0, y1] (inclusive).
void ResolvePendingColor(const ColorTarget& t, int x0, int y0, int x1, int y1);

struct DepthTarget {
  uint16_t* values = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // in values
  // A value no greater than any stored value: when a draw's depth is at or
  // below it, the test passes everywhere and need not be done per pixel.
  uint16_t* minBound = nullptr;
  // Per 16 x 16 block: the one value all its depths hold, or -1 when they
  // may differ. Writing a block's own value again is then skipped (sprites
  // at depth 0 over sprites at depth 0). With kDepthBlockPending added, the
  // block holds that value but `values` have not been written yet: a clear
  // or a sprite covering whole blocks costs no stores, and per-pixel tests
  // write the values out first.
  int32_t* blocks = nullptr;
  int blocksPerRow = 0;
};

constexpr int kDepthBlockShift = 4;
constexpr int32_t kDepthBlockPending = 0x10000;

// Sets depths [x0, x1) x [y0, y1) to value.
void ClearDepth(DepthTarget* depth, int x0, int y0, int x1, int y1, uint16_t value);

// What the alpha of a texture's 16 x 16 cell is throughout. Pictures are
// cut into sprites of one cell each, and a character's are largely clear:
// such a sprite needs neither its texels nor the target's pixels.
enum CellAlpha : uint8_t { kCellMixed = 0, kCellOpaque = 1, kCellClear = 2 };
constexpr int kCellShift = 4;
constexpr int kCellSize = 1 << kCellShift;

struct SampleSource {
  const uint32_t* texels = nullptr;  // ARGB, width per row
  int width = 0, height = 0;
  uint32_t orMask = 0;  // 0xFF000000 for formats without alpha
  bool opaque = false;  // every texel (after orMask) has alpha 255
  // CellAlpha per cell, (width + 15) / 16 to a row; null when not known.
  const uint8_t* cells = nullptr;
  // Which texels these are: the same surface, version and palette version
  // hold the same texels, so what was worked out from them may be kept.
  // Surface 0: not known.
  uint64_t surface = 0, version = 0, paletteVersion = 0;
};

// Laid out without padding: recorded commands are compared byte for byte.
struct RasterState {
  Blend srcBlend = Blend::SrcAlpha;
  Blend dstBlend = Blend::InvSrcAlpha;
  Filter magFilter = Filter::Linear;
  Filter minFilter = Filter::Linear;
  Address addressU = Address::Wrap;
  Address addressV = Address::Wrap;
  // Scissor: the viewport within the target, pixels [x0, x1) x [y0, y1).
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
  bool blendEnable = true;
  bool depthTest = true;
  bool depthWrite = true;
  uint8_t unused = 0;
};
static_assert(sizeof(RasterState) == 44);

// A vertex in target pixels after projection. q = 1/w; s and t in texels
// (u * width, v * height); z in 0..1.
struct ScreenVertex {
  double x, y, z, q;
  double s, t;
  uint32_t color;
};

struct RasterTargets {
  ColorTarget color;
  DepthTarget* depth = nullptr;  // null: no depth buffer
};

// Largest |x| or |y| a vertex may have; larger triangles are clipped first.
constexpr double kGuardBand = 16384.0;

void DrawTriangle(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                  const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// DrawTriangle with every attribute computed pixel by pixel: the reference
// the faster paths are checked against.
void DrawTrianglePerPixel(const RasterState& rs, const RasterTargets& targets,
                          const SampleSource* tex, const ScreenVertex& a, const ScreenVertex& b,
                          const ScreenVertex& c);

// The quad of a four-vertex strip (top-left, top-right, bottom-left,
// bottom-right) when it is an axis-aligned rectangle with constant colour
// and depth, untextured or with the texture mapped along the axes (1:1, or
// stretched): drawn with the row kernels, the same bytes as the strip's two
// triangles, and true returned. False: nothing drawn, use DrawTriangle.
bool TryDrawRect(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                 const ScreenVertex v[4]);

// TryDrawRect's most common case decided on the strip's vertices as they
// arrive, before they are widened: an axis-aligned rectangle inside the
// guard band with one colour and depth, depth passing everywhere, the
// texture (if any) mapped one texel per pixel without wrapping. Drawn and
// true, with the bytes TryDrawRect gives; false: nothing drawn.
bool TryDrawSpriteTL(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                     const VertexTL v[4]);

// A four-vertex strip's quad: TryDrawRect, or its two triangles (0, 1, 2)
// and (2, 1, 3) as DrawTriangle draws them.
void DrawStripQuad(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
                   const ScreenVertex v[4]);

// The filtered texel at fixed-point texel coordinates (24 fraction bits,
// already shifted by the half texel), with the addressing modes applied.
uint32_t SampleTexture(const SampleSource& tex, int64_t s, int64_t t, Filter filter, Address au,
                       Address av);

}  // namespace gfx
