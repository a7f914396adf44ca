// A software device that also counts what the code under test asked of it.
#pragma once

#include <memory>

#include "platform/gfx/Device.h"

namespace testsupport {

// Wraps a software device and passes calls on to it, so drawing still gives real pixels while a
// test reads the public counters. Counting happens before the call is passed on, so a call that
// the inner device rejects is counted too. Nothing here sets the counters back, not even Reset or
// BeginScene; a test that measures one stretch of work must zero them or compare values from
// before and after.
class CountingDevice : public gfx::Device {
 public:
  CountingDevice() {
    gfx::DeviceConfig config;
    inner_ = gfx::CreateSoftwareDevice(config);
  }
  // Calls made directly on this reference bypass the counters and refuseTextures. The wrapper
  // keeps ownership.
  gfx::Device& inner() { return *inner_; }

  // Counts calls with a texture, including repeats of the one already bound; unbinding with null
  // is not counted.
  int textureBinds = 0;
  // A batch of 12 quads adds 12 here and 1 to batches, while a DrawTL or DrawXYZ call adds 1
  // whatever its primitive count.
  int draws = 0;  // a batch counts its quads
  int batches = 0;
  // These hold the factors last requested through this wrapper, and the initial values until
  // SetBlend is called.
  gfx::Blend lastSrc = gfx::Blend::One, lastDst = gfx::Blend::Zero;
  bool refuseTextures = false;  // as when memory runs out

  gfx::CoopLevel TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
  gfx::Result Reset(const gfx::PresentParams& p) override { return inner_->Reset(p); }
  gfx::Result CreateTexture(int w, int h, gfx::Format f, gfx::Pool pool, bool rt,
                            std::unique_ptr<gfx::Texture>* out) override {
    // The refusal comes before the inner device is asked, and leaves `out` untouched. Depth
    // surfaces are not affected, and the flag can be switched at any point in a test.
    if (refuseTextures) return gfx::E_OutOfMemory;
    return inner_->CreateTexture(w, h, f, pool, rt, out);
  }
  gfx::Result CreateDepthSurface(int w, int h, std::unique_ptr<gfx::Surface>* out) override {
    return inner_->CreateDepthSurface(w, h, out);
  }
  gfx::Surface* GetBackBuffer() override { return inner_->GetBackBuffer(); }
  gfx::Surface* GetDepthSurface() override { return inner_->GetDepthSurface(); }
  gfx::Result SetRenderTarget(gfx::Surface* s) override { return inner_->SetRenderTarget(s); }
  gfx::Result SetDepthSurface(gfx::Surface* s) override { return inner_->SetDepthSurface(s); }
  gfx::Result BeginScene() override { return inner_->BeginScene(); }
  gfx::Result EndScene() override { return inner_->EndScene(); }
  gfx::Result Clear(bool c, uint32_t argb, bool d, float z) override {
    return inner_->Clear(c, argb, d, z);
  }
  gfx::Result SetViewport(const gfx::Viewport& vp) override { return inner_->SetViewport(vp); }
  gfx::Result Present() override { return inner_->Present(); }
  gfx::Result SetBlend(gfx::Blend s, gfx::Blend d) override {
    lastSrc = s;
    lastDst = d;
    return inner_->SetBlend(s, d);
  }
  gfx::Result SetAlphaBlendEnable(bool on) override { return inner_->SetAlphaBlendEnable(on); }
  gfx::Result SetDepthTest(bool on) override { return inner_->SetDepthTest(on); }
  gfx::Result SetDepthWrite(bool on) override { return inner_->SetDepthWrite(on); }
  gfx::Result SetFilter(gfx::Filter mag, gfx::Filter min) override {
    return inner_->SetFilter(mag, min);
  }
  gfx::Result SetAddress(gfx::Address u, gfx::Address v) override {
    return inner_->SetAddress(u, v);
  }
  gfx::Result SetTexture(gfx::Texture* t) override {
    if (t != nullptr) ++textureBinds;
    return inner_->SetTexture(t);
  }
  gfx::Result SetTransform(gfx::TransformKind k, const gfx::Matrix& m) override {
    return inner_->SetTransform(k, m);
  }
  gfx::Result SetPalette(const uint32_t entries[256]) override {
    return inner_->SetPalette(entries);
  }
  gfx::Result DrawTL(gfx::Primitive p, int n, const gfx::VertexTL* v) override {
    ++draws;
    return inner_->DrawTL(p, n, v);
  }
  gfx::Result DrawXYZ(gfx::Primitive p, int n, const gfx::VertexXYZ* v) override {
    ++draws;
    return inner_->DrawXYZ(p, n, v);
  }
  gfx::Result DrawQuadBatch(const gfx::QuadBatch& b) override {
    ++batches;
    draws += b.quadCount;
    return inner_->DrawQuadBatch(b);
  }
  void ForceLost(int n) override { inner_->ForceLost(n); }

 private:
  std::unique_ptr<gfx::Device> inner_;
};

}  // namespace testsupport
