// The story's picture layers: one background and three character slots,
// each with two buffers of 16 x 16 tiles, so that transitions can change
// the alpha and position of single tiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"

constexpr int kTileSize = 16;
constexpr int kTilesPerTexture = 256;
constexpr int kBgWidth = 800, kBgHeight = 600;
constexpr int kBgColumns = 50, kBgRows = 38;
constexpr int kChrWidth = 512, kChrHeight = 600;
constexpr int kChrColumns = 32, kChrRows = 38;
constexpr int kCharacterSlots = 3;
constexpr int kStandingPlaces = 5;
// x of a character picture's left edge at standing place 0..4.
constexpr int kStandingX[kStandingPlaces] = {-86, 0, 144, 288, 376};

// The raster wave: every tile row of a picture shifted sideways by a sine of
// its row number, moving with the time that remains.
struct RasterWave {
  float remainingMs = 0.0f;
  float degreesPerRow = 0.0f;
  float amplitudeMilli = 0.0f;  // thousandths of a pixel
  // The shift in pixels of the top edge of tile row `row`.
  float Shift(int row) const;
};

// One buffer: its textures and one sprite per tile. The decoded picture is
// not kept once it is in the textures. The textures are made by the first upload: a buffer the
// story never fills costs no memory, and until then it is fully transparent and draws nothing.
struct TiledPicture {
  // Sizes the buffer and makes the tile sprites; the textures wait for the
  // first upload on `device`.
  void Build(gfx::Device* device, int width, int height);
  // Makes the textures (none without a device); false when one cannot be
  // made. True at once when they are already made.
  bool MakeTextures();
  bool TexturesMade() const { return texturesMade; }
  void Release();
  // Copies `source` tile by tile into the textures; what no tile covers is
  // transparent. Parts of the picture beyond width x height are dropped.
  void Upload(const CImage& source);
  // A fully transparent picture, no name.
  void Clear(CImage& staging);
  void SetAlpha(int alpha);
  // Draws every tile that is not fully transparent with its top left at
  // (x, y); tiles wholly off the 800 x 600 screen are skipped.
  void Draw(gfx::Device* device, float x, float y);
  // The same bent by the wave: each tile a parallelogram whose top and
  // bottom edges take their rows' shifts.
  void DrawWaved(gfx::Device* device, float x, float y, const RasterWave& wave);

  // The tiles change only through SetAlpha and SetTileAlpha, so that Draw
  // knows when its batch is out of date.
  const std::vector<CSprite>& Tiles() const { return tiles; }
  // One tile's four corners.
  void SetTileAlpha(size_t tile, int alpha);

  int32_t width = 0, height = 0, columns = 0, rows = 0;
  std::vector<CTexture> textures;
  std::string lastName;
  char savedName[64] = {};        // the name a saved game records
  gfx::Device* device = nullptr;  // where the textures are made
  bool texturesMade = false;

 private:
  void MakeBatch(float x, float y);
  // The batch made at another place moved to (x, y), where it can be.
  bool MoveBatch(float x, float y);
  void MakeWavedBatch(float x, float y, float reach);
  void MoveWavedTiles();
  void SubmitBatch(gfx::Device* target, const std::vector<gfx::BatchQuad>& batch,
                   const std::vector<CTexture*>& batchOf, uint64_t batchStamp);

  std::vector<CSprite> tiles;
  // Draw hands the device its tiles as one batch, made again only when a
  // tile or the place changed; otherwise the batch keeps its stamp and the
  // device compares it with the last frame's at once (the textures'
  // contents it follows itself).
  std::vector<gfx::BatchQuad> quads;
  std::vector<CTexture*> quadTextures;       // the batch's textures
  std::vector<gfx::Texture*> batchTextures;  // theirs on the device
  float drawnX = 0, drawnY = 0;
  uint64_t stamp = 0;  // 0: the batch is to be made
  // DrawWaved's batch the same way: its tiles chosen again when a tile, the
  // place or the wave's reach changed; a new stamp, and the corners moved,
  // whenever the shift of a row's edge changed, which the moving wave does
  // nearly every frame.
  struct WavedBatch {
    std::vector<gfx::BatchQuad> quads;
    std::vector<float> lefts;  // each quad's tile's left edge unshifted
    std::vector<int> rows;     // and its row
    std::vector<CTexture*> textures;
    std::vector<float> shifts;  // each tile row's top edge, then the last one's bottom
    float x = 0, y = 0;
    float reach = 0;     // the largest shift the chosen tiles allow for
    uint64_t stamp = 0;  // 0: to be made
  } waved;

 public:
  uint64_t BatchStamp() const { return stamp; }
  uint64_t WavedBatchStamp() const { return waved.stamp; }
};

struct BackgroundLayer {
  int32_t current = 0;
  TiledPicture buffers[2];
  // Cross-fade.
  bool fadeActive = false;
  int32_t fadeRemaining = 0;
  float fadeRate = 0.0f;
  // Scroll; its pending and sync flags are ScriptPlay::scrollPending / scrollSync.
  bool scrollActive = false;
  int32_t scrollDirection = 0;  // 0 up, 1 down, 2 left, 3 right
  float scrollProgress = 0.0f;
  float scrollSpeed = 0.0f;  // pixels per millisecond
  int32_t scrollScreens = 2;
  // Three-band wipe: the old picture's tiles take these values as alpha.
  bool wipeActive = false;
  float wipeCells[kBgColumns * kBgRows] = {};
  float wipeRate = 0.0f;
  int32_t wipeRemaining = 0;
};

struct CharacterSlot {
  int32_t current = 0;
  bool visible = false;
  bool shadow = true;
  int32_t place = 0;
  TiledPicture buffers[2];
  // Slide or move.
  bool sliding = false;
  float startX = 0, startY = 0, endX = 0, endY = 0;
  float x = 0, y = 0;  // where a running slide has the picture now
  uint32_t slideStart = 0;
  int32_t slideLength = 0;
  bool slideOut = false;
  // Change: the new buffer fades in over the old, then the old fades out.
  bool changing = false;
  int32_t changePhase1 = 0, changePhase2 = 0, changeLength = 0;
  float changeRate1 = 0.0f, changeRate2 = 0.0f;
  int32_t changeAlpha[2] = {255, 255};
  // Fade in or out.
  bool fading = false;
  bool fadeOut = false;
  int32_t fadeElapsed = 0, fadeLength = 0;
  float fadeRate = 0.0f;
  int32_t fadeAlpha = 255;
  // Turn: a cross-fade to the other buffer.
  bool turning = false;
  int32_t turnProgress = 0, turnLength = 0;
  float turnRate = 0.0f;
};

// The slot of a position letter "A", "B" or "C", else -1.
int CharacterSlotOf(const std::string& letter);
// The slots of a multi position ("A", "AB", "AC", "BC", "ABC"); false for
// anything else.
bool CharacterSlotsOf(const std::string& letters, bool slots[kCharacterSlots]);
