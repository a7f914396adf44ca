// A player's evening with the demo's special scenario, by mouse and keys
// only: the title's entry 1, a few pages, a save on page 2 of the slots
// through the in-game menu, the overwrite question when saving over it
// again, quitting; then a new run that loads the slot from the in-game menu
// and is back where it was, and the backlog paged with Page Up and the wheel
// and jumped back. Once headless, once in a real window on a virtual
// display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Encoding.h"
#include "resources/CSCRIPT.h"
#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::ReadWholeFile;
using testsupport::TempDir;

std::string Event(int f, const std::string& what) { return std::to_string(f) + " " + what + "\n"; }

std::string Mouse(int f, int x, int y) {
  return Event(f, "mouse " + std::to_string(x) + " " + std::to_string(y));
}

// The cursor moved to (x, y) a few frames before the left click, as a hand
// would, so that the screen has seen it hover.
std::string Click(int f, int x, int y) {
  return Mouse(f - 3, x, y) + Event(f, "button 0 down") + Event(f + 1, "button 0 up");
}

std::string Key(int f, const char* code) {
  return Event(f, std::string("key ") + code + " down") +
         Event(f + 1, std::string("key ") + code + " up");
}

// Where the player's hand goes.
constexpr int kEntry1Y = 224 + 36 + 12;
constexpr int kEntry6Y = 224 + 36 * 6 + 12;
constexpr int kStoryX = 400, kStoryY = 300;  // nothing there but the story
constexpr int kIconX = 768, kIconY = 428;    // the menu icon
constexpr int kMenuY = 428;                  // the in-game menu's buttons
constexpr int kSaveX = 300, kLoadX = 430, kTitleX = 690;
constexpr int kPage2X = 624, kPageY = 528;
constexpr int kCell0X = 230, kCell0Y = 204;  // cell 0 of a page: slot 5 on page 2
constexpr int kCloseX = 760, kCloseY = 560;
constexpr int kYesX = 320, kNoX = 480, kAnswerY = 348;
constexpr int kJumpX = 640, kJumpY = 580;
constexpr int kCheckX = 69, kCheckY = 576;
constexpr int kHeadingX = 560, kHeadingY = 80;  // the save screen's heading: nothing to hover

// The first evening, frame by frame (16 ms each). The scenario's first
// message is complete by frame 280; the second ("できた！") by 340; the
// third (Kai fades in; its page marker wants a click) by 610.
namespace first {
constexpr int kTitleShot = 15;
constexpr int kSecondMessageShot = 370;  // right before the first save
constexpr int kFirstSaveShot = 440;      // the save screen with slot 5 just saved
constexpr int kThirdMessageShot = 620;   // right before saving over it
constexpr int kPageKeptShot = 672;       // the save screen again, still on page 2
constexpr int kQuestionShot = 690;
constexpr int kAnsweredNoShot = 712;
constexpr int kSecondSaveShot = 745;
constexpr int kTooltipShot = 790;   // the overwrite check hovered
constexpr int kNeverReached = 950;  // the program has quit before
constexpr int kFrameCap = 1000;

std::string Input() {
  return Mouse(0, 100, kEntry1Y) + Click(20, 100, kEntry1Y) + Mouse(40, kStoryX, kStoryY) +
         Click(300, kStoryX, kStoryY) +  // on to the second message
         // The in-game menu's Save, page 2, slot 5.
         Click(380, kIconX, kIconY) + Click(410, kSaveX, kMenuY) + Click(420, kPage2X, kPageY) +
         Click(430, kCell0X, kCell0Y) +
         // Back to the story: the close button, then the icon closes the menu.
         Click(450, kCloseX, kCloseY) + Click(460, kIconX, kIconY) +
         // The third message and its second page.
         Click(490, kStoryX, kStoryY) + Click(560, kStoryX, kStoryY) +
         // Save again over slot 5: No first, then Yes.
         Click(630, kIconX, kIconY) + Click(660, kSaveX, kMenuY) + Click(680, kCell0X, kCell0Y) +
         Click(700, kNoX, kAnswerY) + Mouse(705, kHeadingX, kHeadingY) +
         Click(720, kCell0X, kCell0Y) + Click(735, kYesX, kAnswerY) +
         // The overwrite check's tooltip.
         Mouse(750, kCheckX, kCheckY) +
         // Quit: the close button, the menu's Title and Yes, the title's
         // last entry and Yes.
         Click(800, kCloseX, kCloseY) + Click(815, kTitleX, kMenuY) + Click(830, kYesX, kAnswerY) +
         Click(872, 100, kEntry6Y) + Click(890, kYesX, kAnswerY);
}
}  // namespace first

// The second evening. After the load the third message is printed again up
// to its page marker; a click shows the rest.
namespace second {
constexpr int kFirstMessageShot = 290;
constexpr int kLoadListShot = 340;
constexpr int kPageTwoShot = 362;
constexpr int kLoadedFirstPageShot = 410;
constexpr int kLoadedShot = 470;
constexpr int kEmptyBacklogShot = 490;
constexpr int kFifthMessageShot = 650;
constexpr int kBacklogShot = 690;  // the fourth message, the buttons at rest
constexpr int kWheelShot = 712;    // the third message
constexpr int kJumpedShot = 760;
constexpr int kAfterJumpKeyShot = 782;
constexpr int kSecondPageKeyShot = 822;
constexpr int kTwoMessagesShot = 930;
constexpr int kFrameCap = 940;

std::string Input() {
  return Mouse(0, 100, kEntry1Y) + Click(20, 100, kEntry1Y) + Mouse(40, kStoryX, kStoryY) +
         // The in-game menu's Load, page 2, slot 5.
         Click(300, kIconX, kIconY) + Click(330, kLoadX, kMenuY) + Click(350, kPage2X, kPageY) +
         Click(370, kCell0X, kCell0Y) + Mouse(380, kStoryX, kStoryY) +
         Click(420, kStoryX, kStoryY) +  // the rest of the third message
         Key(480, "0xC9") +              // one message since the load: nothing opens
         // The fourth message (a click while it prints shows it whole), the fifth.
         Click(500, kStoryX, kStoryY) + Click(560, kStoryX, kStoryY) +
         Click(590, kStoryX, kStoryY) + Key(660, "0xC9") +            // the backlog: the fourth
         Event(700, "wheel +1") +                                     // the third
         Click(720, kJumpX, kJumpY) + Mouse(730, kStoryX, kStoryY) +  // jump back to it
         Key(770, "0xC9") +  // nothing opens: the backlog was emptied
         Click(790, kStoryX, kStoryY) + Key(810, "0xC9") +  // its second page is no new message
         Click(830, kStoryX, kStoryY) + Key(900, "0xC9");   // the fourth: now it opens
}
}  // namespace second

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return d;
}

// Pixels of the rectangle that differ by more than `tolerance`.
int Differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom,
              int tolerance = 0) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += Distance(a.At(x, y), b.At(x, y)) > tolerance;
  }
  return n;
}

// The game above the message window, where the in-game menu lies when open.
int GameAreaDiffering(const Picture& a, const Picture& b, int tolerance = 0) {
  return Differing(a, b, 0, 0, 800, 410, tolerance);
}

// Differing points, collected by where they lie: the click marker bobs in
// its own time in the character cell (24 x 32) behind the last character,
// so differences that all fit in one such cell count for nothing.
class Differences {
 public:
  void Add(int x, int y) {
    ++count_;
    left_ = std::min(left_, x), right_ = std::max(right_, x);
    top_ = std::min(top_, y), bottom_ = std::max(bottom_, y);
  }
  int BesideMarker() const { return right_ - left_ < 24 && bottom_ - top_ < 32 ? 0 : count_; }

 private:
  int count_ = 0, left_ = 800, top_ = 600, right_ = -1, bottom_ = -1;
};

// The message window's text and name plate, beside the click marker.
int TextDiffering(const Picture& a, const Picture& b) {
  Differences d;
  for (int y = 400; y < 560; ++y) {
    for (int x = 0; x < 740; ++x) {
      if (Distance(a.At(x, y), b.At(x, y)) != 0) d.Add(x, y);
    }
  }
  return d.BesideMarker();
}

// Ink of the backlog's 0xFFF0 text (yellow) on the three lines.
int YellowInk(const Picture& p) {
  int n = 0;
  for (int y = 452; y < 552; ++y) {
    for (int x = 24; x < 740; ++x) {
      const uint32_t v = p.At(x, y);
      n += ((v >> 16) & 0xFF) > 200 && ((v >> 8) & 0xFF) > 200 && (v & 0xFF) < 120;
    }
  }
  return n;
}

// Dark ink in the rectangle: the slot list's black text.
int DarkPixels(const Picture& p, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const uint32_t c = p.At(x, y);
      n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 150;
    }
  }
  return n;
}

int32_t Le32(const std::string& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class SpecialJourney : public ::testing::Test {
 protected:
  ProcessResult Run(bool window, const std::string& name, const std::string& input, int frames,
                    const std::vector<int>& shots) {
    dir.Write(name + ".txt", input);
    std::vector<std::string> args = {
        "--game-dir",           game,      "--fixed-frame-ms",    "16",          "--frames",
        std::to_string(frames), "--input", dir / (name + ".txt"), "--log-stderr"};
    if (!window) args.push_back("--headless");
    for (int f : shots)
      args.insert(args.end(), {"--screenshot", std::to_string(f) + ":" + Shot(name, f)});
    if (!window) return testsupport::RunProcess(ZONAR_BIN, args, {}, 120000);
    return testsupport::RunInVirtualDisplay(ZONAR_BIN, args, {}, 120000);
  }

  std::string Shot(const std::string& run, int frame) const {
    return dir / (run + std::to_string(frame) + ".png");
  }

  Picture Load(const std::string& run, int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(run, frame), &pic))
        << "no screenshot of frame " << frame << " of " << run;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  // The token where the scenario's script goes on from a resume position.
  std::string ScriptToken(int position) {
    PackArchive system;
    CSCRIPT script;
    if (!system.Open(game + "/system.pkd") || !script.Load("SCP\\special01.scp", system)) return "";
    return script.TokenAt(position);
  }

  void Play(bool window) {
    FirstEvening(window);
    if (HasFatalFailure()) return;
    SecondEvening(window);
  }

  void FirstEvening(bool window) {
    using namespace first;
    const ProcessResult r =
        Run(window, "a", Input(), kFrameCap,
            {kTitleShot, kSecondMessageShot, kFirstSaveShot, kThirdMessageShot, kPageKeptShot,
             kQuestionShot, kAnsweredNoShot, kSecondSaveShot, kTooltipShot, kNeverReached});
    // The quit came before the last screenshot's frame, which the run
    // reports as a failure.
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("frame " + std::to_string(kNeverReached) + " was never reached"),
              std::string::npos)
        << "the quit question did not end it";
    EXPECT_NE(r.err.find("special scenario 1: SCP\\special01.scp"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Shot("a", kNeverReached)));
    for (const char* bad : {"ERROR", "failed", "could not"}) {
      EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
    }
    // The title with entry 1, under the cursor, lit as the selection.
    const Picture title = Load("a", kTitleShot);
    EXPECT_LT(Distance(title.At(48, 240 + 36), 0xFFFFFF), 7) << std::hex << title.At(48, 276);
    EXPECT_LT(Distance(title.At(48, 240), 0xCCCC55), 7) << std::hex << title.At(48, 240);
    const Picture second = Load("a", kSecondMessageShot), third = Load("a", kThirdMessageShot);
    // Kai came in between: the two saves hold different scenes.
    ASSERT_GT(GameAreaDiffering(second, third, 8), 20000);

    // The slot: only slot 5 was written, and it holds the third message.
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(game + "/SAVE")) {
      files.push_back(f.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"5.bmp", "5.dat"}));
    const std::string slot = ReadWholeFile(game + "/SAVE/5.dat");
    ASSERT_EQ(slot.size(), 6656u);
    EXPECT_EQ(Le32(slot, 0), 1000);
    EXPECT_STREQ(slot.c_str() + 4, "SCP\\special01.scp");
    EXPECT_EQ(ScriptToken(Le32(slot, 68)), "@text,2,kai_04");
    EXPECT_EQ(std::string(slot.c_str() + 6137), text::Utf8ToSjis("番外編\n放課後の教室"));
    // Its thumbnail: the picture right before the save, top row first,
    // every fifth pixel.
    const std::string bmp = ReadWholeFile(game + "/SAVE/5.bmp");
    ASSERT_EQ(bmp.size(), 57u + 160 * 120 * 4);
    for (int j : {4, 30, 60, 100}) {
      for (int i : {10, 60, 110, 150}) {
        const size_t at = 57 + (static_cast<size_t>(j) * 160 + i) * 4;
        const uint32_t rgb = static_cast<uint8_t>(bmp[at]) |
                             static_cast<uint8_t>(bmp[at + 1]) << 8 |
                             static_cast<uint8_t>(bmp[at + 2]) << 16;
        EXPECT_EQ(rgb, third.At(5 * i, 5 * j) & 0xFFFFFF) << i << "," << j;
      }
    }

    // The save screen shows each save's picture upright in slot 5, cell 0
    // of page 2: the first save's, still after No, the second's after Yes.
    const auto shownThumbnail = [&](const Picture& list, const Picture& game) {
      Differences d;
      for (int j = 2; j < 120; j += 6) {
        for (int i = 2; i < 160; i += 6) {
          // The auto and skip buttons and the menu icon are not the game's.
          if (5 * j >= 410 && 5 * j < 446 && 5 * i >= 620) continue;
          if (Distance(list.At(53 + i, 144 + j), game.At(5 * i, 5 * j)) > 2) d.Add(5 * i, 5 * j);
        }
      }
      return d.BesideMarker();
    };
    EXPECT_EQ(shownThumbnail(Load("a", kFirstSaveShot), second), 0);
    EXPECT_EQ(shownThumbnail(Load("a", kPageKeptShot), second), 0) << "not page 2 any more";
    EXPECT_EQ(shownThumbnail(Load("a", kAnsweredNoShot), second), 0) << "No saved";
    EXPECT_EQ(shownThumbnail(Load("a", kSecondSaveShot), third), 0) << "Yes did not save";
    // The question lies over the screen and is gone after the answer.
    const Picture question = Load("a", kQuestionShot), answered = Load("a", kAnsweredNoShot);
    EXPECT_GT(Differing(question, answered, 240, 236, 560, 364, 8), 20000);
    EXPECT_EQ(Differing(answered, Load("a", kPageKeptShot), 240, 236, 560, 364), 0);
    // Hovering the overwrite check fades in its tooltip on a light panel.
    const Picture tooltip = Load("a", kTooltipShot);
    EXPECT_LT(Distance(tooltip.At(340, 576), 0xFFCC99), 40) << std::hex << tooltip.At(340, 576);
    EXPECT_GT(Distance(Load("a", kSecondSaveShot).At(340, 576), 0xFFCC99), 100);
  }

  void SecondEvening(bool window) {
    using namespace second;
    const ProcessResult r =
        Run(window, "b", Input(), kFrameCap,
            {kFirstMessageShot, kLoadListShot, kPageTwoShot, kLoadedFirstPageShot, kLoadedShot,
             kEmptyBacklogShot, kFifthMessageShot, kBacklogShot, kWheelShot, kJumpedShot,
             kAfterJumpKeyShot, kSecondPageKeyShot, kTwoMessagesShot});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* bad : {"ERROR", "failed", "could not", "Different"}) {
      EXPECT_EQ(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
    }
    const Picture saved = Load("a", first::kThirdMessageShot);
    const Picture opening = Load("b", kFirstMessageShot);
    ASSERT_GT(GameAreaDiffering(opening, saved, 8), 20000) << "the new run began elsewhere";

    // The slot list: slot 5 with the saved picture upright beside its date,
    // time, an empty line and the comment.
    const Picture list = Load("b", kPageTwoShot);
    for (int j : {4, 30, 60, 100}) {
      for (int i : {10, 60, 110, 150}) {
        EXPECT_LE(Distance(list.At(53 + i, 144 + j), saved.At(5 * i, 5 * j)), 2) << i << "," << j;
      }
    }
    const int textLeft = 53 + 169, textTop = 144 + 9;
    EXPECT_GT(DarkPixels(list, textLeft, textTop, textLeft + 150, textTop + 16), 20);
    EXPECT_GT(DarkPixels(list, textLeft, textTop + 16, textLeft + 150, textTop + 32), 20);
    EXPECT_EQ(DarkPixels(list, textLeft, textTop + 32, textLeft + 150, textTop + 48), 0);
    EXPECT_GT(DarkPixels(list, textLeft, textTop + 48, textLeft + 150, textTop + 64), 20);
    // Page 1 had nothing saved: its cell 0 shows no picture.
    EXPECT_GT(Differing(Load("b", kLoadListShot), list, 53, 144, 213, 264, 8), 10000);

    // Back where the save was: the pictures, the plate and the text.
    const Picture loaded = Load("b", kLoadedShot);
    EXPECT_EQ(GameAreaDiffering(loaded, saved), 0);
    EXPECT_EQ(TextDiffering(loaded, saved), 0);
    EXPECT_NE(r.err.find("restored music: daily.ogg"), std::string::npos) << r.err;

    // Loading emptied the backlog: Page Up opened nothing.
    EXPECT_EQ(TextDiffering(Load("b", kEmptyBacklogShot), loaded), 0);
    EXPECT_EQ(Differing(Load("b", kEmptyBacklogShot), loaded, 560, 560, 800, 600), 0);

    // Page Up opens the backlog on the fourth message, in yellow, over the
    // pictures of now; the wheel pages back to the third.
    const Picture fifth = Load("b", kFifthMessageShot), fourth = Load("b", kBacklogShot);
    const Picture third = Load("b", kWheelShot);
    EXPECT_GT(GameAreaDiffering(fifth, saved, 8), 1000) << "Minato's picture did not change";
    EXPECT_EQ(GameAreaDiffering(fourth, fifth), 0);
    EXPECT_EQ(GameAreaDiffering(third, fifth), 0);
    EXPECT_EQ(YellowInk(fifth), 0);
    EXPECT_GT(YellowInk(fourth), 500);
    EXPECT_GT(YellowInk(third), 500);
    EXPECT_GT(TextDiffering(fourth, fifth), 1000);
    EXPECT_GT(TextDiffering(third, fourth), 1000);
    // The scroll bar's thumb goes from the bottom (the newer of the two
    // earlier messages) to the top.
    EXPECT_GT(Differing(fourth, third, 760, 462, 776, 478, 8), 40);
    EXPECT_GT(Differing(fourth, third, 760, 517, 776, 533, 8), 40);
    // The jump and return buttons rest at the bottom right.
    EXPECT_GT(Differing(fourth, fifth, 580, 574, 700, 586), 100);
    EXPECT_GT(Differing(fourth, fifth, 708, 574, 764, 586), 50);

    // The jump: the third message's picture and its text, printed again to
    // its page marker as after the load.
    const Picture jumped = Load("b", kJumpedShot);
    EXPECT_EQ(GameAreaDiffering(jumped, saved), 0);
    EXPECT_EQ(TextDiffering(jumped, Load("b", kLoadedFirstPageShot)), 0);
    EXPECT_EQ(Count(r.err, "restored music: daily.ogg"), 2u) << r.err;

    // Emptied again: Page Up opens nothing on the third message, nor on its
    // second page, and opens it once the fourth is shown.
    EXPECT_EQ(Differing(Load("b", kAfterJumpKeyShot), jumped, 560, 560, 800, 600), 0);
    EXPECT_EQ(YellowInk(Load("b", kAfterJumpKeyShot)), 0);
    EXPECT_EQ(YellowInk(Load("b", kSecondPageKeyShot)), 0);
    const Picture reopened = Load("b", kTwoMessagesShot);
    EXPECT_GT(YellowInk(reopened), 500);
    EXPECT_EQ(Differing(reopened, third, 0, 450, 740, 552), 0) << "not the third message";
  }

  TempDir dir;
  const std::string game = dir / "game";
};

TEST_F(SpecialJourney, SaveQuitLoadAndTheBacklogHeadless) {
  if (!testsupport::CopyDemoGame(game, "番外編の旅")) GTEST_SKIP() << "the demo is not built";
  Play(false);
}

TEST_F(SpecialJourney, TheSameInARealWindowUnderXvfb) {
  if (!testsupport::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  if (!testsupport::CopyDemoGame(game, "窓の番外編")) GTEST_SKIP() << "the demo is not built";
  Play(true);
}

}  // namespace
