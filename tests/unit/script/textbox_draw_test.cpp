// The message window hands the device its frame tiles as one batch. Every
// frame must look as drawing the tiles one by one looks, however the window
// changed (moved, faded, new pictures, hidden by its effect), and the batch
// keeps its stamp exactly while none of its quads changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Device.h"
#include "resources/CImage.h"
#include "resources/CSprite.h"
#include "resources/SheetLayout.h"
#include "script/CTEXTBOX.h"
#include "support/KeepingPresenter.h"

namespace {

CImage Pattern(uint32_t seed) {
  CImage image;
  EXPECT_TRUE(image.Create(256, 256));
  auto* p = reinterpret_cast<uint32_t*>(image.Pixels());
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      p[y * 256 + x] = ((x / 7 + y / 5) % 4 == 0 ? 0x80000000u : 0xFF000000u) |
                       ((uint32_t(x) * 3 + seed) & 0xFF) << 16 | (uint32_t(y) & 0xFF) << 8 | seed;
  return image;
}

// The window drawn as piece x piece sprites one by one, as it was drawn
// before batches; a hiding effect starts with every piece of 16 in place.
void DrawPieceByPiece(CTEXTBOX& box, gfx::Device* device, int piece) {
  CSprite s;
  const float kTexel = 1.0f / 256.0f;
  for (int row = 0; row < CTEXTBOX::kHeight / piece; ++row) {
    for (int col = 0; col < CTEXTBOX::kWidth / piece; ++col) {
      int picture = 0, sx = 0, sy = 0;
      textbox_sheet::WindowSource(col * piece, row * piece, &picture, &sx, &sy);
      const float px = box.x + static_cast<float>(col * piece);
      const float py = box.y + static_cast<float>(row * piece);
      const float size = static_cast<float>(piece);
      s.Set(px, py, size, size, static_cast<float>(sx) * kTexel, static_cast<float>(sy) * kTexel,
            static_cast<float>(sx + piece) * kTexel, static_cast<float>(sy + piece) * kTexel,
            &box.windowBg[picture]);
      s.SetColor(0xFFFFFF);
      s.SetAlpha(box.alpha / 5 * 4);
      s.Draw(device, px, py, size, size);
    }
  }
}

struct Screen {
  explicit Screen(bool batched) : batched(batched) {
    gfx::DeviceConfig config;
    config.presenter = &presenter;
    device = gfx::CreateSoftwareDevice(config);
    box.Create(device.get());  // no game folder: the pictures are the test's
    Fill(5);
    box.SetPos(0.0f, 444.0f);
    box.Step(-1);
    marker.Set(0, 0, 16, 16, 0, 0, 0.0625f, 0.0625f, &box.windowBg[0]);
  }

  void Fill(uint32_t seed) {
    for (int i = 0; i < 2; ++i) box.windowBg[i].Upload(Pattern(seed + 60 * i).Pixels());
  }

  // piece: the reference's piece size, 0 for a window not drawn.
  void Frame(int32_t frameMs, int piece) {
    boundTexture = nullptr;
    device->BeginScene();
    device->Clear(true, 0xFF203040u, true, 1.0f);
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
    device->SetAlphaBlendEnable(true);
    if (batched)
      box.Draw(frameMs);
    else if (piece > 0)
      DrawPieceByPiece(box, device.get(), piece);
    // A sprite of the first picture after the window: it must be bound
    // again, the last tile having left the second one bound.
    marker.Draw(device.get(), 500, 100, 16, 16);
    device->EndScene();
    ASSERT_EQ(device->Present(), gfx::Ok);
  }

  bool batched;
  testsupport::KeepingPresenter presenter;
  std::unique_ptr<gfx::Device> device;
  CTEXTBOX box;
  CSprite marker;
};

TEST(TextboxDrawTest, EveryChangeLooksAsTheTilesDrawnOneByOne) {
  Screen batched(true), single(false);
  ASSERT_NE(batched.device, nullptr);
  struct Step {
    const char* what;
    std::function<void(Screen&)> change;
    int32_t frameMs;
    int piece;
    bool newStamp;
  };
  const auto still = [](Screen&) {};
  const std::vector<Step> steps = {
      {"first", still, 0, 32, true},
      {"still", still, 16, 32, false},
      {"moved", [](Screen& s) { s.box.SetPos(0.0f, 300.0f); }, 16, 32, true},
      {"moved off the pixel grid", [](Screen& s) { s.box.SetPos(3.5f, 300.25f); }, 16, 32, true},
      {"faded", [](Screen& s) { s.box.SetAlpha(128); }, 16, 32, true},
      {"still", still, 16, 32, false},
      {"new pictures", [](Screen& s) { s.Fill(99); }, 16, 32, false},
      {"pictures made again",
       [](Screen& s) {
         for (CTexture& t : s.box.windowBg) {
           t.Release();
           t.Create(s.device.get(), 256, 256, gfx::Format::A8R8G8B8);
         }
         s.Fill(140);
       },
       16, 32, false},
      {"opaque at the bottom",
       [](Screen& s) {
         s.box.SetAlpha(255);
         s.box.SetPos(0.0f, 472.0f);
       },
       16, 32, true},
      {"hiding, every tile still waiting", [](Screen& s) { s.box.StartEffect(0); }, 0, 16, true},
      {"still waiting", still, 0, 16, false},
      // Their waits over, the tiles have not moved yet: the same quads.
      {"the waits run out", still, 1000, 16, false},
      // One frame: the effect is over and the window drawn as before.
      {"hidden", still, 1000, 0, true},
      {"shown again", still, 16, 32, true},
      {"still", still, 16, 32, false},
  };
  uint64_t stamp = 0;
  for (const Step& step : steps) {
    // Each step held long enough for the device to compare frames again,
    // so that a change is drawn in part where it can be.
    const int frames = step.piece == 0 ? 1 : 12;
    for (int k = 0; k < frames; ++k) {
      for (Screen* s : {&batched, &single}) {
        if (k == 0) step.change(*s);
        s->Frame(k == 0 ? step.frameMs : 0, step.piece);
      }
      ASSERT_EQ(batched.presenter.frame, single.presenter.frame) << step.what << " " << k;
      if (k == 0) {
        EXPECT_EQ(batched.box.WindowStamp() != stamp, step.newStamp) << step.what;
      } else if (step.piece != 0) {
        EXPECT_EQ(batched.box.WindowStamp(), stamp) << step.what << " " << k;
      }
      stamp = batched.box.WindowStamp();
    }
  }
  EXPECT_FALSE(batched.box.IsEffectRunning());
  // Some changes went the short way: only their blocks drawn again.
  EXPECT_GE(batched.presenter.changed, 1);
}

}  // namespace
