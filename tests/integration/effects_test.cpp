// Screen effects through the real program, headless, probed in screenshots.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/GameDir.h"
#include "support/Png.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

using testsupport::Picture;
using testsupport::TempDir;

std::string ShotPath(const TempDir& dir, int frame) {
  std::string name = "f";
  name += std::to_string(frame);
  name += ".png";
  return dir / name;
}

// "N:FILE.png" for --screenshot.
std::string ShotArg(const TempDir& dir, int frame) {
  std::string arg = std::to_string(frame);
  arg += ':';
  arg += ShotPath(dir, frame);
  return arg;
}

int Red(const Picture& p, int x, int y) { return static_cast<int>((p.At(x, y) >> 16) & 0xFF); }

TEST(Effects, WhiteOutHoldsUntilWhiteIn) {
  TempDir dir;
  testsupport::WriteMinimalGame(
      dir, "エフェクト白",
      {{"SCP\\start.scp",
        testsupport::GameText("@effect_white_out 320\n@wait 400\n@effect_white_in 320\n")}});
  const std::vector<int> frames = {10, 40, 100};
  std::vector<std::string> args = {"--game-dir",       dir.path(), "--headless",     "--log-stderr",
                                   "--fixed-frame-ms", "16",       "--start-script", "start.scp",
                                   "--frames",         "101"};
  for (int f : frames) {
    args.push_back("--screenshot");
    args.push_back(ShotArg(dir, f));
  }
  const testsupport::ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Picture p[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(testsupport::ReadPng(ShotPath(dir, frames[i]), &p[i]));
  }
  // Half way the screen is grey; during the wait it is white, corner to
  // corner; after the white-in it is clear again.
  EXPECT_GT(Red(p[0], 400, 300), 60);
  EXPECT_LT(Red(p[0], 400, 300), 200);
  for (int xy : {0, 1}) {
    EXPECT_EQ(Red(p[1], xy * 799, xy * 599), 255);
    EXPECT_EQ(Red(p[2], xy * 799, xy * 599), 0);
  }
}

}  // namespace

namespace {

// An opaque 800 x 600 PNG of one colour, as file bytes.
std::string PlainPng(const TempDir& dir, uint32_t rgb) {
  std::vector<uint8_t> pixels(800 * 600 * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = static_cast<uint8_t>(rgb >> 16);
    pixels[i + 1] = static_cast<uint8_t>(rgb >> 8);
    pixels[i + 2] = static_cast<uint8_t>(rgb);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 800;
  image.height = 600;
  image.format = PNG_FORMAT_RGB;
  const std::string path = dir / "plain.png";
  EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
  return testsupport::ReadWholeFile(path);
}

// Runs `script` over a white background (a red one can be loaded); returns the screenshots of
// `frames`.
std::vector<Picture> RunOverWhite(const std::string& title, const std::string& script,
                                  const std::vector<int>& frames) {
  TempDir dir;
  std::string text = "@bg_load white.png\n@bg_change 1\n";
  text.append(script);
  testsupport::WriteMinimalGame(dir, title, {{"SCP\\start.scp", testsupport::GameText(text)}});
  testsupport::WriteArchive(dir / "bg.pkd", {{"white.png", PlainPng(dir, 0xFFFFFF)},
                                             {"red.png", PlainPng(dir, 0xFF0000)}});
  std::vector<std::string> args = {"--game-dir",       dir.path(),
                                   "--headless",       "--log-stderr",
                                   "--fixed-frame-ms", "16",
                                   "--start-script",   "start.scp",
                                   "--frames",         std::to_string(frames.back() + 1)};
  for (int f : frames) {
    args.push_back("--screenshot");
    args.push_back(ShotArg(dir, f));
  }
  const testsupport::ProcessResult r = testsupport::RunProcess(ZONAR_BIN, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<Picture> shots(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(testsupport::ReadPng(ShotPath(dir, frames[i]), &shots[i]));
  }
  return shots;
}

TEST(Effects, QuakeShiftsTheLayersAndCoversTheEdge) {
  const std::vector<Picture> shots =
      RunOverWhite("エフェクト揺れ", "@effect_quake ver,500\n@wait 2000\n", {2, 3, 4, 60});
  // Early in the quake the picture sits up to 8 pixels lower, with the top
  // rows it left covered in black.
  bool covered = false;
  for (size_t i = 0; i + 1 < shots.size(); ++i) {
    if (shots[i].width == 0) continue;
    covered = covered || (Red(shots[i], 400, 2) == 0 && Red(shots[i], 400, 20) == 255);
  }
  EXPECT_TRUE(covered);
  ASSERT_EQ(shots.back().width, 800);
  EXPECT_EQ(Red(shots.back(), 400, 2), 255);
}

TEST(Effects, WipeOutSweepsInBandsAndEndsBlack) {
  // The wipe starts on the third frame; 31 frames later half its time ran.
  const std::vector<Picture> shots =
      RunOverWhite("エフェクト帯", "@effect_wipe3_out 1000\n@wait 2000\n", {33, 120});
  ASSERT_EQ(shots[0].width, 800);
  // Outer bands cover from the right, the middle band from the left.
  EXPECT_EQ(Red(shots[0], 790, 100), 0);
  EXPECT_EQ(Red(shots[0], 10, 100), 255);
  EXPECT_EQ(Red(shots[0], 10, 300), 0);
  EXPECT_EQ(Red(shots[0], 790, 300), 255);
  EXPECT_EQ(Red(shots[0], 790, 500), 0);
  ASSERT_EQ(shots[1].width, 800);
  for (int y : {0, 300, 599}) EXPECT_EQ(Red(shots[1], 400, y), 0) << y;
}

TEST(Effects, BackgroundChangesWhileBlack) {
  std::vector<int> frames;
  for (int f = 4; f <= 80; f += 2) frames.push_back(f);
  const std::vector<Picture> shots = RunOverWhite(
      "エフェクト黒",
      "@effect_black_out 320\n@bg_load red.png\n@bg_change 1\n@effect_black_in 320\n@wait 2000\n",
      frames);
  // Grey on the way out, then black, then dark red on the way in, in that
  // order, and red at the end.
  int stage = 0;
  for (const Picture& p : shots) {
    ASSERT_EQ(p.width, 800);
    const uint32_t c = p.At(400, 300);
    const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF);
    const int b = static_cast<int>(c & 0xFF);
    if (stage == 0 && r == g && g == b && r > 0 && r < 255) stage = 1;
    if (stage == 1 && r == 0 && g == 0 && b == 0) stage = 2;
    if (stage == 2 && r > 0 && r < 255 && g == 0 && b == 0) stage = 3;
  }
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(shots.back().At(400, 300) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
