// A player's first evening with the demo, through the real program: the
// title, the options screen (a setting changed and kept), a new story, the
// in-game menu back to the title, and quitting. Once headless, once in a
// real window on a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DemoGame.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Frames of the journey (16 ms each) and the screenshots taken on the way.
constexpr int kTitleShot = 20;
constexpr int kOptionsShot = 50;
constexpr int kChangedShot = 75;
constexpr int kStoryShot = 400;
constexpr int kBackAtTitleShot = 490;
constexpr int kNeverReached = 650;  // the program has quit before
constexpr int kFrameCap = 700;

const char* const kJourney =
    // Title: hover the options entry (5) and click it.
    "30 mouse 100 414\n"
    "32 button 0 down\n33 button 0 up\n"
    // Options: text speed "3" (row 1, third button), then the close button.
    "60 mouse 240 136\n"
    "62 button 0 down\n63 button 0 up\n"
    "80 mouse 760 560\n"
    "82 button 0 down\n83 button 0 up\n"
    // Title again: hover the first entry and press Return.
    "90 mouse 100 234\n"
    "95 key RETURN down\n96 key RETURN up\n"
    // The story: Backspace opens the in-game menu; its Title button asks,
    // Yes goes back to the title.
    "420 key 0x0E down\n421 key 0x0E up\n"
    "460 mouse 690 428\n"
    "462 button 0 down\n463 button 0 up\n"
    "470 mouse 320 348\n"
    "472 button 0 down\n473 button 0 up\n"
    // Title: the quit entry (6), then Yes.
    "500 mouse 100 450\n"
    "502 button 0 down\n503 button 0 up\n"
    "510 mouse 320 348\n"
    "512 button 0 down\n513 button 0 up\n";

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

// Inside the pill of button b of the text-speed row, left of its label.
uint32_t TextSpeedPill(const Picture& pic, int button) { return pic.At(56 + 80 * button - 4, 136); }

class Journey : public ::testing::Test {
 protected:
  // Runs the journey in the copy of the demo, headless or in a window.
  ProcessResult Run(bool window) {
    dir.Write("journey.txt", kJourney);
    std::vector<std::string> args = {"--game-dir", dir / "game",        "--fixed-frame-ms",
                                     "16",         "--frames",          std::to_string(kFrameCap),
                                     "--input",    dir / "journey.txt", "--log-stderr"};
    if (!window) args.push_back("--headless");
    for (int shot :
         {kTitleShot, kOptionsShot, kChangedShot, kStoryShot, kBackAtTitleShot, kNeverReached}) {
      args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
    }
    if (!window) return testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
    return testsupport::RunInVirtualDisplay(ZONAR_BIN, args, {}, 120000);
  }

  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }

  Picture Load(int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << "no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  void CheckJourney(const ProcessResult& r) {
    // The quit came before the last screenshot's frame, which the run
    // reports as a failure.
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("frame " + std::to_string(kNeverReached) + " was never reached"),
              std::string::npos)
        << "the quit question did not end it";
    const Picture title = Load(kTitleShot);
    EXPECT_TRUE(Near(EntryMarker(title, 0), 0xFFFFFF)) << std::hex << EntryMarker(title, 0);
    // The demo's title menu file makes entry 1 the special scenario, 2 and 3
    // the galleries and 4 sound mode: all four are lit.
    for (int entry = 1; entry <= 4; ++entry) {
      EXPECT_TRUE(Near(EntryMarker(title, entry), 0xCCCC55))
          << entry << ": " << std::hex << EntryMarker(title, entry);
    }
    EXPECT_TRUE(Near(EntryMarker(title, 5), 0xCCCC55)) << std::hex << EntryMarker(title, 5);

    // The options screen shows the stored text speed (index 5 by default),
    // and the clicked button takes over at once.
    const Picture before = Load(kOptionsShot);
    EXPECT_TRUE(Near(TextSpeedPill(before, 5), 0xFFB060, 12))
        << std::hex << TextSpeedPill(before, 5);
    EXPECT_TRUE(Near(TextSpeedPill(before, 2), 0x8F8F8F, 12))
        << std::hex << TextSpeedPill(before, 2);
    const Picture after = Load(kChangedShot);
    EXPECT_TRUE(Near(TextSpeedPill(after, 2), 0xFFB060, 12)) << std::hex << TextSpeedPill(after, 2);
    EXPECT_TRUE(Near(TextSpeedPill(after, 5), 0x8F8F8F, 12)) << std::hex << TextSpeedPill(after, 5);

    // The story: the dawn sky above, the message window below.
    const Picture story = Load(kStoryShot);
    EXPECT_FALSE(Near(story.At(400, 100), 0x000000)) << "no background";
    EXPECT_FALSE(Near(story.At(400, 520), 0x000000)) << "no message window";
    EXPECT_NE(r.err.find("BGM loaded.. [daily.ogg]"), std::string::npos) << r.err;

    // Back at the title from the in-game menu, then quit before the cap.
    const Picture back = Load(kBackAtTitleShot);
    EXPECT_TRUE(Near(EntryMarker(back, 6), 0xCCCC55)) << std::hex << EntryMarker(back, 6);
    EXPECT_FALSE(std::filesystem::exists(Shot(kNeverReached)));

    const std::string system = testsupport::ReadWholeFile(dir / "game/system.dat");
    ASSERT_EQ(system.size(), 300u);
    EXPECT_EQ(system[4], 2) << "the text speed chosen in the options";
    EXPECT_TRUE(std::filesystem::exists(dir / "game/text.dat"));
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  }

  TempDir dir;
};

TEST_F(Journey, TitleOptionsStoryMenuAndQuitHeadless) {
  if (!testsupport::CopyDemoGame(dir / "game", "旅の試験")) GTEST_SKIP() << "the demo is not built";
  CheckJourney(Run(false));

  // The next evening the options screen shows the speed chosen before.
  dir.Write("again.txt", "30 mouse 100 414\n32 button 0 down\n33 button 0 up\n");
  const std::string shot = dir / "again.png";
  const ProcessResult again = testsupport::RunProcess(
      ZONAR_BIN, {"--game-dir", dir / "game", "--headless", "--fixed-frame-ms", "16", "--frames",
                  "60", "--input", dir / "again.txt", "--screenshot", "50:" + shot});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  Picture pic;
  ASSERT_TRUE(testsupport::ReadPng(shot, &pic));
  EXPECT_TRUE(Near(TextSpeedPill(pic, 2), 0xFFB060, 12)) << std::hex << TextSpeedPill(pic, 2);
}

TEST_F(Journey, TheSameInARealWindowUnderXvfb) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  if (!testsupport::CopyDemoGame(dir / "game", "窓の旅")) GTEST_SKIP() << "the demo is not built";
  CheckJourney(Run(true));
}

}  // namespace
