// The demo's first stage as a player plays it, through the real program:
// from the harbour's story into the sea wall's three rounds, each cleared,
// the story going on after each, and on to the lighthouse; and a round lost
// with a pad, the story's game-over scene, and the round begun again from
// there. A bot plays inside the program (support/PlayRecorder.h) and what
// it pressed, written as an input script, is played again by zonar itself,
// headless and in a real window on a virtual display, at the same time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/GamePictures.h"
#include "support/PlayRecorder.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::RoundSeen;
using testsupport::TempDir;

// Frames the bot may take; the stage takes about 6200.
constexpr int kFrameCap = 16000;
// After a round the story's scene, with the head-up display over it.
constexpr int kStoryShotDelay = 100;
// After the first claim, once the cover's pieces have fallen off it and the
// item's sparkles have gone.
constexpr int kClaimShotDelay = 100;

bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// Pixels of the colour in the band of the big letters (rows top..top+80).
int LetterInk(const Picture& pic, uint32_t rgb, int top = 260) {
  int n = 0;
  for (int y = top; y < top + 80; y += 2) {
    for (int x = 100; x < 700; x += 2) n += Near(pic.At(x, y), rgb, 24);
  }
  return n;
}

// Samples of the field below the head-up display that show `revealed`.
int RevealedSamples(const Picture& pic, const Picture& revealed) {
  int n = 0;
  for (int y = 80; y < 590; y += 8) {
    for (int x = 40; x < 760; x += 8) n += Near(pic.At(x, y), revealed.At(x, y), 4);
  }
  return n;
}
constexpr int kFieldSamples = 64 * 90;

// The share (in hundredths) of the pixels inside the cells (left, top) to
// (right, bottom) that show `revealed`.
int RevealedShare(const Picture& pic, const Picture& revealed, const RoundSeen& r) {
  int n = 0, all = 0;
  for (int y = 2 * r.claimTop + 1; y < 2 * r.claimBottom; ++y) {
    for (int x = 2 * r.claimLeft + 1; x < 2 * r.claimRight; ++x) {
      n += Near(pic.At(x, y), revealed.At(x, y), 4);
      ++all;
    }
  }
  return all == 0 ? 0 : 100 * n / all;
}

// Samples of the head-up display that are alike in two pictures: a row
// through the score, the stage and round, the lives and the time, and the
// time and lives beside the HP bar (whose lost part shrinks as it likes).
int HudAlike(const Picture& a, const Picture& b) {
  int n = 0;
  for (int x = 0; x < 800; x += 8) {
    n += a.At(x, 44) == b.At(x, 44);
    if (x < 128 || x >= 664) n += a.At(x, 16) == b.At(x, 16);
  }
  return n;
}
constexpr int kHudSamples = 100 + 16 + 17;

using testsupport::ExpectInOrder;

class StagePlaythrough : public ::testing::Test {
 protected:
  struct Run {
    bool window = false;
    std::string shots;  // folder
    ProcessResult result;
  };

  // Records the bot's play in a copy of the demo of its own; false when the
  // demo is not built.
  bool Record(testsupport::PlayGoal goal, testsupport::Controller controller) {
    if (!testsupport::CopyDemoGame(dir / "record", "石壁の記録")) return false;
    recording = testsupport::RecordPlay(dir / "record", "harbour.scp", goal, controller, kFrameCap,
                                        dir.path());
    std::printf("recorded %d frames\n", recording.frames);
    for (const RoundSeen& r : recording.rounds) {
      std::printf("  %s from frame %d: play %d, %s at %d with %d lives and %d ms left\n",
                  r.stage.c_str(), r.startFrame, r.playFrame,
                  r.cleared ? "cleared" : (r.lost ? "lost" : "left"), r.endFrame, r.livesLeft,
                  r.timeLeftMs);
    }
    dir.Write("input.txt", recording.script);
    return true;
  }

  // Replays the recording with zonar, headless and (when Xvfb is there)
  // in a window, both at once, each in a copy of the demo of its own, with
  // screenshots after the frames given.
  void Replay(const std::vector<int>& shots) {
    window = testsupport::HasVirtualDisplay();
    // Lives until both runs have ended.
    std::optional<testsupport::VirtualDisplay> display;
    if (window) display.emplace();
    std::vector<testsupport::RunningProcess> running;
    for (Run* run : {&headless, &windowed}) {
      if (run == &windowed && !window) break;
      run->window = run == &windowed;
      const std::string name = run->window ? "window" : "headless";
      ASSERT_TRUE(testsupport::CopyDemoGame(dir / name, "石壁の" + name));
      run->shots = dir / (name + "-shots");
      std::vector<std::string> args = {
          "--game-dir",  dir / name,        "--fixed-frame-ms",
          "16",          "--frames",        std::to_string(recording.frames),
          "--input",     dir / "input.txt", "--start-script",
          "harbour.scp", "--log-stderr"};
      for (int shot : shots) {
        args.insert(args.end(),
                    {"--screenshot", std::to_string(shot) + ":" + ShotPath(*run, shot)});
      }
      dir.Write(name + "-shots/.keep", "");
      if (!run->window) {
        args.push_back("--headless");
        running.push_back(testsupport::StartProcess(ZONAR_BIN, args));
        continue;
      }
      ASSERT_TRUE(display->ok()) << "the virtual display (Xvfb) did not start";
      running.push_back(testsupport::StartProcess(
          ZONAR_BIN, args,
          // A virtual display has no refresh to wait for, and no graphics
          // card: SDL's own software renderer into the window's surface
          // spares a software OpenGL half the frame's time.
          display->Env({"SDL_RENDER_VSYNC=0", "SDL_RENDER_DRIVER=software",
                        "SDL_FRAMEBUFFER_ACCELERATION=0"})));
    }
    headless.result = testsupport::WaitProcess(running[0], 240000);
    if (window) windowed.result = testsupport::WaitProcess(running[1], 240000);
  }

  static std::string ShotPath(const Run& run, int frame) {
    return run.shots + "/shot" + std::to_string(frame) + ".png";
  }

  static Picture Load(const Run& run, int frame) {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(ShotPath(run, frame), &pic))
        << (run.window ? "window" : "headless") << ": no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  // A picture of the demo's background archive.
  Picture Background(const std::string& name) const {
    PackArchive bg;
    std::vector<uint8_t> bytes;
    Picture pic{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    if (!bg.Open(std::string(ZONAR_DEMO_DIR) + "/bg.pkd") ||
        !bg.ReadAll(PackArchive::FoldName("STAGEDATA\\BG\\" + name + ".png"), &bytes)) {
      ADD_FAILURE() << name << " is not in bg.pkd";
      return pic;
    }
    dir.Write(name + ".png", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(testsupport::ReadPng(dir / (name + ".png"), &pic));
    return pic;
  }

  // The window shows what the headless run drew, frame for frame: the
  // same game was played.
  void ExpectTheWindowShowedTheSame(const std::vector<int>& shots) const {
    if (!window || headless.result.exitCode != 0 || windowed.result.exitCode != 0) return;
    for (int frame : shots) {
      const Picture a = Load(headless, frame), b = Load(windowed, frame);
      EXPECT_TRUE(a.argb == b.argb) << "frame " << frame << " differs in the window";
    }
  }

  // For each run that was made.
  template <typename Check>
  void EachRun(Check check) {
    for (Run* run : {&headless, &windowed}) {
      if (run == &windowed && !window) {
        std::printf("Xvfb is not installed: the replay in a window is left out\n");
        break;
      }
      SCOPED_TRACE(run->window ? "in a window" : "headless");
      ASSERT_EQ(run->result.exitCode, 0) << run->result.err;
      check(*run);
    }
  }

  TempDir dir;
  testsupport::Recording recording;
  bool window = false;
  Run headless, windowed;
};

TEST_F(StagePlaythrough, ThreeRoundsClearedFromTheHarbourToTheLighthouse) {
  if (!Record(testsupport::PlayGoal::ClearStage, testsupport::Controller::Keyboard)) {
    GTEST_SKIP() << "the demo is not built";
  }
  ASSERT_TRUE(recording.ran) << "the recording run did not report";
  ASSERT_EQ(recording.rounds.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const RoundSeen& r = recording.rounds[i];
    EXPECT_EQ(r.stage, "stage1_" + std::to_string(i + 1));
    ASSERT_TRUE(r.cleared) << r.stage << " was not cleared by the bot: " << r.livesLeft
                           << " lives, " << r.timeLeftMs << " ms left";
    ASSERT_GT(r.captureFrame, r.playFrame);
    ASSERT_LT(r.claimLeft, r.claimRight) << "the first claim took no cells";
    ASSERT_GT(r.clearFrame, r.captureFrame);
  }
  ASSERT_TRUE(recording.done) << "the story did not reach the lighthouse";

  const RoundSeen& r1 = recording.rounds[0];
  const RoundSeen& r2 = recording.rounds[1];
  const RoundSeen& r3 = recording.rounds[2];
  std::vector<int> shots;
  for (const RoundSeen& r : recording.rounds) {
    shots.insert(shots.end(), {r.playFrame + 2, r.captureFrame + kClaimShotDelay, r.clearFrame,
                               r.endFrame + kStoryShotDelay});
  }
  Replay(shots);

  const Picture revealed[3] = {Background("harbour_dusk"), Background("harbour_evening"),
                               Background("harbour_night")};
  EachRun([&](const Run& run) {
    const std::string& log = run.result.err;
    // The story hands over to each round and each clear hands back to the
    // next scene; then on to the lighthouse.
    ExpectInOrder(log, {"$[10] (0) -> (1)", "Start Capture Game [stage1_1]",
                        "Load Script [SCP\\stage1_clear1.scp]", "$[10] (1) -> (2)",
                        "Start Capture Game [stage1_2]", "Load Script [SCP\\stage1_clear2.scp]",
                        "$[10] (2) -> (3)", "Start Capture Game [stage1_3]",
                        "Load Script [SCP\\stage1_clear3.scp]", "Load Script [lighthouse.scp]"});
    EXPECT_EQ(log.find("stage1_over"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    for (size_t i = 0; i < 3; ++i) {
      const RoundSeen& r = recording.rounds[i];
      SCOPED_TRACE(r.stage);
      // In play the field is the cover; the first claim shows the picture
      // beneath in its pocket; CLEAR has landed over the whole picture.
      const Picture atStart = Load(run, r.playFrame + 2);
      EXPECT_LT(RevealedSamples(atStart, revealed[i]), kFieldSamples / 5);
      EXPECT_LT(RevealedShare(atStart, revealed[i], r), 10);
      EXPECT_GT(RevealedShare(Load(run, r.captureFrame + kClaimShotDelay), revealed[i], r), 90)
          << "the first claim, cells (" << r.claimLeft << ", " << r.claimTop << ") to ("
          << r.claimRight << ", " << r.claimBottom << "), does not show the picture";
      const Picture clear = Load(run, r.clearFrame);
      EXPECT_GT(RevealedSamples(clear, revealed[i]), kFieldSamples * 8 / 10);
      EXPECT_GT(LetterInk(clear, 0x80FF80, 220), 500) << "no CLEAR letters";
    }
    // Between rounds the story's scene shows over the revealed picture with
    // the round's head-up display kept at the top; after the third it has
    // gone.
    const Picture afterFirst = Load(run, r1.endFrame + kStoryShotDelay);
    const Picture afterSecond = Load(run, r2.endFrame + kStoryShotDelay);
    const Picture afterThird = Load(run, r3.endFrame + kStoryShotDelay);
    EXPECT_EQ(HudAlike(afterFirst, Load(run, r1.clearFrame)), kHudSamples);
    EXPECT_EQ(HudAlike(afterSecond, Load(run, r2.clearFrame)), kHudSamples);
    EXPECT_LT(HudAlike(afterThird, Load(run, r3.clearFrame)), kHudSamples / 4);
    EXPECT_TRUE(Near(afterFirst.At(400, 150), revealed[0].At(400, 150), 4));
    EXPECT_TRUE(Near(afterSecond.At(400, 150), revealed[1].At(400, 150), 4));
  });
  ExpectTheWindowShowedTheSame(shots);
}

TEST_F(StagePlaythrough, ALostRoundWithAPadAndTryingAgainFromTheStory) {
  if (!Record(testsupport::PlayGoal::LoseThenRetry, testsupport::Controller::Pad)) {
    GTEST_SKIP() << "the demo is not built";
  }
  ASSERT_TRUE(recording.ran) << "the recording run did not report";
  ASSERT_EQ(recording.rounds.size(), 2u);
  const RoundSeen& lost = recording.rounds[0];
  const RoundSeen& again = recording.rounds[1];
  ASSERT_TRUE(lost.lost) << "the first round was not lost: " << lost.livesLeft << " lives";
  EXPECT_EQ(lost.livesLeft, 0);
  ASSERT_TRUE(recording.done) << "the round was not begun again";
  EXPECT_EQ(again.stage, "stage1_1");

  const int gameOver = lost.endFrame - 2;
  const int overScene = lost.endFrame + kStoryShotDelay;
  const int intro = again.startFrame + 110;
  const std::vector<int> shots = {lost.playFrame + 2, gameOver, overScene, intro,
                                  again.playFrame + 2};
  Replay(shots);

  EachRun([&](const Run& run) {
    const std::string& log = run.result.err;
    // Lost: the game-over scene; its first answer starts the first round
    // again.
    ExpectInOrder(log, {"Start Capture Game [stage1_1]", "Load Script [SCP\\stage1_over.scp]",
                        "$[10] (1) -> (1)", "Start Capture Game [stage1_1]"});
    EXPECT_EQ(log.find("stage1_clear"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    // GAME OVER waits for the button; the scene after it has none of its
    // letters; the new round's intro shows STAGE.
    EXPECT_GT(LetterInk(Load(run, gameOver), 0xFF7070), 500);
    EXPECT_LT(LetterInk(Load(run, overScene), 0xFF7070), 100);
    EXPECT_GT(LetterInk(Load(run, intro), 0xFFE060), 500);
    // The new first round gives back the lives: its head-up display shows
    // what the first try's showed at its start.
    const Picture first = Load(run, lost.playFrame + 2);
    const Picture retried = Load(run, again.playFrame + 2);
    int alike = 0;
    for (int y = 4; y < 48; y += 2) {
      for (int x = 660; x < 800; x += 2) alike += first.At(x, y) == retried.At(x, y);
    }
    EXPECT_EQ(alike, 22 * 70) << "the lives shown differ";
  });
  ExpectTheWindowShowedTheSame(shots);
}

}  // namespace
