// The demo's story from the title to an ending, through the real program:
// a reader who clicks in the middle of the screen a few times a second
// takes the second entry of each plain choice and the third of the timed
// one (ringing the bell), goes past the sea wall and the stone wall without
// playing a round, and ends the story at the lighthouse. The quiet ending
// plays, its card holds the screen, and the story returns to the title by
// itself, with the memories and movies of the way released.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "resources/PackArchive.h"
#include "support/DemoGame.h"
#include "support/GamePictures.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::ProcessResult;
using testsupport::TempDir;

// Frames of the journey (16 ms each) and the screenshots taken on the way.
constexpr int kTitleShot = 10;
constexpr int kDawnShot = 150;    // the first message over the harbour before dawn
constexpr int kLastClick = 3890;  // the ending's last message is gone by then
constexpr int kCardShot = 4450;
constexpr int kTitleAgainShot = 4800;
constexpr int kFrameCap = 4850;

std::string JourneyScript() {
  // The title: the first entry, then the reader's clicks.
  std::string s = "0 mouse 100 234\n20 key RETURN down\n21 key RETURN up\n30 mouse 400 300\n";
  for (int frame = 60; frame < kLastClick; frame += 6) {
    s += std::to_string(frame) + " button 0 down\n" + std::to_string(frame + 1) + " button 0 up\n";
  }
  return s;
}

bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((pixel >> shift) & 0xFF);
    const int b = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// Samples in rows top..bottom where the screenshot shows the picture.
int Alike(const Picture& shot, const Picture& picture, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; y += 8) {
    for (int x = 0; x < 800; x += 8) n += Near(shot.At(x, y), picture.At(x, y), 4);
  }
  return n;
}
int Samples(int top, int bottom) { return ((bottom - top + 7) / 8) * 100; }

// The round marker of title entry i, tinted by the entry's state.
uint32_t EntryMarker(const Picture& pic, int entry) { return pic.At(48, 240 + 36 * entry); }

using testsupport::ExpectInOrder;

class EndingJourney : public ::testing::Test {
 protected:
  std::string Shot(int frame) const { return dir / ("shot" + std::to_string(frame) + ".png"); }

  Picture Load(int frame) const {
    Picture pic;
    EXPECT_TRUE(testsupport::ReadPng(Shot(frame), &pic)) << "no screenshot of frame " << frame;
    if (pic.width == 0) pic = Picture{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    return pic;
  }

  // A picture of the demo's background archive.
  Picture Background(const std::string& name) const {
    Picture pic{800, 600, std::vector<uint32_t>(800 * 600, 0)};
    EXPECT_TRUE(testsupport::ReadArchivePng(dir / "game/bg.pkd", name, dir, &pic))
        << name << " is not in bg.pkd";
    return pic;
  }

  TempDir dir;
};

TEST_F(EndingJourney, FromTheTitleThroughTheStoryToItsEndCardAndBack) {
  if (!testsupport::CopyDemoGame(dir / "game", "結末の旅")) GTEST_SKIP() << "the demo is not built";
  dir.Write("journey.txt", JourneyScript());
  std::vector<std::string> args = {"--game-dir",
                                   dir / "game",
                                   "--headless",
                                   "--fixed-frame-ms",
                                   "16",
                                   "--frames",
                                   std::to_string(kFrameCap),
                                   "--input",
                                   dir / "journey.txt",
                                   "--log-stderr"};
  for (int shot : {kTitleShot, kDawnShot, kCardShot, kTitleAgainShot}) {
    args.insert(args.end(), {"--screenshot", std::to_string(shot) + ":" + Shot(shot)});
  }
  const ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args, {}, 280000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string& log = r.err;

  // The way: the pier, the bell rung, past the sea wall to the lighthouse,
  // the swell at dusk and the lighthouse's three movies, Minato speaking of
  // the bell, the end of the story there, and the quiet ending's card with
  // the last memory.
  ExpectInOrder(
      log,
      {"Load Script [harbour]", "JUMP : ラベル *stay_pier", "JUMP : ラベル *bell",
       "JUMP : ラベル *to_lighthouse", "Load Script [lighthouse.scp]",
       "f2add.mpg[1] のムービーをオープンしました。", "f9add.mpg[8] のムービーをオープンしました。",
       "f1add.mpg[0] のムービーをオープンしました。", "f3add.mpg[2] のムービーをオープンしました。",
       "JUMP : ラベル *bell_rung", "JUMP : ラベル *story_end", "Load Script [ending.scp]",
       "JUMP : ラベル *homeward", "f7add.mpg[6] のムービーをオープンしました。",
       "BG\\demo_end_homeward.png", "@se_stop 2", "思い出フラグ[6]を設定しました。"});
  EXPECT_EQ(log.find("Start Capture Game"), std::string::npos) << log;
  EXPECT_EQ(log.find("*promise"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("failed"), std::string::npos) << log;
  EXPECT_EQ(log.find("error"), std::string::npos) << log;
  EXPECT_EQ(log.find("そのような命令はありません"), std::string::npos) << log;
  EXPECT_EQ(log.find("テキストが3行以上設定されています。"), std::string::npos) << log;

  // The first message stands over the harbour before dawn, not another
  // picture: the sky and the warehouses above the window are the picture's.
  const Picture dawn = Load(kDawnShot);
  EXPECT_GT(Alike(dawn, Background("BG\\demo_dawn.png"), 0, 400), Samples(0, 400) * 9 / 10);
  EXPECT_FALSE(Near(dawn.At(400, 520), 0x000000, 6)) << "no message window";

  // The end card fills the screen with no window over it, after the last
  // click: it stays without one.
  const Picture card = Load(kCardShot);
  EXPECT_GT(Alike(card, Background("BG\\demo_end_homeward.png"), 0, 600),
            Samples(0, 600) * 95 / 100);

  // Back at the title by itself: the same picture as at the start.
  const Picture title = Load(kTitleShot);
  const Picture again = Load(kTitleAgainShot);
  EXPECT_GT(Alike(again, title, 0, 600), Samples(0, 600) * 95 / 100);
  for (int entry = 1; entry <= 6; ++entry) {
    EXPECT_TRUE(Near(EntryMarker(again, entry), 0xCCCC55, 6))
        << entry << ": " << std::hex << EntryMarker(again, entry);
  }

  // Released on the way: the memories of the pier, the bell before dawn,
  // the climb and the end, and the five movies seen; not those of the
  // rounds left unplayed.
  const std::string gallery = testsupport::ReadWholeFile(dir / "game/data.dat");
  ASSERT_EQ(gallery.size(), 120u);
  const bool memories[6] = {true, true, true, false, false, true};
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(gallery[60 + n - 1] != 0, memories[n - 1]) << "memory " << n;
  const bool movies[9] = {true, true, true, false, false, false, true, false, true};
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(gallery[90 + k - 1] != 0, movies[k - 1]) << "movie " << k;
  EXPECT_TRUE(std::filesystem::exists(dir / "game/text.dat"));
}

// Which ending the story's state brings: the promise needs the festival's
// fireworks and a trust of six; each ending shows its own card and goes back
// to the title by itself.
struct EndingCase {
  const char* name;
  int trust;
  int festival;
  const char* label;  // the ending's label in ending.scp
  const char* card;
  int cardShot;
};

class Endings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Endings, TheStoryStateChoosesTheEndingAndItsCard) {
  const EndingCase& c = GetParam();
  TempDir dir;
  // The state as the story leaves it, then the ending.
  const std::string setup =
      "@def_text\n{\n0 ナレーション FFFF off\n1 ミナト 0FFF on\n2 カイ 0FDA on\n}\n"
      "$FAV[0] = " +
      std::to_string(c.trust) + "\n$[22] = " + std::to_string(c.festival) + "\n@load ending.scp\n";
  if (!testsupport::CopyDemoGame(dir / "game", std::string("結末の") + c.name,
                                 {{"SCP\\setup.scp", testsupport::GameText(setup)}})) {
    GTEST_SKIP() << "the demo is not built";
  }
  // A reader who clicks through the ending's messages, then lets go.
  std::string clicks = "0 mouse 400 300\n";
  for (int frame = 30; frame < 600; frame += 6) {
    clicks +=
        std::to_string(frame) + " button 0 down\n" + std::to_string(frame + 1) + " button 0 up\n";
  }
  dir.Write("clicks.txt", clicks);
  constexpr int kTitleShot = 1100;
  const ProcessResult r = testsupport::RunProcess(
      ZONAR_BIN,
      {"--game-dir", dir / "game", "--headless", "--log-stderr", "--fixed-frame-ms", "16",
       "--start-script", "setup.scp", "--frames", "1150", "--input", dir / "clicks.txt",
       "--screenshot", std::to_string(c.cardShot) + ":" + (dir / "card.png"), "--screenshot",
       std::to_string(kTitleShot) + ":" + (dir / "title.png")},
      {}, 240000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(std::string("JUMP : ラベル *") + c.label), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(std::string("@bg_load. channel0 : ") + c.card), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("思い出フラグ[6]を設定しました。"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("failed"), std::string::npos) << r.err;

  Picture card, cardPicture, title;
  ASSERT_TRUE(testsupport::ReadPng(dir / "card.png", &card));
  ASSERT_TRUE(testsupport::ReadPng(dir / "title.png", &title));
  ASSERT_TRUE(testsupport::ReadArchivePng(dir / "game/bg.pkd", c.card, dir, &cardPicture));
  EXPECT_GT(Alike(card, cardPicture, 0, 600), Samples(0, 600) * 95 / 100);
  for (int entry = 1; entry <= 6; ++entry) {
    EXPECT_TRUE(Near(EntryMarker(title, entry), 0xCCCC55, 6))
        << entry << ": " << std::hex << EntryMarker(title, entry);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Story, Endings,
    ::testing::Values(EndingCase{"promise", 6, 1, "promise", "BG\\demo_end_promise.png", 500},
                      // One point short, or the festival not seen: the walk home.
                      EndingCase{"short", 5, 1, "homeward", "BG\\demo_end_homeward.png", 800},
                      EndingCase{"nofestival", 9, 0, "homeward", "BG\\demo_end_homeward.png", 800}),
    [](const ::testing::TestParamInfo<EndingCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
