/*
 * Holds a 32-bit picture that is either created blank and composed with fills and rectangle
 * copies, or filled from a PNG. Both loaders empty the image first and take over a decoded picture
 * only on success, which is why a failed load leaves nothing behind. An archive picture is first
 * asked for from the prefetcher and decoded on the spot only if that has none to give.
 */
#include "resources/CImage.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/os/Os.h"
#include "resources/Log.h"
#include "resources/PictureLimits.h"
#include "resources/PngDecode.h"
#include "resources/PngPrefetch.h"
#include "resources/SafeFile.h"

namespace {

// [start, start + size) lies inside [0, limit); no overflow for any ints.
bool SpanInside(int start, int size, int limit) {
  // Relies on size being positive, which Blit checks first. Start 600 with size 50 gives 650 and
  // is refused for a limit of 640.
  return start >= 0 && int64_t{start} + size <= limit;
}

}  // namespace

bool CImage::Create(int w, int h) {
  Free();
  if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  const size_t bytes = size_t{static_cast<unsigned>(w)} * static_cast<unsigned>(h) * 4;
  pixels = AllocatePictureBytes(bytes + 1);
  if (!pixels) return false;
  // Clears the spare byte along with the pixels; byteSize leaves that byte out, so Fill never
  // reaches it.
  std::memset(pixels.get(), 0, bytes + 1);
  width = w;
  height = h;
  byteSize = static_cast<int32_t>(bytes);
  return true;
}

void CImage::Free() {
  pixels.reset();
  width = height = byteSize = 0;
}

void CImage::Fill(uint32_t value) {
  if (!pixels) return;
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  uint8_t* p = pixels.get();
  for (int32_t i = 0; i < byteSize; i += 4) std::memcpy(p + i, bytes, 4);
}

int CImage::Blit(const CImage& source, int destX, int destY, int w, int h, int sourceX,
                 int sourceY) {
  if (!pixels || !source.pixels || w <= 0 || h <= 0) return 0;
  if (!SpanInside(destX, w, width) || !SpanInside(destY, h, height)) return 0;
  if (!SpanInside(sourceX, w, source.width) || !SpanInside(sourceY, h, source.height)) return 0;

  const size_t rowBytes = size_t{static_cast<unsigned>(w)} * 4;
  auto destRow = [&](int row) {
    return pixels.get() + (size_t{static_cast<unsigned>(destY + row)} * width + destX) * 4;
  };
  auto sourceRow = [&](int row) {
    return source.pixels.get() +
           (size_t{static_cast<unsigned>(sourceY + row)} * source.width + sourceX) * 4;
  };
  // Moving a block down within one image: the bottom row goes first, so no
  // row is overwritten before it has been read.
  if (&source == this && destY > sourceY) {
    for (int row = h - 1; row >= 0; --row) std::memmove(destRow(row), sourceRow(row), rowBytes);
  } else {
    // Top row first suits blocks that move up or stay level: each source row is read before a
    // later copy lands on it. A sideways overlap within one row is handled by memmove.
    for (int row = 0; row < h; ++row) std::memmove(destRow(row), sourceRow(row), rowBytes);
  }
  return h;
}

int CImage::LoadPng(const std::string& name, const PackArchive& archive) {
  Free();
  PngPicture picture;
  if (PngPrefetch::Take(archive, name, &picture)) {
    Adopt(&picture);
    return 0;
  }
  const int result = DecodePngEntry(archive, name, PngLayout::Bgra8, &picture);
  if (result == 0) Adopt(&picture);
  return result;
}

int CImage::LoadPngFile(const std::string& path) {
  Free();
  // This must come before the path is resolved and opened, so that a refused name never reaches
  // the file system.
  if (!os::IsSafeRelativePath(path)) {
    Log(kLogFailure, "picture path outside the game directory refused: " + path);
    return -1;
  }
  FileProblem problem = FileProblem::None;
  const FilePtr file = OpenRegularFile(os::ResolveGamePath(path), &problem);
  if (!file) return -1;
  PngPicture picture;
  const int result = DecodePngFile(file.get(), PngLayout::Bgra8, &picture);
  if (result == 0) Adopt(&picture);
  return result;
}

// Moves the buffer out of the picture instead of copying it, so the caller must not use the
// picture's pixels afterwards.
void CImage::Adopt(PngPicture* picture) {
  pixels = std::move(picture->pixels);
  width = picture->width;
  height = picture->height;
  byteSize = static_cast<int32_t>(picture->byteSize);
}
