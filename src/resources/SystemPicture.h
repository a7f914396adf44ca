// A picture of the system screens (title, options, galleries, ...): decoded
// from the system archive and cut row by row into 16 x 16 pieces that fill
// 256 x 256 opaque textures, 256 pieces each. A width or height that is not
// a multiple of 16 gives narrower or shorter pieces at the right and bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"

class PackArchive;

class SystemPicture {
 public:
  // Loads `name` from `archive` through `staging` (256 x 256, made here
  // when empty). A picture that cannot be read is logged and leaves this
  // one empty: it draws nothing. False then.
  bool Load(gfx::Device* device, const std::string& name, const PackArchive& archive,
            CImage& staging);
  // An all-black picture of the given size, for a background that is missing.
  bool MakeBlank(gfx::Device* device, int width, int height, CImage& staging);
  // Cuts an already decoded picture.
  bool Build(gfx::Device* device, const CImage& source, CImage& staging);
  void Release();
  bool Empty() const { return pieces.empty(); }

  // Draws the pieces in the order cut with the picture's corner at (x, y),
  // tinted by `rgb` and drawn at opacity `alpha`.
  void Draw(gfx::Device* device, float x, float y, uint32_t rgb = 0xFFFFFF, int alpha = 255);

  int32_t width = 0, height = 0;

 private:
  struct Piece {
    float x, y, w, h;
    CSprite sprite;
  };
  std::vector<CTexture> textures;
  std::vector<Piece> pieces;
  // The pieces as one batch, made again when the place, tint or opacity
  // changes (stamp 0: to be made).
  std::vector<gfx::BatchQuad> quads;
  std::vector<gfx::Texture*> batchTextures;
  float drawnX = 0, drawnY = 0;
  uint32_t drawnRgb = 0;
  int drawnAlpha = 0;
  uint64_t stamp = 0;
};
