// The backlog through the real program, headless with 16 ms frames: paging
// with the wheel, the entry's yellow text and the over-length mark, the
// jump button only where "@rollback_on" was in force, the window put back
// on closing, and a jump that brings back an earlier message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/DemoGame.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Three messages: the first waits for a click, the second goes on by itself
// and has a line of 61 bytes (thirty kanji and a half-width kana, which the
// window shows but the backlog cannot keep), the third waits.
std::string Script() {
  std::string longLine;
  for (int i = 0; i < 30; ++i) longLine += "港";
  longLine += "ｱ";
  return "@def_text\n{\n1 ミナト FFF0 on\n}\n@textwindow_fast show\n"
         "@bg_load BG\\demo_harbour.png\n@bg_change 0\n$[1] = 1\n"
         "@text,1\n{\n一つ目。\n}\n"
         "@bg_load BG\\demo_sky.png\n@bg_change 0\n$[1] = 2\n@rollback_off\n"
         "@text,0\n{\n" +
         longLine +
         "\n},nowait\n"
         "@rollback_on\n$[1] = 3\n"
         "@text,0\n{\n三つ目。\n}\n@wait 100000\n";
}

std::string Event(int f, const std::string& what) { return std::to_string(f) + " " + what + "\n"; }

std::string Wheel(int f, int notches) {
  return Event(
      f, notches > 0 ? "wheel +" + std::to_string(notches) : "wheel " + std::to_string(notches));
}

std::string Click(int f, int x, int y) {
  return Event(f, "mouse " + std::to_string(x) + " " + std::to_string(y)) +
         Event(f, "button 0 down") + Event(f + 1, "button 0 up");
}

int DifferingPixels(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
  }
  return n;
}

// Pixels of the entry's 0xFFF0 text (yellow) in column `c` of line 0.
int YellowInk(const Picture& p, int c) {
  int n = 0;
  for (int y = 456; y < 488; ++y) {
    for (int x = 28 + 24 * c + 2; x < 28 + 24 * c + 22; ++x) {
      const uint32_t v = p.At(x, y);
      n += ((v >> 16) & 0xFF) > 200 && ((v >> 8) & 0xFF) > 200 && (v & 0xFF) < 120;
    }
  }
  return n;
}

// Ink of any bright colour in column `c` of line 0.
int Ink(const Picture& p, int c) {
  int n = 0;
  for (int y = 456; y < 488; ++y) {
    for (int x = 28 + 24 * c + 2; x < 28 + 24 * c + 22; ++x) {
      const uint32_t v = p.At(x, y);
      n += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) > 500;
    }
  }
  return n;
}

// The same, leaving out the click marker behind four characters of line 0,
// whose animation goes its own pace.
int DifferingBesideMarker(const Picture& a, const Picture& b, int top, int bottom) {
  return DifferingPixels(a, b, 0, top, 130, bottom) + DifferingPixels(a, b, 175, top, 800, bottom);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(BacklogRun, PagingClosingAndJumpingBack) {
  TempDir dir;
  const std::string game = dir / "game";
  ASSERT_TRUE(testsupport::CopyDemoGame(game, "バックログ",
                                        {{"SCP\\bl.scp", testsupport::GameText(Script())}}))
      << "the demo is not built";
  std::string record(16, '\0');
  record[0] = 1;  // windowed
  record[4] = 7;  // text speed: all at once
  dir.Write("game/system.dat", record);

  const std::string input = Event(0, "mouse 400 300") +
                            Click(30, 400, 300) +              // on to the third message
                            Wheel(50, 1) +                     // open: the second
                            Wheel(90, 1) +                     // the first
                            Wheel(110, -1) + Wheel(120, -1) +  // the second, then closed
                            Wheel(140, 1) + Wheel(150, 1) +    // open again, the first
                            Click(190, 640, 580) +             // jump
                            Wheel(215, 1) +                    // one message: nothing opens
                            Click(235, 400, 300);              // the story goes on
  dir.Write("input.txt", input);
  const std::vector<int> shots = {20, 45, 85, 100, 130, 205, 225};
  std::vector<std::string> args = {"--game-dir",       game,  "--headless",     "--log-stderr",
                                   "--fixed-frame-ms", "16",  "--start-script", "bl.scp",
                                   "--frames",         "250", "--input",        dir / "input.txt"};
  for (int f : shots) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(f) + ":" + dir / ("f" + std::to_string(f) + ".png"));
  }
  const ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto shot = [&](int f) {
    Picture p;
    EXPECT_TRUE(testsupport::ReadPng(dir / ("f" + std::to_string(f) + ".png"), &p)) << f;
    if (p.argb.empty()) p.argb.assign(800 * 600, 0), p.width = 800, p.height = 600;
    return p;
  };
  const Picture first = shot(20), third = shot(45), second = shot(85), firstAgain = shot(100),
                closed = shot(130), jumped = shot(205), afterJump = shot(225);

  // The jump button (576..704) and the return button (704..768) at y 572.
  const auto jumpShown = [&](const Picture& p) {
    return DifferingPixels(p, third, 580, 574, 700, 586) > 100;
  };
  const auto returnShown = [&](const Picture& p) {
    return DifferingPixels(p, third, 708, 574, 764, 586) > 50;
  };
  // The second entry: yellow, the over-length mark (ten characters) instead
  // of its thirty, and no jump.
  EXPECT_GT(YellowInk(second, 3), 10);
  EXPECT_EQ(Ink(second, 20), 0);
  EXPECT_FALSE(jumpShown(second));
  EXPECT_TRUE(returnShown(second));
  // The first entry offers the jump.
  EXPECT_GT(YellowInk(firstAgain, 0), 10);
  EXPECT_TRUE(jumpShown(firstAgain));
  // Closed past the newest: the window as it was, text and colour.
  EXPECT_FALSE(returnShown(closed));
  EXPECT_EQ(DifferingBesideMarker(closed, third, 444, 600), 0);
  // The jump: the first message's picture, plate and text again.
  EXPECT_EQ(DifferingBesideMarker(jumped, first, 0, 600), 0);
  // The backlog starts again from there: one message opens nothing.
  EXPECT_EQ(DifferingPixels(afterJump, jumped, 0, 560, 800, 600), 0);
  // $[1] back to 1: the script assigns 2 again after the jump.
  EXPECT_EQ(Count(r.err, "$[1] (1) -> (2)"), 2u) << r.err;
}

}  // namespace
