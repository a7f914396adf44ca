// The script scene's system buttons and in-game menu through the real
// program, headless with 16 ms frames: what a click on them leaves alone,
// the hot keys, and which menu buttons show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Plays the script scene with scripted input and reads the outcome from single pixels of
// screenshots. The demo media is built once for the suite; WriteGame copies the window and button
// sheets out of it into the test's own directory and adds a short script and a settings record.
// Run writes the input file, plays a number of frames and saves the pictures asked for, and Shot
// loads one of them, so the order is WriteGame, Run, Shot. The helpers after the class turn pixels
// into answers: how many characters are printed, whether a mode is lit, whether a button is drawn.
class SystemButtonsRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    built = new TempDir;
    const ProcessResult r = testsupport::BuildDemoMedia(*built, "sb");
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }

  // The built sheets and window, two messages printed at once, the first
  // waiting for its click.
  void WriteGame(const std::string& title) {
    PackArchive pack;
    ASSERT_TRUE(pack.Open(*built / "game/system.pkd"));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* name : {"SYSTEM\\systex1.png", "SYSTEM\\systex2.png", "SYSTEM\\systex3.png",
                             "SYSTEM\\dialog_base1.png", "textbox\\textbox_bg1.png",
                             "textbox\\textbox_bg2.png", "textbox\\text_table1.png"}) {
      std::vector<uint8_t> data;
      // ASSERT macros leave by a bare return, which is why WriteGame is void.
      ASSERT_TRUE(pack.ReadAll(name, &data)) << name;
      entries.emplace_back(name, std::string(data.begin(), data.end()));
    }
    // The messages have three characters and one, so Printed can tell which is showing. The long
    // wait at the end keeps the script from running out while the frames are played.
    entries.emplace_back("SCP\\start.scp",
                         testsupport::GameText("@textwindow_fast show\n@text,0\n{\nあいう\n}\n"
                                               "@text,0\n{\nえ\n}\n@wait 100000\n"));
    testsupport::WriteMinimalGame(dir, title, entries);
    // Built with an explicit length because the record is mostly zero bytes; a C string would end
    // at the first.
    std::string record(16, '\0');
    record[0] = 1;   // windowed
    record[4] = 7;   // text speed: all at once
    // Auto pressed at frame 30 has 20 frames, 320 ms, until the picture at frame 50; a quicker
    // mode could turn the page by then and look like a click that went through.
    record[12] = 7;  // the slowest auto mode
    dir.Write("system.dat", record);
  }

  ProcessResult Run(int frames, const std::vector<int>& shots, const std::string& input) {
    std::vector<std::string> args = {
        "--game-dir", dir.path(),       "--headless", "--log-stderr", "--fixed-frame-ms",
        "16",         "--start-script", "start.scp",  "--frames",     std::to_string(frames)};
    // Frame 20 becomes the argument "20:" followed by the path of f20.png, the same path that Shot
    // reads.
    for (int f : shots) {
      std::string shot = std::to_string(f);
      shot += ':';
      shot += ShotPath(f);
      args.push_back("--screenshot");
      args.push_back(shot);
    }
    dir.Write("input.txt", input);
    args.push_back("--input");
    args.push_back(dir / "input.txt");
    return testsupport::RunProcess(ZONAR_BIN, args);
  }

  std::string ShotPath(int frame) const {
    std::string name = "f";
    name += std::to_string(frame);
    name += ".png";
    return dir / name;
  }
  // EXPECT, since ASSERT cannot be used in a function that returns a value; a failed read fails
  // the test but still returns a Picture.
  Picture Shot(int frame) {
    Picture p;
    EXPECT_TRUE(testsupport::ReadPng(ShotPath(frame), &p)) << frame;
    return p;
  }

  // Static because gtest makes a new fixture, with its own `dir`, for each test, while the built
  // media has to last from SetUpTestSuite to TearDownTestSuite.
  static TempDir* built;
  TempDir dir;
};

TempDir* SystemButtonsRun::built = nullptr;

// The comparison is strict and covers all three channels: 0xFFFFFF is bright, 0xFFC0FF is not.
// Alpha is ignored.
bool Bright(uint32_t argb) {
  return ((argb >> 16) & 0xFF) > 0xC0 && ((argb >> 8) & 0xFF) > 0xC0 && (argb & 0xFF) > 0xC0;
}

// Characters with ink on the window's first line.
int Printed(const Picture& p) {
  int n = 0;
  for (; n < 30; ++n) {
    bool ink = false;
    for (int y = 456; y < 488 && !ink; ++y) {
      // Character cells are 24 pixels wide from x 28, and two pixels are left out at either side
      // to keep a neighbour's ink out. Cell 2 is searched from x 78 to 97. The first cell without
      // ink ends the count, so a gap hides what follows it.
      for (int x = 28 + 24 * n + 2; x < 28 + 24 * n + 22 && !ink; ++x) ink = Bright(p.At(x, y));
    }
    if (!ink) break;
  }
  return n;
}

// A mode button's fill is green while its mode is on.
bool Green(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // The margin of 30 over both red and blue keeps greys and white out: (100, 140, 90) passes,
  // (140, 140, 140) does not.
  return g > r + 30 && g > b + 30;
}

bool Black(uint32_t argb) { return (argb & 0xFFFFFF) == 0; }

// Each probe lies 26 pixels left of where the test clicks that button: 720 and 694 for auto, 656
// and 630 for skip.
constexpr int kAutoProbeX = 694, kSkipProbeX = 630, kProbeY = 436;

TEST_F(SystemButtonsRun, ClickOnAutoOrSkipLeavesTheMessage) {
  const struct {
    const char* title;
    int x, probeX;
  } cases[] = {{"自動押し", 720, kAutoProbeX}, {"飛ばし押し", 656, kSkipProbeX}};
  for (const auto& c : cases) {
    WriteGame(c.title);
    // An input line is a frame number, a device and its arguments; the first one here reads "0
    // mouse 720 436" for auto.
    std::string input = "0 mouse ";
    input += std::to_string(c.x);
    input += ' ';
    input += std::to_string(kProbeY);
    input += "\n30 button 0 down\n31 button 0 up\n";
    // The pictures at 20 and 50 bracket the click at 30 and 31.
    const ProcessResult r = Run(60, {20, 50}, input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Picture before = Shot(20), after = Shot(50);
    EXPECT_EQ(Printed(before), 3) << c.title;
    EXPECT_EQ(Printed(after), 3) << c.title;  // still the first message
    EXPECT_FALSE(Green(before.At(c.probeX, kProbeY))) << c.title;
    EXPECT_TRUE(Green(after.At(c.probeX, kProbeY))) << c.title;
  }
}

TEST_F(SystemButtonsRun, KeysThreeAndFourSwitchSkipAndAuto) {
  WriteGame("鍵盤");
  // Code 0x05 is the key 4, for auto, and 0x04 the key 3, for skip. The pointer is parked away
  // from the buttons so that hovering cannot tint them.
  const ProcessResult r = Run(70, {20, 40, 60},
                              "0 mouse 300 200\n25 key 0x05 down\n26 key 0x05 up\n"
                              "45 key 0x04 down\n46 key 0x04 up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture idle = Shot(20), autoOn = Shot(40), skipOn = Shot(60);
  EXPECT_FALSE(Green(idle.At(kAutoProbeX, kProbeY)));
  EXPECT_FALSE(Green(idle.At(kSkipProbeX, kProbeY)));
  EXPECT_TRUE(Green(autoOn.At(kAutoProbeX, kProbeY)));
  EXPECT_FALSE(Green(autoOn.At(kSkipProbeX, kProbeY)));
  // Skip switches auto off.
  EXPECT_TRUE(Green(skipOn.At(kSkipProbeX, kProbeY)));
  EXPECT_FALSE(Green(skipOn.At(kAutoProbeX, kProbeY)));
}

TEST_F(SystemButtonsRun, OrdinaryStoryMenuShowsOptionAndTitleOnly) {
  WriteGame("献立");
  // Keys 1 and 2 do nothing outside a special scenario; Backspace opens.
  const ProcessResult r = Run(90, {15, 80},
                              "0 mouse 300 200\n5 key 0x02 down\n6 key 0x02 up\n"
                              "8 key 0x03 down\n9 key 0x03 up\n"
                              "20 key 0x0E down\n21 key 0x0E up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Frame 15 comes after keys 1 and 2 and before Backspace at 20, so it shows whether those two
  // opened anything.
  const Picture closed = Shot(15), open = Shot(80);
  EXPECT_EQ(Printed(closed), 3);  // still the script scene
  // All four places are black without the menu; only then does black in the open menu mean that a
  // button is not drawn.
  for (int x : {300, 430, 560, 688}) EXPECT_TRUE(Black(closed.At(x, 428))) << x;
  EXPECT_TRUE(Black(open.At(300, 428)));   // Save
  EXPECT_TRUE(Black(open.At(430, 428)));   // Load
  EXPECT_FALSE(Black(open.At(560, 428)));  // Option
  EXPECT_FALSE(Black(open.At(688, 428)));  // Title
}

}  // namespace
