// The movie's picture on the device: two textures used in turn, so that the
// movie thread fills one while the main thread draws the other. Each frame
// of 24-bit rows is copied in as it comes (the reader gives the bottom row
// first, so the picture stands upright when the quad's top edge takes the
// texture's vMax and its bottom edge 0).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/gfx/Device.h"

class CMovieTexture {
 public:
  CMovieTexture() = default;
  CMovieTexture(const CMovieTexture&) = delete;
  CMovieTexture& operator=(const CMovieTexture&) = delete;

  // Takes a picture of width x height: the texture size (powers of two, at
  // least 2, not below the picture), its log line, and the two textures in
  // `format`. 0, or a failure code after its message box (ShowError):
  // textures that cannot be made, or in a format other than X8R8G8B8 and
  // A1R5G5B5.
  int SetMediaType(gfx::Device* gfxDevice, int width, int height,
                   gfx::Format format = gfx::Format::X8R8G8B8);
  // Copies one frame (videoHeight rows of videoPitch bytes, 3 bytes a pixel:
  // blue, green, red) into the texture writeIndex selects and then makes it
  // the one to draw. False (the frame dropped) when it cannot be locked.
  bool RenderSample(const uint8_t* sample);
  // The texture holding the last complete frame; null before SetMediaType.
  gfx::Texture* GetTexture() const;
  void Release();

  gfx::Device* device = nullptr;
  std::unique_ptr<gfx::Texture> textures[2];
  std::atomic<int> writeIndex{0};
  gfx::Format textureFormat = gfx::Format::Unknown;
  int32_t videoWidth = 0;
  int32_t videoHeight = 0;
  int32_t videoPitch = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  std::atomic<uint32_t> framesRendered{0};
};

// The conversions of one row of n pixels, four pixels a step.
void MovieRowToX8R8G8B8(const uint8_t* bgr, uint32_t* out, int n);
void MovieRowToA1R5G5B5(const uint8_t* bgr, uint16_t* out, int n);
