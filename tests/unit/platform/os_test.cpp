// Clock, game directory and the resolver of the game's backslash paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/MessageWindow.h"
#include "platform/os/Os.h"

namespace fs = std::filesystem;

namespace {

class PathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zonar-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root + "/SOUND/BGM");
    std::ofstream(root + "/SOUND/BGM/Track01.ogg") << "x";
    // Linux can hold names that differ only in case.
    fs::create_directories(root + "/DATA");
    fs::create_directories(root + "/Data");
    fs::create_directories(root + "/saVe");
    fs::create_directories(root + "/sAve");
  }
  void TearDown() override {
    os::SetGameDir("");
    fs::remove_all(root);
  }
  std::string root;
};

TEST_F(PathResolverTest, MatchesEachComponentIgnoringCase) {
  struct Case {
    const char* path;
    const char* expected;  // relative to the root
  } cases[] = {
      {"sound\\bgm\\track01.ogg", "/SOUND/BGM/Track01.ogg"},
      {"Sound/Bgm/TRACK01.OGG", "/SOUND/BGM/Track01.ogg"},
      {"SOUND\\BGM\\missing.ogg", "/SOUND/BGM/missing.ogg"},
      {"sound\\NewDir\\Take.wav", "/SOUND/NewDir/Take.wav"},  // missing: spelling kept below it
      {".\\sound\\\\bgm\\", "/SOUND/BGM"},
      {"Data", "/Data"},  // exact match wins over the other spelling
      {"DATA", "/DATA"},
      {"data", "/DATA"},  // several candidates: the byte-wise smallest
      {"SAVE\\s01.dat", "/sAve/s01.dat"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::ResolvePathIn(root, c.path), root + c.expected) << c.path;
  }
}

TEST_F(PathResolverTest, GamePathsResolveInTheGameDirectory) {
  os::SetGameDir(root + "/");
  EXPECT_EQ(os::GameDir(), root);
  EXPECT_EQ(os::ResolveGamePath("sound\\bgm\\track01.ogg"), root + "/SOUND/BGM/Track01.ogg");
  // A path already made absolute by joining the game directory resolves too.
  EXPECT_EQ(os::ResolveGamePath(root + "\\sound\\BGM"), root + "/SOUND/BGM");
}

TEST(GameDir, RelativeDirectoryIsMadeAbsolute) {
  const std::string cwd = fs::current_path().string();
  os::SetGameDir("some/./game/");
  EXPECT_EQ(os::GameDir(), cwd + "/some/game");
  os::SetGameDir("");
  EXPECT_EQ(os::GameDir(), cwd);
}

TEST(SafeRelativePath, RefusesEscapesFromTheGameDirectory) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"SAVE\\s01.dat", true},
      {"SAVE/thumb/t01.bmp", true},
      {"a..b\\...", true},
      {".\\x", true},
      {"", false},
      {"/etc/passwd", false},
      {"\\SAVE\\s01.dat", false},
      {"..\\x", false},
      {"SAVE\\..\\..\\x", false},
      {"SAVE/../x", false},
      {"SAVE\\..", false},
      {"C:\\x", false},
      {"c:x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::IsSafeRelativePath(c.path), c.safe) << c.path;
  }
  EXPECT_FALSE(os::IsSafeRelativePath(std::string("SAVE\0/../x", 10)));
}

TEST(FixedFrameClock, StandsStillWithinAFrameAndStepsPerFrame) {
  os::UseFixedFrameClock(16);
  ASSERT_TRUE(os::FixedFrameClock());
  const uint32_t t0 = os::TimeMs();
  os::SleepMs(5);
  EXPECT_EQ(os::TimeMs(), t0);
  os::AdvanceFrame();
  os::AdvanceFrame();
  EXPECT_EQ(os::TimeMs(), t0 + 32);
  // A new step applies from the next frame; the time does not jump back.
  os::UseFixedFrameClock(10);
  EXPECT_EQ(os::TimeMs(), t0 + 32);
  os::AdvanceFrame();
  EXPECT_EQ(os::TimeMs(), t0 + 42);
  os::UseFixedFrameClock(0);
  EXPECT_FALSE(os::FixedFrameClock());
  const uint32_t real = os::TimeMs();
  os::AdvanceFrame();
  os::SleepMs(20);
  EXPECT_GE(os::TimeMs() - real, 20u);
}

TEST(MessageBox, HeadlessPrintsUtf8AndReturns) {
  os::SetHeadless(true);
  ::testing::internal::CaptureStderr();
  // "エラー" in code page 932.
  os::ShowMessageBox("padsetting.txt not found. Initialize failed.", "\x83\x47\x83\x89\x81\x5b",
                     os::MessageIcon::Error);
  os::ShowMessageBox("DirectX Create Failed...", "", os::MessageIcon::None);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[message] エラー: padsetting.txt not found. Initialize failed.\n"
            "[message] DirectX Create Failed...\n");
}

// Our own box, for where SDL's cannot come up: the text is on it, wrapped to
// fit, with the OK button below the last line.
TEST(MessageBox, OwnWindowDrawsTheTextAndTheButton) {
  os::MessagePicture shortBox, longBox;
  // "システム" and a line that needs wrapping, in code page 932.
  ASSERT_TRUE(
      os::DrawMessagePicture("\x83\x56\x83\x58\x83\x65\x83\x80\nsystem.pkd not found.", &shortBox));
  ASSERT_TRUE(os::DrawMessagePicture(std::string(300, 'W'), &longBox));
  auto inkRows = [](const os::MessagePicture& p) {
    int rows = 0;
    for (int y = 0; y < p.buttonTop; ++y) {
      bool ink = false;
      for (int x = 0; x < p.width; ++x) ink |= (p.pixels[y * p.width + x] & 0xFF) < 0x80;
      rows += ink;
    }
    return rows;
  };
  for (const os::MessagePicture* p : {&shortBox, &longBox}) {
    ASSERT_EQ(p->pixels.size(), static_cast<size_t>(p->width) * p->height);
    EXPECT_LE(p->width, 640);
    EXPECT_GT(p->buttonLeft, 0);
    EXPECT_LE(p->buttonBottom, p->height);
    // The button's face differs from the background it sits on.
    EXPECT_NE(p->pixels[(p->buttonTop + 3) * p->width + p->buttonLeft + 3], p->pixels[0]);
  }
  // Two lines of text; the long one wrapped into several, not cut at the edge.
  EXPECT_GE(inkRows(shortBox), 2 * 8);
  EXPECT_GE(inkRows(longBox), 4 * 8);
  EXPECT_GT(longBox.height, shortBox.height);
}

}  // namespace
