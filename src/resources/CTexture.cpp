/*
 * Holds one managed-pool texture with its size and bytes per pixel, and copies the caller's pixels
 * into it row by row. Create comes first: it drops what was held and sets valid once it succeeds,
 * and until then both uploads return -1. They size a row by the stored bytesPerPixel and place it
 * by the pitch the lock reports.
 */
#include "resources/CTexture.h"

#include <cstring>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"

namespace {

// Bytes one pixel takes in the texture's memory; 0 marks a format the uploads cannot size, which
// Create then refuses.
int BytesPerPixelOf(gfx::Format format) {
  switch (format) {
    case gfx::Format::A8R8G8B8:
    case gfx::Format::X8R8G8B8: return 4;
    case gfx::Format::R5G6B5:
    case gfx::Format::A1R5G5B5:
    case gfx::Format::A4R4G4B4:
    case gfx::Format::A8P8: return 2;
    case gfx::Format::P8: return 1;
    default: return 0;
  }
}

const char* CreateFailureText(gfx::Result r) {
  switch (r) {
    case gfx::E_OutOfMemory: return "メモリ不足";
    case gfx::Err_OutOfVideoMemory: return "ビデオメモリーが足りない";
    case gfx::Err_NotAvailable: return "テクスチャーデータではない";
    case gfx::Err_InvalidCall: return "読み込めるフォーマットではない";
    case gfx::ErrX_InvalidData: return "テクスチャーデータが壊れている";
    default: return nullptr;
  }
}

}  // namespace

bool CTexture::Create(gfx::Device* device, int w, int h, gfx::Format format) {
  // The old texture goes before the new one is tried, so a failed Create leaves the object empty,
  // not with its former picture.
  Release();
  if (device == nullptr) return false;
  std::unique_ptr<gfx::Texture> tex;
  gfx::Result r = device->CreateTexture(w, h, format, gfx::Pool::Managed, false, &tex);
  if (gfx::Failed(r) || !tex) {
    if (const char* why = CreateFailureText(r)) {
      os::ShowMessageBox(text::J(why), "", os::MessageIcon::None);
    }
    return false;
  }
  int bpp = BytesPerPixelOf(format);
  // tex still owns the new texture, so returning here frees it and the members stay as Release set
  // them.
  if (bpp == 0) return false;
  texture = std::move(tex);
  width = w;
  height = h;
  bytesPerPixel = bpp;
  valid = true;
  return true;
}

void CTexture::Release() {
  texture.reset();
  width = height = bytesPerPixel = 0;
  valid = false;
}

int CTexture::Upload(const void* pixels) {
  if (!valid || pixels == nullptr) return -1;
  gfx::LockedRect lr;
  if (gfx::Failed(texture->Lock(&lr))) return -1;
  // Rows are taken tightly packed (width x bytesPerPixel each): the same
  // bytes as one whole-pitch copy where the device does not pad its rows,
  // and never more than the caller's picture holds where it does.
  const auto* src = static_cast<const uint8_t*>(pixels);
  auto* dst = static_cast<uint8_t*>(lr.bits);
  // 100 pixels of R5G6B5 make 200 bytes a row; with a pitch of 256, row 3 is read from byte 600
  // and written at byte 768.
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
  for (int row = 0; row < height; ++row) {
    std::memcpy(dst + static_cast<size_t>(row) * static_cast<size_t>(lr.pitch),
                src + static_cast<size_t>(row) * rowBytes, rowBytes);
  }
  texture->Unlock();
  return 0;
}

int CTexture::UploadRect(const void* pixels, int x, int y, int w, int h) {
  if (!valid || pixels == nullptr) return -1;
  // Callers keep the rectangle inside; a stray one must still not write
  // outside the texture's memory.
  if (x < 0 || y < 0 || w < 0 || h < 0 || int64_t{x} + w > width || int64_t{y} + h > height) {
    return -1;
  }
  if (w == 0 || h == 0) return 0;
  gfx::LockedRect lr;
  if (gfx::Failed(texture->Lock(&lr))) return -1;
  const auto* src = static_cast<const uint8_t*>(pixels);
  auto* dst = static_cast<uint8_t*>(lr.bits);
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel);
  for (int row = 0; row < h; ++row) {
    // x and y shift the destination alone; the source starts at the rectangle's own first pixel.
    // At x 10, y 2 and 4 bytes a pixel, row 0 lands at two pitches plus 40.
    std::memcpy(dst + static_cast<size_t>(y + row) * static_cast<size_t>(lr.pitch) +
                    static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel),
                src + static_cast<size_t>(row) * rowBytes, rowBytes);
  }
  texture->Unlock();
  return 0;
}
