// The software device's resources, targets, presentation, device loss and
// frame reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gfx/Device.h"

namespace {

using namespace gfx;

// The height is not a multiple of 16, so the bottom row of 16-pixel blocks is only 8 high and the
// short-block paths get used too.
constexpr int kW = 32, kH = 24;

// Records what the device hands over and lets a test choose the answers. The counters include
// refused calls, so a test can tell whether the device tried one way before falling back to the
// other.
class CapturePresenter : public Presenter {
 public:
  // Pitch is in bytes and may be larger than a row of pixels, so rows are copied one by one into a
  // tightly packed frame. The copy and the count happen even when accept is false.
  bool PresentFrame(const uint32_t* pixels, int width, int height, int pitch) override {
    frame.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
      std::memcpy(&frame[static_cast<size_t>(y) * width],
                  reinterpret_cast<const uint8_t*>(pixels) + y * pitch, width * 4);
    w = width;
    h = height;
    ++count;
    return accept;
  }
  // Answering false obliges the device to send the pixels through PresentFrame. That is the
  // default, so tests that look at frame get fresh pixels from each successful present.
  bool PresentSameFrame() override {
    ++sameCount;
    return acceptSame;
  }
  std::vector<uint32_t> frame;
  int w = 0, h = 0, count = 0, sameCount = 0;
  bool accept = true;
  bool acceptSame = false;
};

PresentParams SmallParams(Format format = Format::X8R8G8B8) {
  PresentParams p;
  p.backBufferWidth = kW;
  p.backBufferHeight = kH;
  p.backBufferFormat = format;
  return p;
}

class GfxDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(Format::X8R8G8B8); }

  // Also called by tests to replace the device with one of another format, which drops all state
  // set so far. Blending is switched on here because a new device starts without it. Textures made
  // on the previous device should be gone by then.
  void Make(Format format) {
    DeviceConfig config;
    config.params = SmallParams(format);
    config.presenter = &presenter;
    device = CreateSoftwareDevice(config);
    ASSERT_NE(device, nullptr);
    device->SetAlphaBlendEnable(true);
    device->SetBlend(Blend::SrcAlpha, Blend::InvSrcAlpha);
  }

  // Corners are moved by half a pixel because pixel centres lie on whole coordinates. With x 0 and
  // w 2 the edges are at -0.5 and 1.5, so exactly pixels 0 and 1 are covered, and a texture of the
  // same size lands one texel to a pixel. The vertex order is that of a strip: top left, top
  // right, bottom left, bottom right.
  void Quad(float x, float y, float w, float h, uint32_t diffuse, float z = 0.0f, float u0 = 0,
            float v0 = 0, float u1 = 1, float v1 = 1) {
    VertexTL q[4] = {{x - 0.5f, y - 0.5f, z, 1, diffuse, 0, u0, v0},
                     {x + w - 0.5f, y - 0.5f, z, 1, diffuse, 0, u1, v0},
                     {x - 0.5f, y + h - 0.5f, z, 1, diffuse, 0, u0, v1},
                     {x + w - 0.5f, y + h - 0.5f, z, 1, diffuse, 0, u1, v1}};
    ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
  }

  std::unique_ptr<Texture> Solid(int w, int h, uint32_t argb, Pool pool = Pool::Managed) {
    std::unique_ptr<Texture> tex;
    EXPECT_EQ(device->CreateTexture(w, h, Format::A8R8G8B8, pool, false, &tex), Ok);
    Fill(tex.get(), argb);
    return tex;
  }

  // Writes the texels as one run without looking at the pitch, so it suits only 32-bit textures
  // whose rows follow each other without padding. It touches nothing but the texture, which lets
  // the filler thread below use it too.
  static void Fill(Texture* tex, uint32_t argb) {
    LockedRect r;
    ASSERT_EQ(tex->Lock(&r), Ok);
    for (int i = 0; i < tex->Width() * tex->Height(); ++i) static_cast<uint32_t*>(r.bits)[i] = argb;
    ASSERT_EQ(tex->Unlock(), Ok);
  }

  // A back-buffer pixel as ARGB, whatever the back buffer's format.
  uint32_t BackPixel(int x, int y) {
    // Locking has to yield the finished picture, so a read in the middle of a frame also tests
    // that pending clears and draws are carried out first.
    Surface* bb = device->GetBackBuffer();
    LockedRect r;
    EXPECT_EQ(bb->Lock(&r), Ok);
    const uint8_t* row = static_cast<const uint8_t*>(r.bits) + y * r.pitch;
    uint32_t v;
    if (bb->GetFormat() == Format::R5G6B5) {
      uint16_t c;
      std::memcpy(&c, row + x * 2, 2);
      // Widens each channel by repeating its top bits below, so 0 stays 0 and the maximum becomes
      // 255. For example 17 of 31 becomes 17 << 3 | 17 >> 2 = 136 | 4 = 140.
      uint32_t r5 = c >> 11, g6 = (c >> 5) & 63, b5 = c & 31;
      v = 0xFF000000u | ((r5 << 3 | r5 >> 2) << 16) | ((g6 << 2 | g6 >> 4) << 8) |
          (b5 << 3 | b5 >> 2);
    } else {
      std::memcpy(&v, row + x * 4, 4);
      // The top byte of an X8 pixel carries no meaning, so it is forced to opaque and tests can
      // compare whole values.
      v |= 0xFF000000u;
    }
    bb->Unlock();
    return v;
  }

  // The device holds a pointer to the presenter. Members are destroyed in reverse order, so the
  // presenter has to be declared first to outlive it.
  CapturePresenter presenter;
  std::unique_ptr<Device> device;
};

// A whole clear of the back buffer is written lazily; whatever is drawn,
// read or shown afterwards must see it exactly as if it had been written.
TEST_F(GfxDeviceTest, AClearShowsWhereverNothingCoversIt) {
  // Plays one scene on a new device and returns the back buffer followed by the presented frame, 2
  // * 32 * 24 = 1536 pixels. Running it with the clear drawn as a quad gives the expected picture
  // for the run with a real clear.
  auto run = [&](bool clearAsQuad, int scene) {
    Make(Format::X8R8G8B8);
    auto opaque = Solid(16, 16, 0xFF3060A0u);
    const uint32_t clearColor = 0xFF102030u;
    device->SetViewport(Viewport{0, 0, kW, kH, 0, 1});
    if (clearAsQuad) {  // the reference: the colour drawn, not cleared
      device->Clear(false, 0, true, 1.0f);
      // Blending and depth testing are off just for this quad, so that its colour replaces
      // whatever is there. Both come back on so the scene itself runs under the same states in
      // either run.
      device->SetAlphaBlendEnable(false);
      device->SetDepthTest(false);
      device->SetTexture(nullptr);
      Quad(0, 0, kW, kH, clearColor);
      device->SetDepthTest(true);
      device->SetAlphaBlendEnable(true);
    } else {
      device->Clear(true, clearColor, true, 1.0f);
    }
    device->SetTexture(opaque.get());
    if (scene == 0) {
      // Texels one to a pixel, as sprites are drawn.
      Quad(0, 0, 16, 16, 0xFFFFFFFFu);                        // a whole block, replaced
      // v stops at 0.5 so that 8 of the 16 texel rows fall on 8 pixel rows; the full texture would
      // be squeezed and no longer map one to one.
      Quad(0, 16, 16, 8, 0xFFFFFFFFu, 0, 0, 0, 1, 0.5f);      // the bottom's short block, whole
      Quad(20, 18, 8, 4, 0xFFFFFFFFu, 0, 0, 0, 0.5f, 0.25f);  // part of a block
      device->SetTexture(nullptr);
      Quad(16, 0, 16, 16, 0x80FF0000u);  // blended over the clear colour
    } else if (scene == 1) {
      device->SetTexture(nullptr);  // triangles, not a sprite
      // The slanted edges leave blocks partly covered, and the half-transparent colour makes the
      // result depend on the clear colour beneath.
      VertexTL list[3] = {{0, 0, 0, 1, 0x8000FF00u, 0, 0, 0},
                          {30, 2, 0, 1, 0x8000FF00u, 0, 0, 0},
                          {4, 22, 0, 1, 0x8000FF00u, 0, 0, 0}};
      EXPECT_EQ(device->DrawTL(Primitive::TriangleList, 1, list), Ok);
    } else if (scene == 2) {
      Quad(16, 0, 16, 16, 0xFFFFFFFFu);  // the other blocks read as cleared
    } else {
      Quad(0, 0, 16, 16, 0xFFFFFFFFu);
      // Columns 4 to 23 and rows 4 to 15 reach over the block just drawn and into its right
      // neighbour, where the first clear may still be waiting. The second clear must neither lose
      // that colour nor spread past its own rectangle.
      device->SetViewport(Viewport{4, 4, 20, 12, 0, 1});  // a clear of part
      device->Clear(true, 0xFF00FFFFu, false, 0);
      device->SetViewport(Viewport{0, 0, kW, kH, 0, 1});
    }
    std::vector<uint32_t> picture;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) picture.push_back(BackPixel(x, y));
    EXPECT_EQ(device->Present(), Ok);
    // The presented frame is compared as well, since presenting reads the back buffer by a
    // different route than a lock.
    picture.insert(picture.end(), presenter.frame.begin(), presenter.frame.end());
    return picture;
  };
  for (int scene = 0; scene < 4; ++scene) {
    const std::vector<uint32_t> expected = run(true, scene);
    EXPECT_EQ(run(false, scene), expected) << "scene " << scene;
  }
  // Shown without a lock in between: only present reads the clear.
  Make(Format::X8R8G8B8);
  device->Clear(true, 0xFF405060u, true, 1.0f);
  ASSERT_EQ(device->Present(), Ok);
  // This is the bottom right pixel, which lies in the short block row.
  EXPECT_EQ(presenter.frame[kW * kH - 1], 0xFF405060u);
}

TEST_F(GfxDeviceTest, RejectsUnusableParameters) {
  struct Case {
    int w, h;
    Format format;
  };
  // A zero width, a 24-bit format and a palette format are each refused with a null device.
  for (const Case& c : {Case{0, 600, Format::X8R8G8B8}, Case{800, 600, Format::R8G8B8},
                        Case{800, 600, Format::P8}}) {
    DeviceConfig config;
    config.params.backBufferWidth = c.w;
    config.params.backBufferHeight = c.h;
    config.params.backBufferFormat = c.format;
    EXPECT_EQ(CreateSoftwareDevice(config), nullptr);
  }
}

TEST_F(GfxDeviceTest, PresentHandsOverOpaqueTopRowFirst) {
  // The clear colour has alpha 0 on purpose: the frame handed over must still read 0xFF in the top
  // byte.
  device->Clear(true, 0x00112233u, true, 1.0f);
  device->SetTexture(nullptr);
  Quad(0, 0, kW, 1, 0xFFFF0000u);
  ASSERT_EQ(device->Present(), Ok);
  ASSERT_EQ(presenter.w, kW);
  ASSERT_EQ(presenter.h, kH);
  EXPECT_EQ(presenter.frame[0], 0xFFFF0000u);
  EXPECT_EQ(presenter.frame[kW * 1], 0xFF112233u);
  // A presenter that refuses the pixels turns into a failed Present; the device does not hide it.
  presenter.accept = false;
  EXPECT_EQ(device->Present(), E_Fail);
}

TEST_F(GfxDeviceTest, SixteenBitBackBuffer) {
  Make(Format::R5G6B5);
  device->Clear(true, 0xFF0000FFu, true, 1.0f);
  device->SetTexture(nullptr);
  // Worked through by channel: 0x8C keeps 17 of 31, 0x4A keeps 18 of 63 and 0x21 keeps 4 of 31.
  // Widened again they give 0x8C, 0x49 and 0x21, so only green changes in the presented frame.
  Quad(0, 0, 1, 1, 0xFF8C4A21u);
  LockedRect r;
  ASSERT_EQ(device->GetBackBuffer()->Lock(&r), Ok);
  EXPECT_EQ(r.pitch, kW * 2);
  const uint16_t* px = static_cast<uint16_t*>(r.bits);
  EXPECT_EQ(px[0], (0x8C >> 3) << 11 | (0x4A >> 2) << 5 | (0x21 >> 3));
  EXPECT_EQ(px[1], 0x001Fu);
  device->GetBackBuffer()->Unlock();
  ASSERT_EQ(device->Present(), Ok);
  // Shown at 16-bit precision.
  EXPECT_EQ(presenter.frame[0], 0xFF8C4921u);
}

TEST_F(GfxDeviceTest, ClearIsLimitedToTheViewport) {
  device->Clear(true, 0xFF000000u, true, 1.0f);
  // Covers columns 4 to 11 and rows 2 to 7. The pixels read below sit just inside two opposite
  // corners and just outside the left, right and bottom edges.
  Viewport vp{4, 2, 8, 6, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(vp), Ok);
  device->Clear(true, 0xFFFFFFFFu, false, 0.0f);
  EXPECT_EQ(BackPixel(4, 2), 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(11, 7), 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(3, 2), 0xFF000000u);
  EXPECT_EQ(BackPixel(12, 7), 0xFF000000u);
  EXPECT_EQ(BackPixel(4, 8), 0xFF000000u);
  // Drawing is clipped to it as well.
  device->SetTexture(nullptr);
  Quad(0, 0, kW, kH, 0xFF00FF00u);
  EXPECT_EQ(BackPixel(5, 5), 0xFF00FF00u);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);

  // A viewport must lie wholly inside the target: one column too many or a negative origin is
  // refused, not cut to fit.
  EXPECT_EQ(device->SetViewport(Viewport{0, 0, kW + 1, kH, 0, 1}), Err_InvalidCall);
  EXPECT_EQ(device->SetViewport(Viewport{-1, 0, 4, 4, 0, 1}), Err_InvalidCall);
  // With no depth surface bound, asking for a depth clear is an error and is not quietly ignored.
  device->SetDepthSurface(nullptr);
  EXPECT_EQ(device->Clear(false, 0, true, 1.0f), Err_InvalidCall);
}

TEST_F(GfxDeviceTest, ResourceRules) {
  std::unique_ptr<Texture> tex;
  // The refusals in order: an empty size, a depth format for a texture, a render target in the
  // managed pool, and no place to put the result.
  EXPECT_EQ(device->CreateTexture(0, 4, Format::A8R8G8B8, Pool::Managed, false, &tex),
            Err_InvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, Format::D16, Pool::Managed, false, &tex), Err_InvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, Format::X8R8G8B8, Pool::Managed, true, &tex),
            Err_InvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, Format::A8R8G8B8, Pool::Managed, false, nullptr),
            E_Pointer);
  ASSERT_EQ(device->CreateTexture(4, 4, Format::A4R4G4B4, Pool::Managed, false, &tex), Ok);
  LockedRect r;
  ASSERT_EQ(tex->Lock(&r), Ok);
  // Four pixels of two bytes each, without padding.
  EXPECT_EQ(r.pitch, 8);
  // The refused second lock must leave the first one standing, which is why one Unlock succeeds
  // and the next fails.
  EXPECT_EQ(tex->Lock(&r), Err_InvalidCall);
  EXPECT_EQ(tex->Unlock(), Ok);
  EXPECT_EQ(tex->Unlock(), Err_InvalidCall);
  std::unique_ptr<Surface> depth;
  ASSERT_EQ(device->CreateDepthSurface(16, 16, &depth), Ok);
  // Depth surfaces cannot be locked or drawn to as colour, and a colour surface cannot serve as
  // depth.
  EXPECT_EQ(depth->Lock(&r), Err_InvalidCall);
  EXPECT_EQ(device->SetRenderTarget(depth.get()), Err_InvalidCall);
  EXPECT_EQ(device->SetRenderTarget(tex->GetSurface()), Err_InvalidCall);  // not a render target
  EXPECT_EQ(device->SetDepthSurface(device->GetBackBuffer()), Err_InvalidCall);
  // Scenes do not nest, and an end needs a begin. The refused second begin leaves the first scene
  // open, so the following end works.
  EXPECT_EQ(device->BeginScene(), Ok);
  EXPECT_EQ(device->BeginScene(), Err_InvalidCall);
  EXPECT_EQ(device->EndScene(), Ok);
  EXPECT_EQ(device->EndScene(), Err_InvalidCall);
}

TEST_F(GfxDeviceTest, DestroyedBindingsAreDropped) {
  device->Clear(true, 0xFF000000u, true, 1.0f);
  auto tex = Solid(4, 4, 0xFFFF0000u);
  device->SetTexture(tex.get());
  // The binding is a plain pointer, so destroying the texture has to clear it on the device. Pure
  // green below means that the diffuse colour was used without the red texels.
  tex.reset();
  Quad(0, 0, 2, 2, 0xFF00FF00u);  // drawn untextured
  EXPECT_EQ(BackPixel(1, 1), 0xFF00FF00u);

  std::unique_ptr<Texture> rt;
  ASSERT_EQ(device->CreateTexture(16, 16, Format::X8R8G8B8, Pool::Default, true, &rt), Ok);
  ASSERT_EQ(device->SetRenderTarget(rt->GetSurface()), Ok);
  // Destroying the bound target must send drawing back to the back buffer; otherwise the next quad
  // would go to released memory.
  rt.reset();
  Quad(4, 4, 2, 2, 0xFF0000FFu);  // back on the back buffer
  EXPECT_EQ(BackPixel(5, 5), 0xFF0000FFu);
}

TEST_F(GfxDeviceTest, LostDeviceAndReset) {
  device->Clear(true, 0xFF000000u, true, 1.0f);
  auto managed = Solid(4, 4, 0xFF123456u);
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::Ok);
  // The argument is the number of level checks that still answer Lost. With 2, the two checks
  // below report it and the third moves on to NotReset, where it stays until a Reset succeeds.
  device->ForceLost(2);
  EXPECT_EQ(device->Reset(SmallParams()), Err_DeviceLost);  // not resettable yet
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::Lost);
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::Lost);
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::NotReset);
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::NotReset);

  // While lost, drawing succeeds and draws nothing; presenting reports the loss.
  device->SetTexture(nullptr);
  // White must not reach the back buffer, which still shows the black of the clear made before the
  // loss.
  Quad(0, 0, 4, 4, 0xFFFFFFFFu);
  EXPECT_EQ(device->Clear(true, 0xFFFFFFFFu, true, 1.0f), Ok);
  EXPECT_EQ(BackPixel(1, 1), 0xFF000000u);
  EXPECT_EQ(device->Present(), Err_DeviceLost);

  // Default-pool resources block the reset until they are released.
  std::unique_ptr<Texture> rt;
  // Creating resources works even while the device is not reset, so both blockers can be set up
  // here. They are released one at a time to show that either kind alone is enough to refuse the
  // reset.
  ASSERT_EQ(device->CreateTexture(16, 16, Format::X8R8G8B8, Pool::Default, true, &rt), Ok);
  std::unique_ptr<Surface> depth;
  ASSERT_EQ(device->CreateDepthSurface(16, 16, &depth), Ok);
  EXPECT_EQ(device->Reset(SmallParams()), Err_InvalidCall);
  rt.reset();
  EXPECT_EQ(device->Reset(SmallParams()), Err_InvalidCall);
  // A refused Reset changes nothing: the device still waits to be reset.
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::NotReset);
  depth.reset();
  // The back buffer keeps its address across a reset while its size and format change in place, so
  // a pointer taken earlier stays usable. The device's own depth surface follows the new size.
  Surface* backBuffer = device->GetBackBuffer();
  PresentParams bigger = SmallParams(Format::R5G6B5);
  bigger.backBufferWidth = 40;
  ASSERT_EQ(device->Reset(bigger), Ok);
  EXPECT_EQ(device->TestCooperativeLevel(), CoopLevel::Ok);
  EXPECT_EQ(device->GetBackBuffer(), backBuffer);
  EXPECT_EQ(backBuffer->Width(), 40);
  EXPECT_EQ(backBuffer->GetFormat(), Format::R5G6B5);
  EXPECT_EQ(device->GetDepthSurface()->Width(), 40);

  // Managed textures keep their contents; states are back at their defaults
  // (no blending), so a half-transparent texel replaces.
  device->Clear(true, 0xFF000000u, true, 1.0f);
  device->SetTexture(managed.get());
  // In 5-6-5 bits the texel 0x123456 keeps 2, 13 and 10, which widen to 0x10, 0x34 and 0x52.
  Quad(0, 0, 4, 4, 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(1, 1), 0xFF103452u);  // 0x123456 at 16-bit precision
  auto half = Solid(2, 2, 0x80FFFFFFu);
  device->SetTexture(half.get());
  // Drawn over the quad before it: with blending still on, the white would be mixed with the
  // colour underneath.
  Quad(0, 0, 2, 2, 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(GfxDeviceTest, RenderTargetRevealsWhereNothingWasDrawn) {
  // The field picture: cells drawn at depth 0.5, then the hidden picture at
  // 0.8 over everything; it shows only where no cell was drawn.
  std::unique_ptr<Texture> rt;
  ASSERT_EQ(device->CreateTexture(16, 16, Format::X8R8G8B8, Pool::Default, true, &rt), Ok);
  std::unique_ptr<Surface> depth;
  ASSERT_EQ(device->CreateDepthSurface(16, 16, &depth), Ok);
  auto hidden = Solid(16, 16, 0xFF00FF00u);

  ASSERT_EQ(device->SetRenderTarget(rt->GetSurface()), Ok);
  ASSERT_EQ(device->SetDepthSurface(depth.get()), Ok);
  device->Clear(true, 0xFF000000u, true, 1.0f);
  device->SetTexture(nullptr);
  Quad(0, 0, 16, 8, 0xFFCC3300u, 0.5f);  // top half: cells
  device->SetTexture(hidden.get());
  // Where the cells wrote 0.5 the new depth 0.8 is farther and fails the test; elsewhere it beats
  // the cleared 1.0. The order of the two quads therefore cannot be read as simple overpainting.
  Quad(0, 0, 16, 16, 0xFFFFFFFFu, 0.8f);

  // Target and depth surface are changed back together, and rt must stop being the target before
  // it is drawn as a texture.
  ASSERT_EQ(device->SetRenderTarget(device->GetBackBuffer()), Ok);
  ASSERT_EQ(device->SetDepthSurface(device->GetDepthSurface()), Ok);
  device->Clear(true, 0xFF000000u, true, 1.0f);
  device->SetTexture(rt.get());
  Quad(0, 0, 16, 16, 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(3, 3), 0xFFCC3300u);
  EXPECT_EQ(BackPixel(3, 12), 0xFF00FF00u);
  EXPECT_EQ(BackPixel(20, 3), 0xFF000000u);
}

TEST_F(GfxDeviceTest, MatrixHelpers) {
  struct Case {
    Matrix m;
    float in[3];
    float out[4];
  };
  const float pi = 3.14159265f;
  // Expected values are before any division by w. In the orthographic case x is 400 / 400 = 1, y
  // is -300 / 300 = -1 and z is 3000 / 6000 = 0.5. In the perspective case w takes the view depth,
  // 2.
  const Case cases[] = {
      {MatrixOrthoLH(800, 600, -3000, 3000), {400, -300, 0}, {1, -1, 0.5f, 1}},
      {MatrixPerspectiveFovLH(pi / 2, 1, 0.1f, 4000),
       {2, 1, 2},
       {2, 1, 2 * 4000 / 3999.9f - 0.1f * 4000 / 3999.9f, 2}},
      {MatrixLookAtLH(0, 0, -5, 0, 0, 0, 0, 1, 0), {1, 2, 3}, {1, 2, 8, 1}},
      {MatrixLookAtLH(400, 300, 1, 400, 300, 0, 0, -1, 0), {410, 290, 0}, {10, 10, 1, 1}},
      {MatrixRotationZ(pi / 2), {1, 0, 0}, {0, 1, 0, 1}},
      {MatrixRotationX(pi / 2), {0, 1, 0}, {0, 0, 1, 1}},
      {MatrixRotationY(pi / 2), {0, 0, 1}, {1, 0, 0, 1}},
      {MatrixMultiply(MatrixRotationZ(pi / 2), MatrixTranslation(5, 6, 7)),
       {1, 0, 0},
       {5, 7, 7, 1}},
      {MatrixMultiply(MatrixTranslation(5, 6, 7), MatrixIdentity()), {1, 1, 1}, {6, 7, 8, 1}},
  };
  for (const Case& c : cases) {
    float v[4] = {c.in[0], c.in[1], c.in[2], 1};
    for (int j = 0; j < 4; ++j) {
      float r = 0;
      // The point is a row vector multiplied from the left, so in a product the left matrix acts
      // first. Rotation then translation takes (1, 0, 0) to (0, 1, 0) and then to (5, 7, 7).
      for (int i = 0; i < 4; ++i) r += v[i] * c.m.m[i][j];
      EXPECT_NEAR(r, c.out[j], 1e-4f) << "column " << j;
    }
  }
}

// A frame that repeats the last one is not drawn again; everything that can
// change what it shows must still show.
class GfxFrameReuseTest : public GfxDeviceTest {
 protected:
  // Draws a, b and a again side by side, 8 pixels each. With lockBetween, a turns blue after its
  // first quad, so one frame has to show the same texture with two different contents.
  void Frame(Texture* a, Texture* b, bool lockBetween = false) {
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetTexture(a);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    if (lockBetween) Fill(a, 0xFF0000FFu);
    device->SetTexture(b);
    Quad(8, 0, 8, 8, 0xFFFFFFFFu);
    device->SetTexture(a);
    Quad(16, 0, 8, 8, 0xFFFFFFFFu);
    device->EndScene();
    ASSERT_EQ(device->Present(), Ok);
  }
  // Reads what the presenter was last given. Unlike BackPixel it takes no lock, so it does not
  // disturb the device's reuse of frames.
  uint32_t Shown(int x, int y) { return presenter.frame[y * kW + x]; }
};

TEST_F(GfxFrameReuseTest, RepeatedFramesShowTheSamePicture) {
  auto a = Solid(8, 8, 0xFFFF0000u), b = Solid(8, 8, 0xFF00FF00u);
  Frame(a.get(), b.get());
  std::vector<uint32_t> first = presenter.frame;
  Frame(a.get(), b.get());
  Frame(a.get(), b.get());
  EXPECT_EQ(presenter.frame, first);
  // The presenter refuses to repeat a frame here, so the pixels are handed over all three times
  // even though nothing changed.
  EXPECT_EQ(presenter.count, 3);
  EXPECT_EQ(BackPixel(4, 4), 0xFFFF0000u);  // the back buffer holds the frame too
}

// A frame nothing was drawn into since it was shown goes to the presenter
// as the same frame, without its pixels; anything else, or a presenter that
// cannot show it again, gets the pixels.
TEST_F(GfxFrameReuseTest, AnUnchangedFrameIsPresentedAsTheSameFrame) {
  auto a = Solid(8, 8, 0xFFFF0000u), b = Solid(8, 8, 0xFF00FF00u);
  presenter.acceptSame = true;
  Frame(a.get(), b.get());
  Frame(a.get(), b.get());
  Frame(a.get(), b.get());
  EXPECT_EQ(presenter.count, 1);
  EXPECT_EQ(presenter.sameCount, 2);

  presenter.acceptSame = false;  // e.g. the window was exposed
  Frame(a.get(), b.get());
  // Both counters rise by one: the device first offers the same frame, is refused, and then sends
  // the pixels.
  EXPECT_EQ(presenter.count, 2);
  EXPECT_EQ(presenter.sameCount, 3);

  presenter.acceptSame = true;
  Fill(b.get(), 0xFFFFFF00u);  // changes what the frame shows
  Frame(a.get(), b.get());
  EXPECT_EQ(presenter.count, 3);
  // The count of repeat offers stays at 3, because a changed texture rules out the offer from the
  // start.
  EXPECT_EQ(presenter.sameCount, 3);
  EXPECT_EQ(Shown(12, 4), 0xFFFFFF00u);

  // A frame the presenter failed to take is never called the same.
  presenter.acceptSame = true;
  presenter.accept = false;
  device->BeginScene();
  device->Clear(true, 0xFF123456u, true, 1.0f);
  device->EndScene();
  // The refused attempt is the fourth counted call. Presenting again without drawing must send the
  // pixels a fifth time, since the presenter never took that picture.
  EXPECT_EQ(device->Present(), E_Fail);
  presenter.accept = true;
  EXPECT_EQ(device->Present(), Ok);
  EXPECT_EQ(presenter.count, 5);
  EXPECT_EQ(presenter.sameCount, 3);
  EXPECT_EQ(Shown(0, 0), 0xFF123456u);
}

TEST_F(GfxFrameReuseTest, ChangedTextureBetweenFramesShows) {
  auto a = Solid(8, 8, 0xFFFF0000u), b = Solid(8, 8, 0xFF00FF00u);
  Frame(a.get(), b.get());
  Frame(a.get(), b.get());
  // Two equal frames come first so that the third repeats the same commands and differs in the
  // texels alone.
  Fill(b.get(), 0xFFFFFF00u);
  Frame(a.get(), b.get());
  EXPECT_EQ(Shown(12, 4), 0xFFFFFF00u);
  EXPECT_EQ(Shown(4, 4), 0xFFFF0000u);
}

TEST_F(GfxFrameReuseTest, TextureChangedWithinARepeatedFrame) {
  auto a = Solid(8, 8, 0xFFFF0000u), b = Solid(8, 8, 0xFF00FF00u);
  Frame(a.get(), b.get());
  Frame(a.get(), b.get());
  // Repeats the last frame until a changes after its first draw.
  Frame(a.get(), b.get(), true);
  EXPECT_EQ(Shown(4, 4), 0xFFFF0000u);
  EXPECT_EQ(Shown(12, 4), 0xFF00FF00u);
  EXPECT_EQ(Shown(20, 4), 0xFF0000FFu);
}

TEST_F(GfxFrameReuseTest, PaletteAndDestructionWithinARepeatedFrame) {
  uint32_t palette[256] = {};
  palette[0] = 0xFF0000FFu;
  device->SetPalette(palette);
  std::unique_ptr<Texture> p8;
  ASSERT_EQ(device->CreateTexture(8, 8, Format::P8, Pool::Managed, false, &p8), Ok);
  // The first round sets up the frame that the second repeats. The palette texture is never
  // filled, so the test counts on new texels being index 0, which makes palette[0] the colour
  // seen.
  for (int round = 0; round < 2; ++round) {
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetTexture(p8.get());
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    if (round == 1) {  // the frame so far repeats the last one
      palette[0] = 0xFFFF0000u;
      // The quad already issued must keep the blue it was drawn with; the new palette applies to
      // the quad that follows.
      device->SetPalette(palette);
      Quad(8, 0, 8, 8, 0xFFFFFFFFu);
    }
    ASSERT_EQ(device->Present(), Ok);
    EXPECT_EQ(Shown(4, 4), 0xFF0000FFu);
  }
  EXPECT_EQ(Shown(12, 4), 0xFFFF0000u);

  auto temp = Solid(8, 8, 0xFFFFFFFFu);
  auto other = Solid(8, 8, 0xFF00FF00u);
  for (int round = 0; round < 2; ++round) {
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetTexture(temp.get());
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    if (round == 1) {
      // The first quad still needs the released texture's white texels, so a draw held back as a
      // repeat has to be carried out before they go.
      temp.reset();  // released after its draw in a repeating frame
      device->SetTexture(other.get());
      Quad(8, 0, 8, 8, 0xFFFFFFFFu);
    }
    ASSERT_EQ(device->Present(), Ok);
    EXPECT_EQ(Shown(4, 4), 0xFFFFFFFFu);
  }
  EXPECT_EQ(Shown(12, 4), 0xFF00FF00u);
}

TEST_F(GfxFrameReuseTest, RenderTargetRedrawnBetweenFrames) {
  std::unique_ptr<Texture> rt;
  ASSERT_EQ(device->CreateTexture(8, 8, Format::X8R8G8B8, Pool::Default, true, &rt), Ok);
  // Red twice, then green: the second round is a true repeat, while in the third the back buffer
  // gets the same commands and differs only through what rt holds.
  for (uint32_t color : {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u}) {
    device->SetRenderTarget(rt->GetSurface());
    // No depth surface is bound while rt is cleared, so that clear has to ask for colour alone.
    device->SetDepthSurface(nullptr);
    device->Clear(true, color, false, 0);
    device->SetRenderTarget(device->GetBackBuffer());
    device->SetDepthSurface(device->GetDepthSurface());
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetTexture(rt.get());
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    ASSERT_EQ(device->Present(), Ok);
    EXPECT_EQ(Shown(4, 4), color);
  }
}

TEST_F(GfxDeviceTest, TexturesFilledOnAnotherThread) {
  // As the movie renderer does: one thread fills a texture while the main
  // thread draws another one.
  auto shown = Solid(8, 8, 0xFFFF0000u);
  // Both textures are created before the thread starts, so it does nothing but lock, write and
  // unlock its own one.
  auto filled = Solid(8, 8, 0xFF000000u);
  std::thread filler([&] {
    for (int i = 0; i < 200; ++i) Fill(filled.get(), 0xFF000000u | uint32_t(i));
  });
  for (int i = 0; i < 200; ++i) {
    device->Clear(true, 0xFF000000u, true, 1.0f);
    device->SetTexture(shown.get());
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    device->Present();
  }
  // Joining first guarantees that the last fill is complete: i ends at 199, which is 0xC7 in the
  // blue channel.
  filler.join();
  device->SetTexture(filled.get());
  Quad(0, 0, 8, 8, 0xFFFFFFFFu);
  EXPECT_EQ(BackPixel(2, 2), 0xFF0000C7u);
}

// A texture drawn while it is locked shows the texels it holds at each draw,
// also where what is worked out from its texels is kept from draw to draw
// (turned quads reading across its edges).
TEST_F(GfxDeviceTest, ALockedTextureDrawnTurnedShowsItsTexelsAtEachDraw) {
  device->SetFilter(Filter::Linear, Filter::Linear);
  device->SetAlphaBlendEnable(false);
  device->SetDepthTest(false);
  std::unique_ptr<Texture> tex;
  ASSERT_EQ(device->CreateTexture(8, 8, Format::A8R8G8B8, Pool::Managed, false, &tex), Ok);
  device->SetTexture(tex.get());
  LockedRect r;
  ASSERT_EQ(tex->Lock(&r), Ok);
  // Turns a 16 by 16 square by 0.5 radians about (16, 12), the middle of the target. Bit 0 of i
  // picks the side and bit 1 the top or bottom, in strip order. For i = 3 the corner is about
  // (19.2, 22.9), so the whole quad stays inside the picture.
  const double c = std::cos(0.5), n = std::sin(0.5);
  VertexTL q[4];
  for (int i = 0; i < 4; ++i) {
    const double dx = i & 1 ? 8 : -8, dy = i & 2 ? 8 : -8;
    q[i] = {float(16 + dx * c - dy * n),
            float(12 + dx * n + dy * c),
            0,
            1,
            0xFFFFFFFFu,
            0,
            float(i & 1),
            float(i >> 1)};
  }
  for (const uint32_t argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
    // The texels change through the pointer from the one lock that stays open, so no new lock or
    // unlock tells the device about it. Anything kept from the draw before has to be worked out
    // again.
    for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(r.bits)[i] = argb;
    ASSERT_EQ(device->DrawTL(Primitive::TriangleStrip, 2, q), Ok);
    EXPECT_EQ(BackPixel(16, 12), argb);
  }
  ASSERT_EQ(tex->Unlock(), Ok);
}

}  // namespace
