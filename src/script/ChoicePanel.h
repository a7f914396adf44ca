// A system picture drawn as a grid of 16 x 16 tiles packed into 256 x 256
// textures (the timed choice's panel), so that no texture is wider than the
// device may take.
#pragma once

#include <string>
#include <vector>

#include "app/CSprite.h"
#include "platform/gfx/Device.h"
#include "resources/CTexture.h"

class ChoicePanel {
 public:
  // Decodes `name` from the system archive and cuts it. False (and nothing
  // to draw) when the picture or a texture cannot be made.
  bool Load(gfx::Device* device, const std::string& name);
  void Release();
  // Draws the tiles in the order cut, the picture's corner at (x, y).
  void Draw(gfx::Device* device, float x, float y, int alpha);
  bool Loaded() const { return !tiles.empty(); }
  bool Tried() const { return tried; }

 private:
  struct Tile {
    CSprite sprite;
    float dx, dy, w, h;
  };
  std::vector<CTexture> textures;
  std::vector<Tile> tiles;
  bool tried = false;
};
