/*
 * Cuts a decoded picture into small pieces, packs them into square textures and draws them all as
 * one batch. Loading and making a blank both end in the same build step, which composes each
 * texture in the caller's staging image before uploading it. Each piece's sprite keeps the address
 * of its texture, so the texture vector must keep its storage for as long as the pieces exist.
 * Drawing reuses the prepared quads until position, tint or opacity changes, and a release resets
 * the stamp so that they are made again.
 */
#include "resources/SystemPicture.h"

#include <algorithm>
#include <cstring>

#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {

constexpr int kPiece = 16;
constexpr int kCanvas = 256;
constexpr int kPiecesPerRow = kCanvas / kPiece;
constexpr int kPiecesPerTexture = kPiecesPerRow * kPiecesPerRow;

}  // namespace

bool SystemPicture::Load(gfx::Device* device, const std::string& name, const PackArchive& archive,
                         CImage& staging) {
  // Released before decoding, so that a failed load does not leave the previous picture on show.
  Release();
  CImage decoded;
  if (decoded.LoadPng(name, archive) != 0) {
    Log(kLogFailure, "system picture not loaded: " + name);
    return false;
  }
  return Build(device, decoded, staging);
}

bool SystemPicture::MakeBlank(gfx::Device* device, int w, int h, CImage& staging) {
  Release();
  CImage black;
  if (!black.Create(w, h)) return false;
  black.Fill(0xFF000000u);
  return Build(device, black, staging);
}

bool SystemPicture::Build(gfx::Device* device, const CImage& source, CImage& staging) {
  Release();
  if (source.Width() <= 0 || source.Height() <= 0) return false;
  if (staging.Width() != kCanvas || staging.Height() != kCanvas) {
    if (!staging.Create(kCanvas, kCanvas)) return false;
  }
  width = source.Width();
  height = source.Height();
  // Rounded up, so a partial piece still counts: 800 x 600 gives 50 columns and 38 rows, 1900
  // pieces in 8 textures, and the last row is 8 pixels high.
  const int columns = (width + kPiece - 1) / kPiece;
  const int rows = (height + kPiece - 1) / kPiece;
  const int count = columns * rows;
  textures.resize(static_cast<size_t>((count + kPiecesPerTexture - 1) / kPiecesPerTexture));
  pieces.resize(static_cast<size_t>(count));
  quads.resize(static_cast<size_t>(count));

  bool ok = true;
  for (size_t t = 0; t < textures.size(); ++t) {
    // Staging still holds the previous texture's pieces. Filling it keeps them out of the cells,
    // and the parts of cells, that this one does not cover.
    staging.Fill(0xFF000000u);
    const int first = static_cast<int>(t) * kPiecesPerTexture;
    const int last = std::min(count, first + kPiecesPerTexture);
    for (int k = first; k < last; ++k) {
      const int sx = (k % columns) * kPiece;
      const int sy = (k / columns) * kPiece;
      const int pw = std::min(kPiece, width - sx);
      const int ph = std::min(kPiece, height - sy);
      // The source position follows the picture's columns, the cell position the texture's 16. In
      // a picture 50 columns wide, piece 300 comes from (0, 96) and is cell 44 of the second
      // texture, at (192, 32).
      const int cell = k - first;
      const int cx = (cell % kPiecesPerRow) * kPiece;
      const int cy = (cell / kPiecesPerRow) * kPiece;
      staging.Blit(source, cx, cy, pw, ph, sx, sy);
      Piece& p = pieces[static_cast<size_t>(k)];
      p.x = static_cast<float>(sx);
      p.y = static_cast<float>(sy);
      p.w = static_cast<float>(pw);
      p.h = static_cast<float>(ph);
      // A short piece samples only its own rows of the cell.
      const float c = static_cast<float>(kCanvas);
      p.sprite.Set(0, 0, p.w, p.h, static_cast<float>(cx) / c, static_cast<float>(cy) / c,
                   static_cast<float>(cx + pw) / c, static_cast<float>(cy + ph) / c, &textures[t]);
    }
    // Without a device the pieces are still laid out, but no texture is made and the result stays
    // true.
    if (device == nullptr) continue;
    if (!textures[t].Create(device, kCanvas, kCanvas, gfx::Format::X8R8G8B8) ||
        textures[t].Upload(staging.Pixels()) != 0) {
      textures[t].Release();
      // The remaining textures are still built. The caller gets false, but the pieces stay in
      // place.
      ok = false;
    }
  }
  return ok;
}

void SystemPicture::Release() {
  for (CTexture& t : textures) t.Release();
  textures.clear();
  pieces.clear();
  quads.clear();
  batchTextures.clear();
  stamp = 0;
  width = height = 0;
}

void SystemPicture::Draw(gfx::Device* device, float x, float y, uint32_t rgb, int alpha) {
  if (device == nullptr || pieces.empty()) return;
  // The floats are compared by their bytes, so a change from 0.0 to -0.0 also rebuilds the quads.
  if (stamp == 0 || std::memcmp(&x, &drawnX, sizeof x) != 0 ||
      std::memcmp(&y, &drawnY, sizeof y) != 0 || rgb != drawnRgb || alpha != drawnAlpha) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      Piece& p = pieces[i];
      p.sprite.SetColor(rgb);
      p.sprite.SetAlpha(alpha);
      p.sprite.ToQuad(x + p.x, y + p.y, p.w, p.h, &quads[i]);
      // The quad stores an index, not a pointer: a sprite that points at the second texture gives
      // 1, its place in the batch's texture list.
      quads[i].texture = static_cast<uint32_t>(p.sprite.texture - textures.data());
    }
    drawnX = x;
    drawnY = y;
    drawnRgb = rgb;
    drawnAlpha = alpha;
    stamp = gfx::NewBatchStamp();
  }
  // Collected at every draw, even when the quads are reused.
  batchTextures.resize(textures.size());
  for (size_t t = 0; t < textures.size(); ++t) batchTextures[t] = textures[t].Get();
  SubmitQuadBatch(*device, batchTextures.data(), static_cast<int>(batchTextures.size()), quads,
                  stamp);
  // As the pieces' own draws would have left it.
  boundTexture = pieces.back().sprite.texture;
}
