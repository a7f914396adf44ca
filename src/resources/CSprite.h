// A textured, coloured quad with per-corner alpha and colour and four blend
// modes, drawn with pre-transformed vertices. All 2D drawing goes through it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

// An alpha or colour level kept within 0..255; a fraction is cut off.
inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
inline int Clamp255(float v) {
  if (v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<int>(v);
}

class CTexture;

// The texture the last sprite draw bound to stage 0. Code that binds a
// texture itself sets this to nullptr so the next sprite binds again.
extern CTexture* boundTexture;

class CSprite {
 public:
  void Set(float x, float y, float w, float h, float texLeft, float texTop, float texRight,
           float texBottom, CTexture* texture);
  void SetPlain(float x, float y, float w, float h);
  void Reset();

  void SetAlpha(int a);
  void SetCornerAlpha(int corner, int a);
  void AddAlpha(int d);
  void SetColor(uint32_t rgb);
  void SetBlend(int mode);
  void SetTexture(CTexture* tex);
  void SetZ(float depth);
  void SetPos(float px, float py);
  void SetDevice(gfx::Device* device);

  bool Draw(gfx::Device* device, float px, float py, float pw, float ph);
  bool DrawRotated(gfx::Device* device, float px, float py, float pw, float ph, float degrees);
  bool DrawCorners(gfx::Device* device, float x0, float y0, float x1, float y1, float x2, float y2,
                   float x3, float y3);
  bool DrawStored();
  // What Draw(device, px, py, pw, ph) hands the device, as a batch's quad
  // (its texture index left to the caller).
  void ToQuad(float px, float py, float pw, float ph, gfx::BatchQuad* out) const;

  int32_t alpha[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-left, bottom-right
  float x = 0, y = 0, w = 0, h = 0;
  float texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;
  float z = 0;
  gfx::VertexTL vertices[4] = {};
  CTexture* texture = nullptr;
  int32_t blend = 0;
  gfx::Device* storedDevice = nullptr;
  int32_t color[4] = {0, 0, 0, 0};

 private:
  // Fills everything but the positions, binds and draws the strip.
  bool Submit(gfx::Device* device);
  // The vertices at Draw's place, everything but what Submit fills.
  static void Place(float px, float py, float pw, float ph, gfx::VertexTL v[4]);
  // What Submit fills in (texture coordinates only with a texture).
  void Fill(gfx::VertexTL v[4]) const;
};

// Hands the device quads (each naming one of textures by index) as one
// batch under stamp (see gfx::QuadBatch); a failure is logged. Nothing is
// drawn for no quads.
void SubmitQuadBatch(gfx::Device& device, gfx::Texture* const* textures, int textureCount,
                     const std::vector<gfx::BatchQuad>& quads, uint64_t stamp);
