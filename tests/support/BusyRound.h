// A round of the action game for the allocation test and the benchmark: the
// demo's own action-game pictures, a cover and a revealed picture, a stage
// file with items everywhere, on the software device with a silent sound
// device, driven frame by frame through a fake host whose pad the test
// holds.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "capture/CaptureGame.h"
#include "mkdemo/DemoCaptureSounds.h"
#include "mkdemo/PngWriter.h"
#include "mkdemo/Recipes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/Device.h"
#include "platform/os/Os.h"
#include "resources/PackArchive.h"
#include "resources/PackNames.h"
#include "support/CaptureMedia.h"
#include "support/FakeEngineHost.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/TempDir.h"

namespace testsupport {

// A picture of w x h: a diagonal pattern in two colours, opaque.
inline std::string PatternPng(int w, int h, uint32_t a, uint32_t b) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          0xFF000000u | (((x + y) / 16) % 2 ? a : b);
    }
  }
  return EncodePng(w, h, pixels);
}

// The stage file: a long time limit, two enemies of each kind in the right
// half of the field, items of every kind spread over it, the two pictures,
// a boss that wanders with its trail.
inline std::string BusyStageFile() {
  std::string text =
      "STAGE:\n1\nROUND:\n2\nTIME:\n999\nTEKISET:\n"
      "0,250,100,2\n0,300,200,1\n1,200,150,1\n1,320,250,1\n2,260,80,1\n2,340,180,1\n"
      "3,220,120,2\n3,360,220,1\n4,280,140,1\n4,240,260,2\n5,300,60,1\n5,370,150,2\n"
      "6,350,280,1\n6,150,290,1\n7,280,180,1,20\n7,200,220,2,30\n:ENDDATA\nITEMSET:\n";
  char record[32];
  for (int k = 0; k < 40; ++k) {
    const int kind = 1 + k % 8;  // no blockers: cuts go anywhere
    std::snprintf(record, sizeof record, "%d,%d,%d\n", kind, 40 + (k % 8) * 40, 60 + (k / 8) * 45);
    text += record;
  }
  text +=
      ":ENDDATA\nBGSET:\ncover,reveal\nNEXTSCP:\nnext.scp\nGAMEOVERSCP:\nover.scp\nBOSSSET:\n4\n";
  return text;
}

class BusyRound {
 public:
  BusyRound() {
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    sound = audio::CreateSilentDevice();
    GiveSoundDevice(sound.get(), StartupSoundSettings());

    std::vector<PackEntry> entries;
    std::string error;
    if (!AddCapturePictures(&entries, &error)) return;
    const auto add = [&entries](const std::string& name, const std::string& data) {
      PackEntry e;
      e.name = PackArchive::FoldName(name);
      e.data.assign(data.begin(), data.end());
      entries.push_back(std::move(e));
    };
    add("STAGEDATA\\BG\\cover.png", PatternPng(800, 600, 0x406080, 0x305070));
    add("STAGEDATA\\BG\\reveal.png", PatternPng(800, 600, 0xE0A040, 0xC08030));
    add("STAGEDATA\\busy.conf", GameText(BusyStageFile()));
    for (SoundFileBytes& v : CaptureVoiceEntries()) {
      entries.push_back({PackArchive::FoldName(v.name), std::move(v.data)});
    }
    if (!SortPackEntries(&entries, &error) ||
        !WritePackArchive(dir / "system.pkd", entries, &error))
      return;
    for (const SoundFileBytes& f : CaptureEffectFiles()) {
      dir.Write(f.name, std::string(f.data.begin(), f.data.end()));
    }
    if (!systemArchive.Open("system.pkd")) return;

    gfx::DeviceConfig config;
    device = gfx::CreateSoftwareDevice(config);
    if (device == nullptr) return;
    device->SetAlphaBlendEnable(true);  // the states the application sets
    game = std::make_unique<CaptureGame>();
    game->Init(device.get(), &host);
    game->defaultTimeMs = 999000;
    game->StartStage("busy");
  }
  ~BusyRound() {
    game.reset();
    // Every buffer goes before the device it came from.
    TempDir empty;
    os::SetGameDir(empty.path());
    systemArchive = PackArchive();
    LoadCaptureSounds();
    CaptureGame().LoadStageVoices(1);
    GiveSoundDevice(nullptr, StartupSoundSettings());
    sound.reset();
    if (!previousGameDir.empty()) os::SetGameDir(previousGameDir);
  }
  BusyRound(const BusyRound&) = delete;
  BusyRound& operator=(const BusyRound&) = delete;

  bool Ready() const { return game != nullptr; }

  // One frame as the main loop runs it.
  void Frame(int elapsedMs = 16) {
    device->SetFilter(gfx::Filter::Linear, gfx::Filter::Linear);
    device->SetAddress(gfx::Address::Wrap, gfx::Address::Wrap);
    device->SetBlend(gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
    device->BeginScene();
    device->Clear(true, 0xFF000000u, true, 1.0f);
    game->Frame(elapsedMs);
    device->EndScene();
  }

  // Holds exactly the given actions of pad 0.
  void Hold(std::initializer_list<int> actions) {
    host.held.fill(false);
    for (int a : actions) host.held[static_cast<size_t>(a)] = true;
  }

  TempDir dir;
  std::string previousGameDir;
  std::unique_ptr<audio::Device> sound;
  std::unique_ptr<gfx::Device> device;
  FakeEngineHost host;
  std::unique_ptr<CaptureGame> game;
};

}  // namespace testsupport
