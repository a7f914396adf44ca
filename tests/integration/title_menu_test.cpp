// The title's further entries through the real program, in a copy of the
// demo: its entry 1 opens the special scenario, where the in-game menu offers
// saving and loading, and the scenario plays through to the title again; a
// function key bound in the title menu file does the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Frames of the runs (16 ms each): the title, the first message of the
// scenario waiting for its click, the in-game menu open over it, and the
// title again after the scenario's end.
constexpr int kTitleShot = 15;
constexpr int kChosenAt = 20;
constexpr int kMessageShot = 290;
constexpr int kMenuOpenAt = 300;
constexpr int kMenuShot = 360;
constexpr int kMenuClosedAt = 370;
constexpr int kReadingFrom = 400;
constexpr int kEndShot = 2390;
constexpr int kFrames = 2400;

const char* const kSpecialStarted = "special scenario 1: SCP\\special01.scp";

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The round marker of title entry i, tinted by the entry's state.
uint32_t EntryMarker(const Picture& pic, int entry) { return pic.At(48, 240 + 36 * entry); }

// How many pixels of the in-game menu's button `b` (128 x 32 at x 240 +
// 128b, y 412) differ between two pictures.
int ButtonChange(const Picture& before, const Picture& after, int button) {
  int changed = 0;
  for (int y = 414; y < 442; ++y) {
    for (int x = 242 + 128 * button; x < 366 + 128 * button; ++x) {
      if (!Near(before.At(x, y), after.At(x, y), 12)) ++changed;
    }
  }
  return changed;
}

class TitleMenuRun : public ::testing::Test {
 protected:
  // Chooses with `choose` at kChosenAt and opens the in-game menu over the
  // first message; with `readOn` closes it and reads on to the end with a
  // click every 8 frames.
  ProcessResult Run(const std::string& choose, bool readOn) {
    std::string input = "0 mouse 100 " + std::to_string(224 + 36 + 12) + "\n";
    input += std::to_string(kChosenAt) + " " + choose + " down\n";
    input += std::to_string(kChosenAt + 1) + " " + choose + " up\n";
    input += "40 mouse 400 300\n";
    for (int at : {kMenuOpenAt, kMenuClosedAt}) {
      input += std::to_string(at) + " key 0x0E down\n" + std::to_string(at + 1) + " key 0x0E up\n";
    }
    for (int f = kReadingFrom; readOn && f < kEndShot - 100; f += 8) {
      input += std::to_string(f) + " button 0 down\n" + std::to_string(f + 1) + " button 0 up\n";
    }
    dir.Write("input.txt", input);
    std::vector<std::string> args = {
        "--game-dir",       dir / "game",
        "--headless",       "--log-stderr",
        "--fixed-frame-ms", "16",
        "--frames",         std::to_string(readOn ? kFrames : kMenuShot + 1),
        "--input",          dir / "input.txt"};
    for (int shot : {kTitleShot, kMessageShot, kMenuShot, kEndShot}) {
      if (shot == kEndShot && !readOn) break;
      args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
    }
    return testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
  }

  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }

  Picture Load(int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << "no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  // The scenario started and offers saving: the menu shows Save and Load
  // beside Option and Title, which only a special scenario does.
  void CheckSpecialScenario(const ProcessResult& r) {
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(kSpecialStarted), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[SCP\\special01.scp : "), std::string::npos) << r.err;
    const Picture message = Load(kMessageShot), menu = Load(kMenuShot);
    for (int button = 0; button < 4; ++button) {
      EXPECT_GT(ButtonChange(message, menu, button), 128 * 32 / 4) << "menu button " << button;
    }
  }

  // Every command of the scenario is known, every file it names is there,
  // every voice is heard, and its end leads back to the title.
  void CheckPlayedThrough(const ProcessResult& r) {
    for (const char* bad : {"ERROR", "failed", "そのような命令はありません"}) {
      EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
    }
    for (const char* voice : {"rin_01.ogg", "rin_05.ogg", "kai_05.ogg", "minato_08.ogg"}) {
      EXPECT_NE(r.err.find(voice), std::string::npos) << voice;
    }
    EXPECT_NE(r.err.find("BGM loaded.. [night.ogg]"), std::string::npos) << r.err;
    const Picture end = Load(kEndShot);
    EXPECT_TRUE(Near(EntryMarker(end, 0), 0xCCCC55)) << std::hex << EntryMarker(end, 0);
    EXPECT_TRUE(Near(EntryMarker(end, 6), 0xCCCC55)) << std::hex << EntryMarker(end, 6);
  }

  TempDir dir;
};

TEST_F(TitleMenuRun, DemoEntryOneOpensTheSpecialScenario) {
  if (!testsupport::CopyDemoGame(dir / "game", "番外編の試験")) {
    GTEST_SKIP() << "the demo is not built";
  }
  const ProcessResult r = Run("button 0", true);
  const Picture title = Load(kTitleShot);
  // Under the cursor, so lit as the selection.
  EXPECT_TRUE(Near(EntryMarker(title, 1), 0xFFFFFF)) << std::hex << EntryMarker(title, 1);
  for (int entry = 2; entry <= 4; ++entry) {
    EXPECT_TRUE(Near(EntryMarker(title, entry), 0x333333))
        << entry << ": " << std::hex << EntryMarker(title, entry);
  }
  CheckSpecialScenario(r);
  CheckPlayedThrough(r);
}

TEST_F(TitleMenuRun, BoundFunctionKeyOpensItWhileTheEntryStaysDimmed) {
  // Only the key is bound: entry 1 is as the title was designed.
  if (!testsupport::CopyDemoGame(
          dir / "game", "番外編の鍵",
          {{"CONFIG\\TITLEMENU.TXT", testsupport::GameText("F2,SPECIAL01\n")}})) {
    GTEST_SKIP() << "the demo is not built";
  }
  // F2 is pressed with the cursor on the dimmed entry 1.
  const ProcessResult r = Run("key F2", false);
  const Picture title = Load(kTitleShot);
  EXPECT_TRUE(Near(EntryMarker(title, 1), 0x333333)) << std::hex << EntryMarker(title, 1);
  EXPECT_NE(r.err.find("[CONFIG\\TITLEMENU.TXT : 1] key F2 opens SPECIAL01"), std::string::npos)
      << r.err;
  CheckSpecialScenario(r);
}

}  // namespace
