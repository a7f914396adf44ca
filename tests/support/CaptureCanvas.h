// A CaptureGame drawing into a headless software device, with flat-colour
// pictures put straight into its asset slots, so that tests can tell by a
// pixel of the back buffer which picture landed where.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "capture/CaptureGame.h"
#include "platform/gfx/Device.h"
#include "resources/CSprite.h"
#include "resources/CTexture.h"

namespace testsupport {

class CaptureCanvas {
 public:
  CaptureCanvas() {
    device = gfx::CreateSoftwareDevice(gfx::DeviceConfig{});
    device->SetAlphaBlendEnable(true);
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
    device->SetDepthTest(false);
    // A texture of an earlier test may have lived at the same address.
    boundTexture = nullptr;
    game = std::make_unique<CaptureGame>();
    game->device = device.get();
  }

  // Fills `texture` with one colour and sets `sprite` over all of it.
  void Flat(CTexture& texture, CSprite& sprite, uint32_t argb, int w = 8, int h = 8) {
    Fill(texture, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb), w, h);
    sprite.Set(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, 1, 1, &texture);
  }
  void Fill(CTexture& texture, const std::vector<uint32_t>& pixels, int w, int h) {
    texture.Create(device.get(), w, h, gfx::Format::A8R8G8B8);
    texture.Upload(pixels.data());
  }

  // Runs `draw` in a scene over a black back buffer.
  template <typename F>
  void Scene(F draw) {
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    draw();
    device->EndScene();
  }

  // The back buffer's colour at (x, y), without alpha.
  uint32_t Pixel(int x, int y) {
    gfx::Surface* back = device->GetBackBuffer();
    gfx::LockedRect r;
    if (gfx::Failed(back->Lock(&r))) return 0xDEADBEEF;
    const uint32_t value = static_cast<const uint32_t*>(r.bits)[y * (r.pitch / 4) + x];
    back->Unlock();
    return value & 0xFFFFFFu;
  }

  // Declared first, so the game's textures go before the device.
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<CaptureGame> game;
};

}  // namespace testsupport
