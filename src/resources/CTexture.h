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

  gfx::Texture* Get() const { return texture.get(); }

  std::unique_ptr<gfx::Texture> texture;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
  bool valid = false;
};
