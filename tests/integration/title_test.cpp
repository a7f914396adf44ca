// The title screen through the real program, headless with 16 ms frames, in
// a tiny game whose entries are plain white so that their tint shows as is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Plays the title screen with scripted mouse and keys and reads the state of its seven entries
// from single pixels. With white entry pictures the pixel on the screen is the tint itself: white
// for the selection, gold for another entry that can be chosen, dark grey for a dimmed one. The
// title's background is grey and the story's is black, so a picture also tells which screen is up.
// A test calls WriteGame, then Run, then loads the screenshots; whether the story began is read
// from the log, where the start script's one assignment leaves a line.
constexpr uint32_t kWhite = 0xFFFFFF, kGold = 0xCCCC55, kDimmed = 0x333333, kBlack = 0x000000;
constexpr uint32_t kTitleGrey = 0x404040;

// The colour constants carry no alpha, so full opacity is added here. The qualified name calls the
// support function rather than this one again.
std::string SolidPng(int w, int h, uint32_t rgb) {
  return testsupport::SolidPng(w, h, 0xFF000000u | rgb);
}

// A point in entry i, drawn at (32, 224 + 36i) and clickable in its top 32 rows.
int EntryY(int entry) { return 224 + 36 * entry + 12; }

bool Near(uint32_t pixel, uint32_t rgb) {
  for (int shift : {16, 8, 0}) {
    // The casts to int come before the subtraction, which would wrap around in unsigned
    // arithmetic. A tolerance of 2 still separates the closest pair of colours, 0x333333 and
    // 0x404040, which are 13 apart.
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                 static_cast<int>((rgb >> shift) & 0xFF)) > 2) {
      return false;
    }
  }
  return true;
}

class TitleRun : public ::testing::Test {
 protected:
  void WriteGame(const std::string& title) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 7; ++i) {
      // The pictures are 48 rows high but stand 36 apart, so neighbours overlap by 12 rows. Entry
      // 1 starts at y 260 while entry 0 reaches down to 271; EntryY(1) is 272, the first row that
      // belongs to entry 1 alone.
      entries.emplace_back("SYSTEM\\TITLE\\" + std::to_string(i) + ".png",
                           SolidPng(256, 48, kWhite));
    }
    entries.emplace_back("SYSTEM\\TITLE\\title.png", SolidPng(800, 600, kTitleGrey));
    entries.emplace_back("SYSTEM\\blank.png", SolidPng(800, 600, kBlack));
    // The assignment changes the variable from 0 to 7, and the log line of that change is what
    // kStoryStarted looks for.
    entries.emplace_back("SCP\\startup.scp", testsupport::GameText("$[1] = 7\n"));
    testsupport::WriteMinimalGame(dir, title, entries);
  }

  ProcessResult Run(int frames, const std::string& input, const std::vector<int>& shots) {
    dir.Write("input.txt", input);
    std::vector<std::string> args = {
        "--game-dir", dir.path(), "--headless",           "--log-stderr", "--fixed-frame-ms",
        "16",         "--frames", std::to_string(frames), "--input",      dir / "input.txt"};
    // Shot names the file both for the program that writes it and for the test that reads it back.
    for (int shot : shots) {
      args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
    }
    return testsupport::RunProcess(ZONAR_BIN, args);
  }

  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }

  TempDir dir;
};

// The story's only line, as the log shows it.
const char* const kStoryStarted = "$[1] (0) -> (7)";

TEST_F(TitleRun, EntriesAreTintedBySelectionAndDimmedOnesIgnoreClicks) {
  WriteGame("タイトル色");
  // Each picture follows one step: frame 15 with the pointer in the corner, 25 with it on entry 5
  // (y 416), and 85 well after the click on entry 2 (y 308).
  const ProcessResult r = Run(90,
                              "0 mouse 0 0\n"
                              "20 mouse 100 " +
                                  std::to_string(EntryY(5)) +
                                  "\n"
                                  "30 mouse 100 " +
                                  std::to_string(EntryY(2)) +
                                  "\n"
                                  "31 button 0 down\n32 button 0 up\n",
                              {15, 25, 85});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // In the last row entry 5 stays white although the pointer has moved to entry 2: a dimmed entry
  // does not take the selection over.
  const struct {
    int frame;
    const char* what;
    uint32_t entries[7];
  } cases[] = {
      {15,
       "nothing hovered: entry 0 is the selection",
       {kWhite, kDimmed, kDimmed, kDimmed, kDimmed, kGold, kGold}},
      {25, "entry 5 hovered", {kGold, kDimmed, kDimmed, kDimmed, kDimmed, kWhite, kGold}},
      {85,
       "a dimmed entry clicked: nothing changed",
       {kGold, kDimmed, kDimmed, kDimmed, kDimmed, kWhite, kGold}},
  };
  for (const auto& c : cases) {
    Picture pic;
    ASSERT_TRUE(testsupport::ReadPng(Shot(c.frame), &pic)) << c.what;
    // A point to the right of the entries, whose pictures end at x 287.
    EXPECT_TRUE(Near(pic.At(600, 100), kTitleGrey)) << c.what << ": the title picture";
    for (int i = 0; i < 7; ++i) {
      EXPECT_TRUE(Near(pic.At(100, EntryY(i)), c.entries[i]))
          << c.what << ", entry " << i << ": " << std::hex << pic.At(100, EntryY(i));
    }
  }
  // The colours alone could miss a story that started behind the title, so the log is searched
  // too.
  EXPECT_EQ(r.err.find(kStoryStarted), std::string::npos) << "a dimmed entry started the story";
}

TEST_F(TitleRun, DecideWithNothingHoveredStartsTheStoryAfterTheFade) {
  WriteGame("タイトル開始");
  // From the key at frame 10 to the picture at 79 there are 69 frames, about 1.1 seconds, for the
  // fade to finish and the story to begin.
  const ProcessResult r = Run(80, "0 mouse 0 0\n10 key SPACE down\n11 key SPACE up\n", {79});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(kStoryStarted), std::string::npos) << r.err;
  Picture pic;
  ASSERT_TRUE(testsupport::ReadPng(Shot(79), &pic));
  // This point was white or gold on the title and the next one grey, so black at both means that
  // entries and background are gone.
  EXPECT_TRUE(Near(pic.At(100, EntryY(0)), kBlack)) << "the title is still shown";
  EXPECT_TRUE(Near(pic.At(600, 100), kBlack)) << "the story starts on blank layers";
}

TEST_F(TitleRun, QuitEntryAsksAndYesEndsWithReadTextWritten) {
  WriteGame("タイトル終了");
  // The first click opens the question, and the second, eight frames later, lands on its Yes.
  const ProcessResult r = Run(100,
                              "10 mouse 100 " + std::to_string(EntryY(6)) +
                                  "\n"
                                  "11 button 0 down\n12 button 0 up\n"
                                  "20 mouse 300 340\n21 button 0 down\n22 button 0 up\n",
                              {90});
  // Frame 90's screenshot is never taken: the run says so and fails.
  ASSERT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("frame 90 was never reached"), std::string::npos)
      << "the program ran on after Yes";
  EXPECT_FALSE(std::filesystem::exists(Shot(90)));
  // Leaving through the question still writes the file, although the run's exit code is 1 because
  // of the missed screenshot.
  EXPECT_TRUE(std::filesystem::exists(dir / "text.dat"));
  EXPECT_EQ(r.err.find(kStoryStarted), std::string::npos);
}

}  // namespace
