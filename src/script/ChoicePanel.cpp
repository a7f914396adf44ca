/*
 * Cuts a picture into tiles of 16 pixels and packs them onto 256 x 256 textures, so that a panel
 * of any size can be drawn without larger ones. Load fills a canvas in memory tile by tile,
 * uploads it whenever it is full or the picture ends, and gives each tile a sprite on its texture.
 * Draw then places the tiles at their offsets from the panel's corner. The sprites point into the
 * texture list, so that list must not be resized while tiles exist.
 */
#include "script/ChoicePanel.h"

#include <algorithm>
#include <cstring>

#include "resources/CImage.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {

constexpr int kTile = 16;
constexpr int kCanvas = 256;
constexpr int kTilesPerCanvas = (kCanvas / kTile) * (kCanvas / kTile);

}  // namespace

bool ChoicePanel::Load(gfx::Device* device, const std::string& name) {
  Release();
  // Set after Release, which clears it, so a failed load is remembered as well.
  tried = true;
  CImage picture;
  if (device == nullptr || picture.LoadPng(name, systemArchive) != 0) {
    Log(2, "picture not loaded: " + name);
    return false;
  }
  const int width = picture.Width();
  const int height = picture.Height();
  // Rounded up so that a partial tile at the edge is kept: a width of 670 gives 42 columns, the
  // last 14 pixels wide.
  const int columns = (width + kTile - 1) / kTile;
  const int rows = (height + kTile - 1) / kTile;
  const int count = columns * rows;
  std::vector<uint32_t> canvas(static_cast<size_t>(kCanvas) * kCanvas);
  // Sized once, before the tiles take addresses of its elements.
  textures.resize(static_cast<size_t>((count + kTilesPerCanvas - 1) / kTilesPerCanvas));
  tiles.resize(static_cast<size_t>(count));
  const auto* pixels = reinterpret_cast<const uint32_t*>(picture.Pixels());

  auto upload = [&](size_t index) {
    CTexture& t = textures[index];
    const bool ok = t.Create(device, kCanvas, kCanvas, gfx::Format::X8R8G8B8) &&
                    t.Upload(canvas.data()) == 0;
    // Cleared so that unused cells of the next texture hold no tiles of this one.
    std::fill(canvas.begin(), canvas.end(), 0u);
    return ok;
  };
  for (int n = 0; n < count; ++n) {
    const int px = (n % columns) * kTile;
    const int py = (n / columns) * kTile;
    const int w = std::min(kTile, width - px);
    const int h = std::min(kTile, height - py);
    const int cell = n % kTilesPerCanvas;
    const int cx = (cell % (kCanvas / kTile)) * kTile;
    const int cy = (cell / (kCanvas / kTile)) * kTile;
    for (int y = 0; y < h; ++y) {
      std::memcpy(&canvas[static_cast<size_t>(cy + y) * kCanvas + cx],
                  &pixels[static_cast<size_t>(py + y) * width + px], sizeof(uint32_t) * w);
    }
    const size_t texIndex = static_cast<size_t>(n / kTilesPerCanvas);
    Tile& tile = tiles[static_cast<size_t>(n)];
    tile.dx = static_cast<float>(px);
    tile.dy = static_cast<float>(py);
    tile.w = static_cast<float>(w);
    tile.h = static_cast<float>(h);
    const float s = 1.0f / kCanvas;
    tile.sprite.Set(0, 0, tile.w, tile.h, cx * s, cy * s, (cx + w) * s, (cy + h) * s,
                    &textures[texIndex]);
    // With 300 tiles the uploads come at n = 255 and n = 299.
    if ((cell == kTilesPerCanvas - 1 || n == count - 1) && !upload(texIndex)) {
      Log(2, "picture not uploaded: " + name);
      Release();
      // Release has just cleared the flag, so the attempt is recorded again.
      tried = true;
      return false;
    }
  }
  return true;
}

void ChoicePanel::Release() {
  // Tiles go first, since their sprites point to the textures.
  tiles.clear();
  textures.clear();
  tried = false;
}

void ChoicePanel::Draw(gfx::Device* device, float x, float y, int alpha) {
  for (Tile& t : tiles) {
    t.sprite.SetAlpha(alpha);
    t.sprite.Draw(device, x + t.dx, y + t.dy, t.w, t.h);
  }
}
