// The busiest story scene, for the allocation test and the benchmark: a
// background, characters in slots A, B and C and the message window, in a
// temporary game whose pictures are made here. The script sets the scene
// up, then runs `tail`; frames are driven as the main loop drives them, on
// the software device with a fixed frame clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/gfx/Device.h"
#include "platform/os/Os.h"
#include "resources/PackArchive.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace testsupport {

// A PNG of w x h with a horizontal gradient, its alpha given by `alpha`
// (x, y) so that characters can have a transparent surround.
template <typename AlphaFn>
std::string GradientPng(int w, int h, uint32_t rgb, AlphaFn alpha) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t shade = static_cast<uint32_t>(x * 255 / w);
      pixels[static_cast<size_t>(y) * w + x] =
          static_cast<uint32_t>(alpha(x, y)) << 24 | ((rgb + shade) & 0xFFFFFF);
    }
  }
  return EncodePng(w, h, pixels);
}

// Three lines of 30 characters: at the slowest text speed the window prints
// one every 250 ms, so it is still printing minutes of frames later.
inline std::string BusyMessage() {
  std::string lines;
  for (int i = 0; i < CTEXTBOX::kLines; ++i) {
    for (int c = 0; c < CTEXTBOX::kLineChars; ++c) lines += (c + i) % 2 ? "あ" : "漢";
    lines += "\n";
  }
  return "@text,0\n{\n" + lines + "}\n";
}

// Screen effects that run for as long as the frames go on, each round at
// a pace that changes the picture every frame.
// A round is at most 1000 ms.
inline constexpr const char* kLoopedQuake = "quake:\n@effect_quake hor,1000\n@jump *quake\n";
inline constexpr const char* kLoopedFade =
    "fade:\n@effect_white_out 500\n@effect_white_in 500\n@jump *fade\n";
inline constexpr const char* kLoopedRaster = "raster:\n@all_raster 10,5,1000,0\n@jump *raster\n";

class BusyStory {
 public:
  // `title` must be unique per test; `tail` runs after the scene is set up.
  BusyStory(const std::string& title, const std::string& tail) {
    os::SetGameDir(dir.path());
    os::UseFixedFrameClock(16);
    systemRecord = SystemRecord{};
    GalleryData_Clear();
    const std::string script =
        "@bg_load BG\\room.png\n@bg_change 0\n"
        "@chr_load A,CHR\\a.png\n@chr_load B,CHR\\b.png\n@chr_load C,CHR\\c.png\n"
        "@chr_setpos A,1\n@chr_setpos B,2\n@chr_setpos C,3\n"
        "@chr_change A,0\n@chr_change B,0\n@chr_change C,0\n"
        "@chr_show A\n@chr_show B\n@chr_show C\n"
        "@textwindow_fast show\n" +
        tail;
    const auto opaque = [](int, int) { return 255; };
    const auto translucent = [](int, int) { return 160; };
    WriteMinimalGame(dir, title,
                     {{"SCP\\busy.scp", GameText(script)},
                      {"textbox\\textbox_bg1.png", GradientPng(256, 256, 0x102040, translucent)},
                      {"textbox\\textbox_bg2.png", GradientPng(256, 256, 0x102040, translucent)},
                      {"textbox\\text_table1.png", GradientPng(256, 256, 0xC0C0C0, opaque)}});
    // A figure: opaque in a band down the middle, transparent beside it.
    const auto figure = [](int x, int) { return x > 96 && x < 416 ? 255 : 0; };
    WriteArchive(dir / "bg.pkd", {{"BG\\room.png", GradientPng(800, 600, 0x203040, opaque)}});
    WriteArchive(dir / "chr.pkd", {{"CHR\\a.png", GradientPng(512, 600, 0x801010, figure)},
                                   {"CHR\\b.png", GradientPng(512, 600, 0x108010, figure)},
                                   {"CHR\\c.png", GradientPng(512, 600, 0x101080, figure)}});
    systemArchive.Open(dir / "system.pkd");
    bgArchive.Open(dir / "bg.pkd");
    chrArchive.Open(dir / "chr.pkd");

    gfx::DeviceConfig config;
    device = gfx::CreateSoftwareDevice(config);
    if (device == nullptr) return;
    device->SetAlphaBlendEnable(true);  // the states the application sets
    adv = std::make_unique<CADV>(theApp);
    adv->Init(device.get());
    adv->StartNewStory("SCP\\busy.scp");
  }
  ~BusyStory() { os::UseFixedFrameClock(0); }
  BusyStory(const BusyStory&) = delete;
  BusyStory& operator=(const BusyStory&) = delete;

  bool Ready() const { return adv != nullptr; }

  // One frame as the main loop runs it; `click` is a left click in it.
  void Frame(bool click = false) {
    os::AdvanceFrame();
    theApp.leftClick = click;
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
    device->SetAddress(gfx::Address::Wrap, gfx::Address::Wrap);
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    adv->Frame(16);
    device->EndScene();
    device->Present();
    theApp.leftClick = false;
  }

  TempDir dir;
  std::unique_ptr<gfx::Device> device;
  std::unique_ptr<CADV> adv;
};

}  // namespace testsupport
