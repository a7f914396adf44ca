// Messages through the real program, headless with 16 ms frames: printing
// by text speed, the player's hide, the window fade, voices per page, and
// where the window, name plate, glyphs and marker land on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

class MessageTest : public ::testing::Test {
 protected:
  // The demo builder's window pictures and voices, built once.
  static void SetUpTestSuite() {
    built = new TempDir;
    const ProcessResult r = testsupport::BuildDemoMedia(*built, "m");
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }

  // A game with the built pictures and voices, the script as "start.scp"
  // and the settings' first bytes: windowed, text speed, auto speed, plain
  // text style.
  void WriteGame(const std::string& title, const std::string& script, int textSpeed) {
    PackArchive pack;
    ASSERT_TRUE(pack.Open(*built / "game/system.pkd"));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* name :
         {"textbox\\textbox_bg1.png", "textbox\\textbox_bg2.png", "textbox\\text_table1.png"}) {
      std::vector<uint8_t> data;
      ASSERT_TRUE(pack.ReadAll(name, &data)) << name;
      entries.emplace_back(name, std::string(data.begin(), data.end()));
    }
    entries.emplace_back("SCP\\start.scp", testsupport::GameText(script));
    testsupport::WriteMinimalGame(dir, title, entries);
    fs::create_directories(dir / "SOUND");
    fs::copy(*built / "game/SOUND/VOICE", dir / "SOUND/VOICE",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string record(16, '\0');
    record[0] = 1;
    record[4] = static_cast<char>(textSpeed);
    record[12] = 3;
    dir.Write("system.dat", record);
  }

  ProcessResult Run(int frames, const std::vector<int>& shots, const std::string& input = "") {
    std::vector<std::string> args = {
        "--game-dir", dir.path(),       "--headless", "--log-stderr", "--fixed-frame-ms",
        "16",         "--start-script", "start.scp",  "--frames",     std::to_string(frames)};
    for (int f : shots) {
      args.push_back("--screenshot");
      args.push_back(std::to_string(f) + ":" + (dir / ("f" + std::to_string(f) + ".png")));
    }
    if (!input.empty()) {
      dir.Write("input.txt", input);
      args.push_back("--input");
      args.push_back(dir / "input.txt");
    }
    return testsupport::RunProcess(ZONAR_BIN, args);
  }

  Picture Shot(int frame) {
    Picture p;
    EXPECT_TRUE(testsupport::ReadPng(dir / ("f" + std::to_string(frame) + ".png"), &p)) << frame;
    return p;
  }

  static TempDir* built;
  TempDir dir;
};

TempDir* MessageTest::built = nullptr;

bool Bright(uint32_t argb) {
  return ((argb >> 16) & 0xFF) > 0xC0 && ((argb >> 8) & 0xFF) > 0xC0 && (argb & 0xFF) > 0xC0;
}

// Whether any pixel of the rectangle is near white (glyph or marker ink).
bool InkIn(const Picture& p, int x0, int y0, int x1, int y1) {
  if (p.width == 0) return false;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (Bright(p.At(x, y))) return true;
    }
  }
  return false;
}

// Characters printed on line 0: the cells with ink, counted from the left.
int Printed(const Picture& p) {
  int n = 0;
  while (n < 30 && InkIn(p, 28 + 24 * n + 2, 456, 28 + 24 * n + 22, 488)) ++n;
  return n;
}

// The window's light top border, on a black screen.
bool WindowShown(const Picture& p) { return p.width != 0 && (p.At(400, 449) & 0xFF) > 0; }

const char* const kShow = "@textwindow_fast show\n";

TEST_F(MessageTest, TextSpeedPrintsByTime) {
  struct Case {
    int speed;
    std::vector<std::pair<int, int>> frameAndCount;
  };
  // The message command runs in frame 1. Speed 7 prints it whole in the
  // next frame; speed 0 counts 250 ms down in 16 ms steps before each
  // character.
  const Case cases[] = {
      {7, {{1, 0}, {2, 3}}},
      {0, {{17, 0}, {18, 1}, {34, 1}, {35, 2}}},
  };
  for (const Case& c : cases) {
    WriteGame("速度" + std::to_string(c.speed), std::string(kShow) + "@text,0\n{\nあいう\n}\n",
              c.speed);
    std::vector<int> frames;
    for (const auto& fc : c.frameAndCount) frames.push_back(fc.first);
    const ProcessResult r = Run(40, frames);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& [frame, count] : c.frameAndCount) {
      const Picture p = Shot(frame);
      EXPECT_TRUE(WindowShown(p)) << frame;
      EXPECT_EQ(Printed(p), count) << "speed " << c.speed << " frame " << frame;
    }
  }
}

TEST_F(MessageTest, PlayerHidesTheWindowAndADecideShowsItAgain) {
  WriteGame("隠す", std::string(kShow) + "@text,0\n{\nあいう\n}\n", 7);
  // A right click at frame 10; 255 / 32 per frame: hidden 8 frames later.
  const ProcessResult r = Run(50, {9, 17, 18, 30, 45},
                              "10 button 1 down\n11 button 1 up\n30 button 0 down\n"
                              "31 button 0 up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(WindowShown(Shot(9)));
  EXPECT_TRUE(WindowShown(Shot(17)));
  EXPECT_FALSE(WindowShown(Shot(18)));
  EXPECT_FALSE(WindowShown(Shot(30)));
  const Picture back = Shot(45);
  EXPECT_TRUE(WindowShown(back));
  EXPECT_EQ(Printed(back), 3);  // the message is still there
}

TEST_F(MessageTest, WindowFadeTakes255MsAndClearsTheText) {
  WriteGame(
      "フェード",
      std::string(kShow) + "@text,0\n{\nあいう\n},nowait\n@textwindow hide\n@textwindow show\n", 7);
  // Printed in frame 2; the fade draws frames 3 to 18 at 255 - 16 per
  // frame and is gone in frame 19.
  const ProcessResult r = Run(50, {2, 18, 19, 45});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Printed(Shot(2)), 3);
  EXPECT_TRUE(WindowShown(Shot(18)));
  EXPECT_FALSE(WindowShown(Shot(19)));
  const Picture back = Shot(45);
  EXPECT_TRUE(WindowShown(back));
  EXPECT_EQ(Printed(back), 0);
}

TEST_F(MessageTest, WindowEffectsEndAndTheScriptGoesOn) {
  struct Case {
    const char* title;
    const char* script;
  };
  const Case cases[] = {
      {"効果1", "@textwindow_fx1 show\n@textwindow_fx1 hide\n"},
      {"効果2", "@textwindow_fx2 show\n@textwindow_fx2 hide\n"},
      // The story starts with the window hidden: hiding it again must end too.
      {"効果隠", "@textwindow_fx1 hide\n"},
  };
  for (const Case& c : cases) {
    WriteGame(c.title, std::string(c.script) + "$[9] = 5\n", 7);
    const ProcessResult r = Run(150, {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("$[9] (0) -> (5)"), std::string::npos) << c.title;
  }
}

TEST_F(MessageTest, EachPagePlaysTheNextVoice) {
  WriteGame("声",
            std::string(kShow) +
                "@def_text\n{\n3 ミナト 0FFF on\n}\n"
                "@text,3,minato_01,minato_02\n{\nあ▽い\n}\n"
                "@text,3,nosuch\n{\nう\n}\n",
            7);
  const ProcessResult r = Run(60, {5},
                              "20 button 0 down\n21 button 0 up\n40 button 0 down\n"
                              "41 button 0 up\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t first = r.err.find("voice play : ");
  const size_t second = r.err.find("voice play : ", first + 1);
  ASSERT_NE(second, std::string::npos) << r.err;
  EXPECT_NE(r.err.substr(first, 80).find("minato_01.ogg"), std::string::npos);
  EXPECT_NE(r.err.substr(second, 80).find("minato_02.ogg"), std::string::npos);
  const size_t failed = r.err.find("voice play failed. (HDD): ");
  ASSERT_NE(failed, std::string::npos) << r.err;
  EXPECT_GT(failed, second);
  EXPECT_NE(r.err.substr(failed, 80).find("nosuch"), std::string::npos);

  // At the page marker: one glyph, the marker after the blank that took the
  // marker's cell, and the speaker's name in its plate above the window.
  const Picture p = Shot(5);
  EXPECT_EQ(Printed(p), 1);
  EXPECT_TRUE(InkIn(p, 2 * 24 + 40 + 8, 454 + 4, 2 * 24 + 40 + 24, 454 + 28));
  EXPECT_FALSE(InkIn(p, 28 + 24 + 2, 456, 28 + 24 + 22, 488));  // the blank
  EXPECT_GT(p.At(200, 420) & 0xFF, 0x20u);                      // the plate
  EXPECT_TRUE(InkIn(p, (7 - 3) * 24 / 2 + 16, 407, (7 - 3) * 24 / 2 + 16 + 3 * 28, 439));
  EXPECT_FALSE(InkIn(p, 0, 300, 800, 390));
}

}  // namespace
