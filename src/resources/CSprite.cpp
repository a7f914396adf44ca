/*
 * Turns a sprite's rectangle, corner colours, texture area and blend mode into four screen-space
 * vertices. The immediate draw calls write the corner positions into the sprite's own vertices and
 * then go through Submit, which fills in the remaining fields, binds the texture, sets the blend
 * and draws. ToQuad builds the same data into a caller's quad without touching the device, and
 * SubmitQuadBatch later sends many such quads in one call.
 */
#include "resources/CSprite.h"

#include <algorithm>
#include <cmath>

#include "resources/CTexture.h"
#include "resources/CheckResult.h"

// The texture Submit bound last, or nullptr after an untextured draw. Submit skips the bind when
// the same one comes again, so code that changes the device's texture in another way must keep
// this in step.
CTexture* boundTexture = nullptr;

namespace {

struct BlendPair {
  gfx::Blend src, dst;
};

// Indexed by the sprite's blend value, which is clamped on use: 7 draws as mode 3 and -2 as mode
// 0.
constexpr BlendPair kBlendModes[4] = {
    {gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha},  // normal
    {gfx::Blend::Zero, gfx::Blend::InvSrcAlpha},      // darken by alpha
    {gfx::Blend::SrcAlpha, gfx::Blend::One},          // additive, weighted
    {gfx::Blend::One, gfx::Blend::One},               // additive
};

}  // namespace

void CSprite::Set(float px, float py, float pw, float ph, float tl, float tt, float tr, float tb,
                  CTexture* tex) {
  x = px;
  y = py;
  w = pw;
  h = ph;
  texLeft = tl;
  texTop = tt;
  texRight = tr;
  texBottom = tb;
  texture = tex;
  // Alpha, colour and blend go back to opaque, white and normal, so callers apply their own after
  // Set. Depth and the stored device are kept.
  for (int k = 0; k < 4; ++k) {
    alpha[k] = 255;
    color[k] = 0xFFFFFF;
  }
  blend = 0;
}

void CSprite::SetPlain(float px, float py, float pw, float ph) {
  Set(px, py, pw, ph, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

void CSprite::Reset() {
  blend = 0;
  w = 0;
  h = 0;
  texture = nullptr;
}

void CSprite::SetAlpha(int a) {
  for (auto& v : alpha) v = Clamp255(a);
}

void CSprite::SetCornerAlpha(int corner, int a) {
  if (corner >= 0 && corner < 4) alpha[corner] = Clamp255(a);
}

void CSprite::AddAlpha(int d) {
  for (auto& v : alpha) v = Clamp255(v + d);
}

void CSprite::SetColor(uint32_t rgb) {
  for (auto& c : color) c = static_cast<int32_t>(rgb & 0xFFFFFFu);
}

void CSprite::SetBlend(int mode) { blend = mode; }
void CSprite::SetTexture(CTexture* tex) { texture = tex; }
void CSprite::SetZ(float depth) { z = depth; }
void CSprite::SetPos(float px, float py) {
  x = px;
  y = py;
}
void CSprite::SetDevice(gfx::Device* device) { storedDevice = device; }

// Corners run top left, top right, bottom left, bottom right, the order a two-triangle strip needs
// and Fill assumes for texture coordinates. The half-pixel shift lines texels up with pixel
// centres: x 10 and width 100 give 9.5 and 109.5.
void CSprite::Place(float px, float py, float pw, float ph, gfx::VertexTL v[4]) {
  v[0].x = px - 0.5f;
  v[0].y = py - 0.5f;
  v[1].x = px + pw - 0.5f;
  v[1].y = py - 0.5f;
  v[2].x = px - 0.5f;
  v[2].y = py + ph - 0.5f;
  v[3].x = px + pw - 0.5f;
  v[3].y = py + ph - 0.5f;
}

bool CSprite::Draw(gfx::Device* device, float px, float py, float pw, float ph) {
  Place(px, py, pw, ph, vertices);
  return Submit(device);
}

void CSprite::ToQuad(float px, float py, float pw, float ph, gfx::BatchQuad* out) const {
  // Texture coordinates of an untextured sprite are whatever it drew with last.
  for (int k = 0; k < 4; ++k) out->v[k] = vertices[k];
  Place(px, py, pw, ph, out->v);
  Fill(out->v);
  const BlendPair& mode = kBlendModes[std::clamp(blend, 0, 3)];
  out->src = mode.src;
  out->dst = mode.dst;
}

bool CSprite::DrawRotated(gfx::Device* device, float px, float py, float pw, float ph,
                          float degrees) {
  const float cx = px + pw / 2.0f;
  const float cy = py + ph / 2.0f;
  // Degrees become radians. As y grows downwards, positive angles turn clockwise: at 90 degrees
  // the top left offset (-2, -1) of a 4 x 2 sprite becomes (1, -2), at the upper right.
  const float theta = degrees * 0.01745328f;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  const float offsets[4][2] = {{-pw / 2.0f, -ph / 2.0f},
                               {pw / 2.0f, -ph / 2.0f},
                               {-pw / 2.0f, ph / 2.0f},
                               {pw / 2.0f, ph / 2.0f}};
  for (int k = 0; k < 4; ++k) {
    const float dx = offsets[k][0];
    const float dy = offsets[k][1];
    vertices[k].x = cx + (dx * c - dy * s) - 0.5f;
    vertices[k].y = cy + (dx * s + dy * c) - 0.5f;
  }
  return Submit(device);
}

bool CSprite::DrawCorners(gfx::Device* device, float x0, float y0, float x1, float y1, float x2,
                          float y2, float x3, float y3) {
  const float xs[4] = {x0, x1, x2, x3};
  const float ys[4] = {y0, y1, y2, y3};
  for (int k = 0; k < 4; ++k) {
    vertices[k].x = xs[k] - 0.5f;
    vertices[k].y = ys[k] - 0.5f;
  }
  return Submit(device);
}

bool CSprite::DrawStored() { return Draw(storedDevice, x, y, w, h); }

void CSprite::Fill(gfx::VertexTL v[4]) const {
  for (int k = 0; k < 4; ++k) {
    v[k].z = z;
    v[k].rhw = 1.0f;
    // Alpha 128 with colour 0xFF8000 packs to 0x80FF8000; the mask keeps stray high colour bits
    // out of the alpha byte.
    v[k].diffuse =
        (static_cast<uint32_t>(alpha[k]) << 24) + static_cast<uint32_t>(color[k] & 0xFFFFFF);
    v[k].specular = 0;
  }
  if (texture == nullptr) return;
  v[0].u = texLeft;
  v[0].v = texTop;
  v[1].u = texRight;
  v[1].v = texTop;
  v[2].u = texLeft;
  v[2].v = texBottom;
  v[3].u = texRight;
  v[3].v = texBottom;
}

bool CSprite::Submit(gfx::Device* device) {
  Fill(vertices);
  // Without a device the vertices are still refreshed, which matters to a later ToQuad of an
  // untextured sprite, and the call counts as success.
  if (device == nullptr) return true;
  if (texture != nullptr) {
    if (texture != boundTexture) device->SetTexture(texture->Get());
    boundTexture = texture;
  } else {
    device->SetTexture(nullptr);
    boundTexture = nullptr;
  }
  const BlendPair& mode = kBlendModes[std::clamp(blend, 0, 3)];
  device->SetBlend(mode.src, mode.dst);
  CheckResult(device->DrawTL(gfx::Primitive::TriangleStrip, 2, vertices));
  return true;
}

void SubmitQuadBatch(gfx::Device& device, gfx::Texture* const* textures, int textureCount,
                     const std::vector<gfx::BatchQuad>& quads, uint64_t stamp) {
  if (quads.empty()) return;
  // The batch only points at the caller's arrays, so both must stay alive and unchanged until
  // DrawQuadBatch returns.
  gfx::QuadBatch batch;
  batch.textures = textures;
  batch.textureCount = textureCount;
  batch.quads = quads.data();
  batch.quadCount = static_cast<int>(quads.size());
  batch.stamp = stamp;
  CheckResult(device.DrawQuadBatch(batch));
}
