// A picture on the device: one level in the managed pool, filled from
// memory whole or by rectangles.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"

class CTexture {
 public:
  bool Create(gfx::Device* device, int width, int height, gfx::Format format);
  void Release();
  int Upload(const void* pixels);
  int UploadRect(const void* pixels, int x, int y, int width, int height);
  // Hands the locked level to write(bits, pitch), which must write every
  // byte of width x height: a picture arranged straight into the texture
  // instead of through a staging copy. 0, or -1 when invalid or not locked.
  template <typename Write>
  int Fill(Write&& write) {
    if (!valid) return -1;
    gfx::LockedRect lr;
    if (gfx::Failed(texture->Lock(&lr))) return -1;
    write(static_cast<uint8_t*>(lr.bits), lr.pitch);
    texture->Unlock();
    return 0;
  }

  gfx::Texture* Get() const { return texture.get(); }

  std::unique_ptr<gfx::Texture> texture;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
  bool valid = false;
};
