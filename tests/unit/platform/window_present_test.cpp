// How a window presents: the unchanged-frame check, the letterbox of full
// screen and the software OpenGL names that send a window to its surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/window/WindowBackends.h"

namespace {

TEST(ShownFrame, TellsAChangedFrameFromARepeatedOne) {
  window::ShownFrame shown;
  // 3 x 2 pixels in rows of 4: the fourth pixel of each row is padding.
  std::vector<uint32_t> frame = {1, 2, 3, 90, 4, 5, 6, 91};
  EXPECT_TRUE(shown.Take(frame.data(), 3, 2, 16));  // the first frame
  EXPECT_EQ(std::vector<uint32_t>(shown.Data(), shown.Data() + 6),
            (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(shown.Take(frame.data(), 3, 2, 16));

  frame[7] = 92;  // padding only
  EXPECT_FALSE(shown.Take(frame.data(), 3, 2, 16));

  // A change in the very last pixel, and one in the first with the rest
  // changed too: each is taken in full.
  frame[6] = 7;
  EXPECT_TRUE(shown.Take(frame.data(), 3, 2, 16));
  EXPECT_FALSE(shown.Take(frame.data(), 3, 2, 16));
  frame = {8, 9, 10, 0, 11, 12, 13, 0};
  EXPECT_TRUE(shown.Take(frame.data(), 3, 2, 16));
  EXPECT_EQ(std::vector<uint32_t>(shown.Data(), shown.Data() + 6),
            (std::vector<uint32_t>{8, 9, 10, 11, 12, 13}));

  // Same pixels, other shape: a new frame.
  EXPECT_TRUE(shown.Take(frame.data(), 2, 3, 8));
  EXPECT_EQ(shown.Width(), 2);
  EXPECT_EQ(shown.Height(), 3);

  shown.Clear();
  EXPECT_TRUE(shown.Take(frame.data(), 2, 3, 8));
}

TEST(CopyIfChanged, ComparesAndCopiesOnlyThePixelsBetweenPaddedRows) {
  // A frame in rows of 3 (2 pixels and padding) onto a surface in rows of 4.
  const std::vector<uint32_t> frame = {1, 2, 70, 3, 4, 71};
  std::vector<uint32_t> surface = {1, 2, 80, 81, 3, 4, 82, 83};
  EXPECT_FALSE(window::CopyIfChanged(frame.data(), 12, surface.data(), 16, 2, 2));
  EXPECT_EQ(surface, (std::vector<uint32_t>{1, 2, 80, 81, 3, 4, 82, 83}));
  surface[5] = 9;
  EXPECT_TRUE(window::CopyIfChanged(frame.data(), 12, surface.data(), 16, 2, 2));
  EXPECT_EQ(surface, (std::vector<uint32_t>{1, 2, 80, 81, 3, 4, 82, 83}));
  surface[0] = 9;
  EXPECT_TRUE(window::CopyIfChanged(frame.data(), 12, surface.data(), 16, 2, 2));
  EXPECT_EQ(surface, (std::vector<uint32_t>{1, 2, 80, 81, 3, 4, 82, 83}));
}

TEST(Letterbox, FitsThePictureAspectKeptAndCentred) {
  struct Case {
    int width, height;
    float scale, offsetX, offsetY;
    window::Rect area;
  } cases[] = {
      {800, 600, 1.0f, 0.0f, 0.0f, {0, 0, 800, 600}},
      {1024, 768, 1.28f, 0.0f, 0.0f, {0, 0, 1024, 768}},
      {1920, 1080, 1.8f, 240.0f, 0.0f, {240, 0, 1680, 1080}},
      {1280, 1024, 1.6f, 0.0f, 32.0f, {0, 32, 1280, 992}},
      {640, 480, 0.8f, 0.0f, 0.0f, {0, 0, 640, 480}},
      // Nothing to fit into: the picture as it is.
      {0, 0, 1.0f, 0.0f, 0.0f, {0, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    const window::Letterbox box = window::FitLetterbox(c.width, c.height);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(box.offsetX, c.offsetX) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(box.offsetY, c.offsetY) << c.width << "x" << c.height;
    const window::Rect r = window::LetterboxArea(c.width, c.height);
    EXPECT_EQ(r.left, c.area.left) << c.width << "x" << c.height;
    EXPECT_EQ(r.top, c.area.top) << c.width << "x" << c.height;
    EXPECT_EQ(r.right, c.area.right) << c.width << "x" << c.height;
    EXPECT_EQ(r.bottom, c.area.bottom) << c.width << "x" << c.height;
  }
}

TEST(Letterbox, AnOddWindowIsCoveredWithinItsBounds) {
  // 1366 x 768: 1024 wide at scale 1.28, 171 pixels each side.
  const window::Rect r = window::LetterboxArea(1366, 768);
  EXPECT_EQ(r.right - r.left, 1024);
  EXPECT_EQ(r.left, 171);
  EXPECT_EQ(r.bottom - r.top, 768);
  // 801 x 601: the scale's rounding must not reach past the window.
  const window::Rect s = window::LetterboxArea(801, 601);
  EXPECT_GE(s.left, 0);
  EXPECT_LE(s.right, 801);
  EXPECT_LE(s.bottom, 601);
}

TEST(Letterbox, CursorPositionsMapBackToThemselves) {
  // Every client pixel of a window at least as large as the picture, out
  // to the window and back; a few window pixels in the bars fall outside.
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1280, 720},
                             std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{2560, 1600}}) {
    const window::Letterbox box = window::FitLetterbox(w, h);
    int bad = 0;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        int wx = 0, wy = 0, bx = -1, by = -1;
        window::WindowFromClient(box, x, y, &wx, &wy);
        window::ClientFromWindow(box, wx, wy, &bx, &by);
        if (bx != x || by != y || wx < 0 || wy < 0 || wx >= w || wy >= h) ++bad;
      }
    }
    EXPECT_EQ(bad, 0) << w << "x" << h;
    int x = 0, y = 0;
    window::ClientFromWindow(box, 0, 0, &x, &y);
    EXPECT_TRUE(x <= 0 && y <= 0) << w << "x" << h;
    window::ClientFromWindow(box, w - 1, h - 1, &x, &y);
    EXPECT_TRUE(x >= 799 && y >= 599) << w << "x" << h;
  }
}

TEST(SoftwareGl, MesaSoftwareRasterizersAreKnownByName) {
  struct Case {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Software Rasterizer", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::SoftwareGlRenderer(c.name), c.software) << (c.name ? c.name : "null");
  }
}

}  // namespace
