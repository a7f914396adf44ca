// The window layer: headless presentation, faked desktop depths, window
// placement across a full-screen round trip, and screenshot files.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/Window.h"

namespace {

// The variable belongs to the whole process. Removing it in TearDown, which also runs after a
// failed ASSERT, keeps a faked depth from reaching later tests.
class DesktopBppEnv : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("ZONAR_DESKTOP_BPP"); }
};

// Only 16, 24 and 32 choose a format here; "15" and the empty string give the same X8R8G8B8 as no
// variable at all. The size stays 800 x 600 throughout.
TEST_F(DesktopBppEnv, OverrideFakesTheDesktopFormat) {
  struct Case {
    const char* bpp;  // nullptr: unset
    gfx::Format expected;
  } cases[] = {
      {nullptr, gfx::Format::X8R8G8B8}, {"16", gfx::Format::R5G6B5},   {"24", gfx::Format::R8G8B8},
      {"32", gfx::Format::X8R8G8B8},    {"15", gfx::Format::X8R8G8B8}, {"", gfx::Format::X8R8G8B8},
  };
  // One window serves all cases, so the variable has to be read at each DesktopMode call and not
  // once at creation.
  auto w = window::CreateWindow(true);
  for (const Case& c : cases) {
    if (c.bpp == nullptr) {
      unsetenv("ZONAR_DESKTOP_BPP");
    } else {
      setenv("ZONAR_DESKTOP_BPP", c.bpp, 1);
    }
    gfx::DisplayMode mode;
    ASSERT_TRUE(w->DesktopMode(&mode));
    EXPECT_EQ(mode.format, c.expected) << (c.bpp ? c.bpp : "unset");
    EXPECT_EQ(mode.width, 800);
    EXPECT_EQ(mode.height, 600);
  }
}

TEST(HeadlessWindow, KeepsPresentedFramesOnlyWhenAsked) {
  auto w = window::CreateWindow(true);
  ASSERT_TRUE(w->Create("test", 0, 0));
  // Rows padded to 3 pixels; only the first 2 of each belong to the frame.
  const std::vector<uint32_t> padded = {1, 2, 99, 3, 4, 99};
  // The pitch is in bytes: 12 is three pixels of 4 bytes, one more than the width.
  EXPECT_TRUE(w->PresentFrame(padded.data(), 2, 2, 12));
  EXPECT_TRUE(w->LastFrame().empty());
  w->KeepFrames(true);
  EXPECT_TRUE(w->PresentFrame(padded.data(), 2, 2, 12));
  EXPECT_EQ(w->LastFrame(), (std::vector<uint32_t>{1, 2, 3, 4}));
  // Turning this off also drops the frame already held.
  w->KeepFrames(false);
  EXPECT_TRUE(w->LastFrame().empty());

  // Refused frames: no pixels, a row of 8 bytes in a pitch of 4, and a width of 0.
  EXPECT_FALSE(w->PresentFrame(nullptr, 2, 2, 8));
  EXPECT_FALSE(w->PresentFrame(padded.data(), 2, 2, 4));  // pitch shorter than a row
  EXPECT_FALSE(w->PresentFrame(padded.data(), 0, 2, 8));
}

TEST(HeadlessWindow, FullScreenRoundTripRecentresOnTheWorkArea) {
  auto w = window::CreateWindow(true);
  ASSERT_TRUE(w->Create("test", 5, 7));
  const window::Rect before = w->OuterRect();
  ASSERT_TRUE(w->SetFullscreen(true));
  EXPECT_TRUE(w->Fullscreen());
  ASSERT_TRUE(w->SetFullscreen(false));
  EXPECT_FALSE(w->Fullscreen());
  const window::Rect work = w->WorkArea();
  const window::Rect after = w->OuterRect();
  // The window does not return to (5, 7), where it was created. Its corner lies half the 800 x 600
  // picture away from the middle of the work area, while its outer size is the one from before.
  EXPECT_EQ(after.left, work.right / 2 - 400);
  EXPECT_EQ(after.top, work.bottom / 2 - 300);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

class FramePngTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and not
  // a string literal. dir is taken from it only after that succeeded.
  void SetUp() override {
    char pattern[] = "/tmp/zonar-png-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // rmdir removes only an empty directory, so the one file the tests write there has to go first.
  // Where no file was written, std::remove merely fails.
  void TearDown() override {
    std::remove((dir + "/shot.png").c_str());
    rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(FramePngTest, WrittenPixelsReadBackUnchanged) {
  const int width = 5, height = 3;
  std::vector<uint32_t> frame(width * height);
  // Each pixel gets its own colour, with i = 2 giving red 34, green 233 and blue 11. The colours
  // stay within a byte up to the last pixel (238, 101, 71 at i = 14); alpha passes 255 from i = 7
  // on, and the shift drops its upper bits.
  for (size_t i = 0; i < frame.size(); ++i) {
    // The alpha byte of a back buffer is junk; only colour is written.
    frame[i] = (static_cast<uint32_t>(i * 37) << 24) | (static_cast<uint32_t>(i * 17) << 16) |
               (static_cast<uint32_t>(255 - i * 11) << 8) | static_cast<uint32_t>(i * 5 + 1);
  }
  const std::string path = dir + "/shot.png";
  ASSERT_TRUE(window::WriteFramePng(path, frame, width, height));

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
  EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
  // The format is set between the two libpng calls: the first fills in the file's own, and both
  // PNG_IMAGE_SIZE and the second call go by the one found here. RGB makes three bytes a pixel,
  // without alpha.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  for (size_t i = 0; i < frame.size(); ++i) {
    const uint32_t got =
        (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | uint32_t{rgb[i * 3 + 2]};
    EXPECT_EQ(got, frame[i] & 0xFFFFFFu) << "pixel " << i;
  }
}

TEST_F(FramePngTest, RefusesWhatItCannotWrite) {
  const std::vector<uint32_t> frame(4, 0xFF00FF00u);
  EXPECT_FALSE(window::WriteFramePng(dir + "/shot.png", frame, 3, 2));  // too few pixels
  EXPECT_FALSE(window::WriteFramePng(dir + "/missing/shot.png", frame, 2, 2));
  EXPECT_FALSE(window::WriteFramePng(dir + "/shot.png", frame, 0, 2));
  // The two refusals that name shot.png must not leave a file behind, not even an empty one.
  EXPECT_NE(access((dir + "/shot.png").c_str(), F_OK), 0);
}

// Needs a display (the window tests give it a virtual one); skipped otherwise.
TEST(SdlWindow, PresentsAndSurvivesAFullScreenRoundTrip) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  auto w = window::CreateWindow(false);
  const window::Rect work = w->WorkArea();
  ASSERT_TRUE(w->Create("ゾナー test", work.right / 2 - 400, work.bottom / 2 - 300));
  w->UseCustomCursor();
  w->Show();
  w->KeepFrames(true);
  const std::vector<uint32_t> frame(800 * 600, 0xFF336699u);
  EXPECT_TRUE(w->PresentFrame(frame.data(), 800, 600, 800 * 4));
  EXPECT_EQ(w->LastFrame(), frame);
  window::Event e;
  // The events themselves do not matter here; the loop ends once PollEvent has none left.
  while (w->PollEvent(&e)) {
  }

  const window::Rect before = w->OuterRect();
  ASSERT_TRUE(w->SetFullscreen(true));
  EXPECT_TRUE(w->PresentFrame(frame.data(), 800, 600, 800 * 4));
  while (w->PollEvent(&e)) {
  }
  // The letterbox maps the cursor both ways, whether or not a window
  // manager made the window cover the display.
  for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{123, 456}, std::pair{799, 599}}) {
    w->SetCursorPos(cx, cy);
    while (w->PollEvent(&e)) {
    }
    // -1 is none of the expected positions, so a CursorPos that writes nothing fails.
    int x = -1, y = -1;
    w->CursorPos(&x, &y);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);
  }
  ASSERT_TRUE(w->SetFullscreen(false));
  while (w->PollEvent(&e)) {
  }
  const window::Rect after = w->OuterRect();
  // Only the size is compared, unlike in the headless round trip, which checks the position too.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

  w->SetCursorPos(123, 456);
  while (w->PollEvent(&e)) {
  }
  int x = -1, y = -1;
  w->CursorPos(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
  w->Destroy();
  EXPECT_FALSE(w->Exists());
}

}  // namespace
