// The layers' buffers, their set-up and the picture loaders with their cache.
#include "script/Layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "saved/SystemData.h"
#include "script/EffectStep.h"
#include "script/ScriptPlay.h"

void TiledPicture::Build(gfx::Device* onDevice, int w, int h) {
  Release();
  device = onDevice;
  width = w;
  height = h;
  columns = (w + kTileSize - 1) / kTileSize;
  rows = (h + kTileSize - 1) / kTileSize;
  const int count = columns * rows;
  const int textureCount = (count + kTilesPerTexture - 1) / kTilesPerTexture;
  textures.resize(static_cast<size_t>(textureCount));
  tiles.resize(static_cast<size_t>(count));
  constexpr float kStep = static_cast<float>(kTileSize) / 256.0f;
  for (int k = 0; k < count; ++k) {
    const int inTexture = k % kTilesPerTexture;
    const float u = static_cast<float>(inTexture % 16) * kStep;
    const float v = static_cast<float>(inTexture / 16) * kStep;
    tiles[static_cast<size_t>(k)].Set(0, 0, kTileSize, kTileSize, u, v, u + kStep, v + kStep,
                                      &textures[static_cast<size_t>(k / kTilesPerTexture)]);
  }
}

bool TiledPicture::MakeTextures() {
  if (texturesMade) return true;
  if (device == nullptr) return false;
  texturesMade = true;
  // Draw's batch is made at the first frames: room for it now.
  quads.reserve(tiles.size());
  bool ok = true;
  for (CTexture& t : textures) {
    if (!t.Create(device, 256, 256, gfx::Format::A8R8G8B8)) ok = false;
  }
  if (!ok) Log(kLogFailure, "layer textures not made: the picture stays blank");
  return ok;
}

void TiledPicture::Release() {
  for (CTexture& t : textures) t.Release();
  texturesMade = false;
  stamp = 0;
  waved.stamp = 0;
}

void TiledPicture::Upload(const CImage& source) {
  MakeTextures();
  const int count = columns * rows;
  constexpr size_t kTileRowBytes = kTileSize * 4;
  constexpr int kSlotsPerRow = 256 / kTileSize;
  // Each texture row is written once, tile row by tile row: the picture's
  // pixels where a tile has them, transparent black elsewhere.
  for (size_t t = 0; t < textures.size(); ++t) {
    const int first = static_cast<int>(t) * kTilesPerTexture;
    textures[t].Fill([&](uint8_t* bits, int pitch) {
      for (int y = 0; y < 256; ++y) {
        uint8_t* out = bits + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        const int inTile = y % kTileSize;
        for (int slot = 0; slot < kSlotsPerRow; ++slot, out += kTileRowBytes) {
          const int k = first + (y / kTileSize) * kSlotsPerRow + slot;
          size_t copied = 0;
          if (k < count) {
            const int sx = (k % columns) * kTileSize;
            const int sy = (k / columns) * kTileSize;
            const int w = std::min({kTileSize, source.Width() - sx, width - sx});
            const int h = std::min({kTileSize, source.Height() - sy, height - sy});
            if (w > 0 && inTile < h) {
              const size_t at = static_cast<size_t>(sy + inTile) * source.Width() + sx;
              copied = static_cast<size_t>(w) * 4;
              std::memcpy(out, source.Pixels() + at * 4, copied);
            }
          }
          std::memset(out + copied, 0, kTileRowBytes - copied);
        }
      }
    });
  }
}

// Textures not made yet are transparent already.
void TiledPicture::Clear(CImage& staging) {
  if (texturesMade) {
    staging.Fill(0);
    for (CTexture& t : textures) {
      if (t.valid) t.Upload(staging.Pixels());
    }
  }
  lastName.clear();
  std::memset(savedName, 0, sizeof savedName);
}

void TiledPicture::SetAlpha(int alpha) {
  for (CSprite& s : tiles) s.SetAlpha(alpha);
  stamp = 0;
  waved.stamp = 0;
}

void TiledPicture::SetTileAlpha(size_t tile, int alpha) {
  if (tile >= tiles.size()) return;
  tiles[tile].SetAlpha(alpha);
  stamp = 0;
  waved.stamp = 0;
}

// A tile whose texture could not be made stays blank, as the log says
// (drawn untextured it would be a white square). A texture is made again
// only after Release, which also drops the batch.
namespace {

bool HasTexture(const CSprite& tile) {
  return tile.texture != nullptr && tile.texture->Get() != nullptr;
}

bool Drawn(const CSprite& tile) {
  return (tile.alpha[0] | tile.alpha[1] | tile.alpha[2] | tile.alpha[3]) != 0 && HasTexture(tile);
}

// The place of `texture` in a batch's list, added when new. Tiles share a
// few textures, in runs.
uint32_t TextureIndex(std::vector<CTexture*>& list, CTexture* texture) {
  size_t t = list.size();
  if (t > 0 && list.back() == texture) return static_cast<uint32_t>(t - 1);
  t = std::find(list.begin(), list.end(), texture) - list.begin();
  if (t == list.size()) list.push_back(texture);
  return static_cast<uint32_t>(t);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

namespace {

// Whether tile q, just made, continues quad p to its right, on the screen
// and in the same texture row, alike in everything else: p then reaches
// over q as well. Only at whole pixels, where every texel lands on one
// pixel, does one wide quad draw exactly the pixels the tiles draw; it
// costs one draw where they cost several, and it covers the target's
// blocks whole where tiles shifted off their grid would each cut two.
bool JoinsOnto(gfx::BatchQuad& p, const gfx::BatchQuad& q) {
  if (p.texture != q.texture || p.src != q.src || p.dst != q.dst) return false;
  if (p.v[1].x != q.v[0].x || p.v[1].u != q.v[0].u || p.v[0].y != q.v[0].y ||
      p.v[2].y != q.v[2].y || p.v[0].v != q.v[0].v || p.v[2].v != q.v[2].v)
    return false;
  for (int k = 0; k < 4; ++k) {
    const gfx::VertexTL &a = p.v[k], &b = q.v[k], &c = q.v[0];
    if (a.diffuse != c.diffuse || b.diffuse != c.diffuse || a.specular != c.specular ||
        b.specular != c.specular || a.z != c.z || b.z != c.z || a.rhw != c.rhw || b.rhw != c.rhw)
      return false;
  }
  p.v[1] = q.v[1];
  p.v[3] = q.v[3];
  return true;
}

// Whether a picture at whole pixels, small enough for its vertices to be
// exact.
bool WholePlace(float x, float y) {
  return std::floor(x) == x && std::floor(y) == y && std::fabs(x) < 65536.0f &&
         std::fabs(y) < 65536.0f;
}

}  // namespace

void TiledPicture::MakeBatch(float x, float y) {
  drawnX = x;
  drawnY = y;
  // Tiles are joined only where a picture's place is whole pixels: there its
  // vertices and texture coordinates are exact.
  const bool whole = WholePlace(x, y);
  stamp = gfx::NewBatchStamp();
  quads.clear();
  quads.reserve(tiles.size());
  quadTextures.clear();
  const float size = static_cast<float>(kTileSize);
  for (int row = 0; row < rows; ++row) {
    const float ty = y + static_cast<float>(row) * size;
    if (ty <= -size || ty >= static_cast<float>(kBgHeight)) continue;
    for (int col = 0; col < columns; ++col) {
      const float tx = x + static_cast<float>(col) * size;
      if (tx <= -size || tx >= static_cast<float>(kBgWidth)) continue;
      const CSprite& s = tiles[static_cast<size_t>(row * columns + col)];
      if (!Drawn(s)) continue;
      gfx::BatchQuad& q = quads.emplace_back();
      s.ToQuad(tx, ty, size, size, &q);
      q.texture = TextureIndex(quadTextures, s.texture);
      if (whole && quads.size() > 1 && JoinsOnto(quads[quads.size() - 2], q)) quads.pop_back();
    }
  }
}

bool TiledPicture::MoveBatch(float x, float y) {
  if (stamp == 0 || !WholePlace(x, y) || !WholePlace(drawnX, drawnY)) return false;
  // The same tiles must be on the screen at both places.
  const float size = static_cast<float>(kTileSize);
  for (int row = 0; row < rows; ++row) {
    const float step = static_cast<float>(row) * size;
    const float was = drawnY + step, now = y + step;
    if ((was <= -size || was >= static_cast<float>(kBgHeight)) !=
        (now <= -size || now >= static_cast<float>(kBgHeight)))
      return false;
  }
  for (int col = 0; col < columns; ++col) {
    const float step = static_cast<float>(col) * size;
    const float was = drawnX + step, now = x + step;
    if ((was <= -size || was >= static_cast<float>(kBgWidth)) !=
        (now <= -size || now >= static_cast<float>(kBgWidth)))
      return false;
  }
  // Whole numbers of pixels apart, every vertex moves exactly: the quads
  // are those MakeBatch would make there.
  const float dx = x - drawnX, dy = y - drawnY;
  for (gfx::BatchQuad& q : quads) {
    for (gfx::VertexTL& v : q.v) {
      v.x += dx;
      v.y += dy;
    }
  }
  drawnX = x;
  drawnY = y;
  stamp = gfx::NewBatchStamp();
  return true;
}

void TiledPicture::SubmitBatch(gfx::Device* target, const std::vector<gfx::BatchQuad>& batch,
                               const std::vector<CTexture*>& batchOf, uint64_t batchStamp) {
  if (batch.empty()) return;
  // The quads name textures by place: one made again is the device's to notice.
  batchTextures.resize(batchOf.size());
  for (size_t i = 0; i < batchOf.size(); ++i)
    batchTextures[i] = batchOf[i] ? batchOf[i]->Get() : nullptr;
  SubmitQuadBatch(*target, batchTextures.data(), static_cast<int>(batchTextures.size()), batch,
                  batchStamp);
  // As the tiles' own draws would have left it.
  boundTexture = batchOf[batch.back().texture];
}

void TiledPicture::Draw(gfx::Device* target, float x, float y) {
  if (target == nullptr || !texturesMade) return;
  if (stamp == 0 || !SameBits(x, drawnX) || !SameBits(y, drawnY)) {
    // A picture shaken or slid by whole pixels only moves its quads.
    if (!MoveBatch(x, y)) MakeBatch(x, y);
  }
  SubmitBatch(target, quads, quadTextures, stamp);
}

// Each tile is the parallelogram its own draw would give (the corners as
// CSprite::DrawCorners places them), all of them one batch. Tiles off the
// screen by more than the wave can move them are left out: nothing of them
// would be drawn.
void TiledPicture::MakeWavedBatch(float x, float y, float reach) {
  waved.x = x;
  waved.y = y;
  waved.reach = reach;
  waved.quads.clear();
  waved.lefts.clear();
  waved.rows.clear();
  waved.quads.reserve(tiles.size());
  // The textures in their own order: tile k samples texture k / 256.
  waved.textures.clear();
  for (CTexture& t : textures) waved.textures.push_back(&t);
  const float size = static_cast<float>(kTileSize);
  for (int row = 0; row < rows; ++row) {
    const float top = y + static_cast<float>(row * kTileSize);
    if (top <= -size || top >= static_cast<float>(kBgHeight)) continue;
    for (int col = 0; col < columns; ++col) {
      const int k = row * columns + col;
      const CSprite& s = tiles[static_cast<size_t>(k)];
      if (!Drawn(s)) continue;
      const float left = x + static_cast<float>(col * kTileSize);
      if (left + size + reach <= 0.0f || left - reach >= static_cast<float>(kBgWidth)) continue;
      gfx::BatchQuad& q = waved.quads.emplace_back();
      s.ToQuad(left, top, size, size, &q);
      const float bottom = top + kTileSize;
      for (int c = 0; c < 4; ++c) q.v[c].y = (c < 2 ? top : bottom) - 0.5f;
      q.texture = static_cast<uint32_t>(k / kTilesPerTexture);
      waved.lefts.push_back(left);
      waved.rows.push_back(row);
    }
  }
}

void TiledPicture::MoveWavedTiles() {
  waved.stamp = gfx::NewBatchStamp();
  const float* shifts = waved.shifts.data();
  for (size_t i = 0; i < waved.quads.size(); ++i) {
    gfx::VertexTL* v = waved.quads[i].v;
    const float left = waved.lefts[i];
    const int row = waved.rows[i];
    const float shiftTop = shifts[row], shiftBottom = shifts[row + 1];
    v[0].x = left + shiftTop - 0.5f;
    v[1].x = left + shiftTop + kTileSize - 0.5f;
    v[2].x = left + shiftBottom - 0.5f;
    v[3].x = left + shiftBottom + kTileSize - 0.5f;
  }
}

void TiledPicture::DrawWaved(gfx::Device* target, float x, float y, const RasterWave& wave) {
  if (target == nullptr || !texturesMade || columns <= 0) return;
  // No shift is larger than the amplitude; a pixel more for the rounding.
  // Whole pixels, so that a growing wave chooses its tiles again once a
  // pixel, not every frame: the tiles this lets in lie off the screen.
  const float reach = std::ceil(std::fabs(wave.amplitudeMilli) * 0.001f) + 1.0f;
  const bool chosen = waved.stamp != 0 && SameBits(x, waved.x) && SameBits(y, waved.y) &&
                      SameBits(reach, waved.reach);
  bool moved = !chosen || waved.shifts.size() != static_cast<size_t>(rows) + 1;
  waved.shifts.resize(static_cast<size_t>(rows) + 1);
  for (int row = 0; row <= rows; ++row) {
    const float shift = wave.Shift(row);
    float& kept = waved.shifts[static_cast<size_t>(row)];
    if (!SameBits(shift, kept)) moved = true;
    kept = shift;
  }
  if (!chosen) MakeWavedBatch(x, y, reach);
  if (moved) MoveWavedTiles();
  SubmitBatch(target, waved.quads, waved.textures, waved.stamp);
}

float RasterWave::Shift(int row) const {
  constexpr double kPi = 3.14159265358979323846;
  const double v = std::fmod(static_cast<double>(remainingMs), 360.0);
  const double degrees = v + static_cast<double>(row) * degreesPerRow;
  return static_cast<float>(amplitudeMilli * std::sin(degrees * kPi / 180.0) * 0.001);
}

int CharacterSlotOf(const std::string& letter) {
  if (letter == "A") return 0;
  if (letter == "B") return 1;
  if (letter == "C") return 2;
  return -1;
}

bool CharacterSlotsOf(const std::string& letters, bool slots[kCharacterSlots]) {
  static const char* const kMulti[] = {"A", "B", "C", "AB", "AC", "BC", "ABC"};
  bool known = false;
  for (const char* m : kMulti) known = known || letters == m;
  for (int i = 0; i < kCharacterSlots; ++i) slots[i] = false;
  if (!known) return false;
  for (char c : letters) slots[c - 'A'] = true;
  return true;
}

namespace {

std::string Format(const char* format, int value) {
  char msg[256];
  std::snprintf(msg, sizeof msg, format, value);
  return msg;
}

void RecordName(TiledPicture& buffer, const std::string& name) {
  buffer.lastName = name;
  std::memset(buffer.savedName, 0, sizeof buffer.savedName);
  std::memcpy(buffer.savedName, name.data(), std::min(name.size(), sizeof buffer.savedName - 1));
}

}  // namespace

void ScriptPlay::InitLayers() {
  layerStaging.Create(256, 256);
  uint32_t start = os::TimeMs();
  for (TiledPicture& b : background.buffers) b.Build(device, kBgWidth, kBgHeight);
  Log(kLogProgress, Format("BG_INIT %d ms", static_cast<int>(os::TimeMs() - start)));
  start = os::TimeMs();
  for (CharacterSlot& slot : characters) {
    for (TiledPicture& b : slot.buffers) b.Build(device, kChrWidth, kChrHeight);
  }
  Log(kLogProgress, Format("CHR_INIT %d ms", static_cast<int>(os::TimeMs() - start)));
  textbox.SetPos(0.0f, 444.0f);
  background.buffers[0].SetAlpha(255);
  background.buffers[1].SetAlpha(0);
  for (int i = 0; i < kCharacterSlots; ++i) ResetCharacter(i);
  ResetEffects();
}

void ScriptPlay::ResetCharacter(int slot) {
  if (slot < 0 || slot >= kCharacterSlots) return;
  CharacterSlot& c = characters[slot];
  c.current = 0;
  c.visible = false;
  c.shadow = true;
  c.place = 0;
  c.sliding = c.slideOut = c.changing = c.fading = c.fadeOut = c.turning = false;
  c.startX = c.startY = c.endX = c.endY = c.x = c.y = 0.0f;
  c.slideStart = 0;
  c.slideLength = 0;
  c.changePhase1 = c.changePhase2 = c.changeLength = 0;
  c.changeRate1 = c.changeRate2 = 0.0f;
  c.changeAlpha[0] = c.changeAlpha[1] = 0;
  c.fadeElapsed = c.fadeLength = 0;
  c.fadeRate = 0.0f;
  c.fadeAlpha = 0;
  c.turnProgress = c.turnLength = 0;
  c.turnRate = 0.0f;
  for (TiledPicture& b : c.buffers) b.SetAlpha(255);
}

bool ScriptPlay::SubBGLoadFromPNG(int buffer, const std::string& name) {
  TiledPicture& b = background.buffers[buffer & 1];
  if (scene == SCENE_SCRIPT && name == b.lastName) {
    Log(kLogProgress, "@bg_load PNG load cache.");
    loadDiskMs = loadVramMs = 0;
    return true;
  }
  const uint32_t start = os::TimeMs();
  PackArchive& archive = name.find("SYSTEM") != std::string::npos ? systemArchive : bgArchive;
  CImage decoded;
  const bool ok = decoded.LoadPng(name, archive) == 0;
  RecordName(b, name);
  if (!ok) {
    char msg[1024];
    std::snprintf(msg, sizeof msg, text::J("指定されたファイル %s のロードに失敗").c_str(),
                  name.c_str());
    LogAt(kLogFailure, msg, "ScriptPlay::SubBGLoadFromPNG", 0);
  }
  const uint32_t decodedAt = os::TimeMs();
  if (ok) b.Upload(decoded);
  const uint32_t end = os::TimeMs();
  loadDiskMs = decodedAt - start;
  loadVramMs = end - decodedAt;
  Log(kLogProgress, Format("@bg_load load time. %d", static_cast<int>(end - start)));
  return true;
}

bool ScriptPlay::SubChrLoadFromPNG(int slot, int buffer, const std::string& name) {
  TiledPicture& b = characters[slot].buffers[buffer & 1];
  if (scene == SCENE_SCRIPT && name == b.lastName) {
    Log(kLogProgress, "@chr_load PNG load cache.");
    loadDiskMs = loadVramMs = 0;
    return true;
  }
  const uint32_t start = os::TimeMs();
  PackArchive& archive = name.find("SYSTEM") != std::string::npos ? systemArchive : chrArchive;
  CImage decoded;
  if (decoded.LoadPng(name, archive) != 0) {
    LogAt(kLogFailure, "PNG Load failed. -> " + name, "ScriptPlay::SubChrLoadFromPNG", 0);
    return false;
  }
  RecordName(b, name);
  const uint32_t decodedAt = os::TimeMs();
  b.Upload(decoded);
  const uint32_t end = os::TimeMs();
  loadDiskMs = decodedAt - start;
  loadVramMs = end - decodedAt;
  Log(kLogProgress, Format("@chr_load load time. %d", static_cast<int>(end - start)));
  return true;
}

void ScriptPlay::SetCharacterAlpha(int slot, int buffer, int alpha) {
  if (slot < 0 || slot >= kCharacterSlots) return;
  characters[slot].buffers[buffer & 1].SetAlpha(alpha);
}

int32_t ScriptPlay::EffectStepMs() const {
  return EffectAdvanceMs(frameMs, systemRecord.effectSpeed, skipHeld, endingMode);
}

void ScriptPlay::StillBackground() {
  for (TiledPicture& b : background.buffers) b.SetAlpha(255);
  StopBackgroundTransitions();
}

void ScriptPlay::StopBackgroundTransitions() {
  background.fadeActive = false;
  background.fadeRemaining = 0;
  background.scrollActive = false;
  background.scrollProgress = 0.0f;
  background.wipeActive = false;
  background.wipeRemaining = 0;
  scrollPending = false;
  scrollSync = false;
}
