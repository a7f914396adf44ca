/*
 * Checks that pictures survive the way from a CDIB into a BMP file and back, and that damaged or
 * unsupported files are refused. Helpers build 32-bit BMP files in memory, and the tests patch
 * single header fields to get one broken file per case. The fixture points the game folder at a
 * temporary directory, so relative names given to LoadBmp and SaveBmp end up there, and restores
 * the old folder afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/Os.h"
#include "resources/CDIB.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// Stores the low byte first and drops everything above 16 bits, which Put32 relies on for its
// lower half. The string must already be long enough; nothing is appended.
void Put16(std::string* s, size_t at, uint32_t v) {
  (*s)[at] = static_cast<char>(v);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string* s, size_t at, uint32_t v) {
  Put16(s, at, v);
  Put16(s, at + 2, v >> 16);
}

// Goes from the highest byte down. The cast to uint8_t matters where char is signed: a byte of
// 0x80 or more would otherwise fill the upper bits with ones.
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// An ordinary 32-bit BMP as other programs write it: headers of 54 bytes
// (or `infoSize` + 14), the size field telling the truth.
std::string OrdinaryBmp(int w, int h, const std::string& pixels, uint32_t infoSize = 40,
                        uint32_t compression = 0) {
  // With a 40-byte header the three colour masks follow it and push the pixels from 54 to 66. A
  // 124-byte header holds the masks itself, so the pixels start at 138.
  const uint32_t offset = 14 + infoSize + (compression == 3 && infoSize == 40 ? 12 : 0);
  std::string s(offset, '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(&s, 2, offset + static_cast<uint32_t>(pixels.size()));
  Put32(&s, 10, offset);
  Put32(&s, 14, infoSize);
  Put32(&s, 18, static_cast<uint32_t>(w));
  // A negative height keeps its bit pattern through the cast; that is how a file says that its top
  // row comes first.
  Put32(&s, 22, static_cast<uint32_t>(h));
  Put16(&s, 26, 1);
  Put16(&s, 28, 32);
  Put32(&s, 30, compression);
  if (compression == 3) {
    Put32(&s, 54, 0x00FF0000);
    Put32(&s, 58, 0x0000FF00);
    Put32(&s, 62, 0x000000FF);
  }
  return s + pixels;
}

// Neighbouring bytes differ by 7, so swapped bytes or rows show up in a comparison. At four bytes
// a pixel the rows need no padding.
std::string RowsOf(int w, int h) {
  std::string p;
  for (int i = 0; i < w * h * 4; ++i) p += static_cast<char>(i * 7 + 3);
  return p;
}

class DibTest : public ::testing::Test {
 protected:
  // The old folder has to be read before it is replaced, or TearDown would have nothing to
  // restore.
  void SetUp() override {
    savedGameDir = os::GameDir();
    os::SetGameDir(dir.path());
  }
  void TearDown() override { os::SetGameDir(savedGameDir); }
  std::string FileBytes(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Bits(const CDIB& dib) {
    return {reinterpret_cast<const char*>(dib.Bits()), static_cast<size_t>(dib.ByteSize())};
  }
  TempDir dir;
  std::string savedGameDir;
};

TEST_F(DibTest, SaveWritesTheGamesOwnLayout) {
  CDIB dib;
  ASSERT_TRUE(dib.CreateCanvas(3, 2));
  EXPECT_EQ(Bits(dib), std::string(24, '\0'));
  const std::string pixels = RowsOf(3, 2);
  std::memcpy(dib.Bits(), pixels.data(), pixels.size());
  // SaveBmp does not create folders; it returns false when the folder is missing.
  std::filesystem::create_directories(dir / "SAVE");
  ASSERT_TRUE(dib.SaveBmp("SAVE\\0.bmp"));

  const std::string file = FileBytes("SAVE/0.bmp");
  // 14 bytes of file header and 43 of info make 57, followed by 3 * 2 * 4 pixel bytes.
  ASSERT_EQ(file.size(), 57u + 24u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Get32(file, 2), 24u + 54u);  // three bytes short of the real length
  EXPECT_EQ(Get32(file, 6), 0u);
  EXPECT_EQ(Get32(file, 10), 57u);
  // The 40-byte header plus three zero bytes. Fields not set here, compression among them, must be
  // zero in the file as well.
  std::string info(43, '\0');
  Put32(&info, 0, 40);
  Put32(&info, 4, 3);
  Put32(&info, 8, 2);
  Put16(&info, 12, 1);
  Put16(&info, 14, 32);
  EXPECT_EQ(file.substr(14, 43), info);
  EXPECT_EQ(std::memcmp(dib.Info().data(), info.data(), 43), 0);
  EXPECT_EQ(file.substr(57), pixels);
}

TEST_F(DibTest, WhatSaveWritesLoadReadsBack) {
  CDIB saved;
  ASSERT_TRUE(saved.CreateCanvas(160, 120));
  // A row has 640 bytes, and 31 * 640 is a multiple of 128, so without the added row number every
  // second row would look the same and a mix-up of rows could go unnoticed.
  for (int i = 0; i < saved.ByteSize(); ++i)
    saved.Bits()[i] = static_cast<uint8_t>(i * 31 + i / 640);
  ASSERT_TRUE(saved.SaveBmp(dir / "thumb.bmp"));
  CDIB loaded;
  // Starts with another size, which the load has to replace. The name is then given in capitals
  // although the file was saved in small letters.
  ASSERT_TRUE(loaded.CreateCanvas(4, 4));
  ASSERT_TRUE(loaded.LoadBmp("THUMB.BMP"));
  EXPECT_EQ(loaded.Width(), 160);
  EXPECT_EQ(loaded.Height(), 120);
  EXPECT_EQ(Bits(loaded), Bits(saved));
}

TEST_F(DibTest, OrdinaryBmpFilesLoad) {
  const std::string rows = RowsOf(2, 3);
  std::string flipped;  // the same picture stored top row first
  // A row of two pixels takes 8 bytes, so the rows are copied from offsets 16, 8 and 0.
  for (int r = 2; r >= 0; --r) flipped += rows.substr(static_cast<size_t>(r) * 8, 8);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"plain", OrdinaryBmp(2, 3, rows)},
      {"top-down", OrdinaryBmp(2, -3, flipped)},
      {"bit fields", OrdinaryBmp(2, 3, rows, 40, 3)},
      {"version 5 header", OrdinaryBmp(2, 3, rows, 124, 3)},
  };
  // Whatever the row order or header of the file, the bits in memory come out the same, bottom row
  // first.
  for (const Case& c : cases) {
    dir.Write("a.bmp", c.file);
    CDIB dib;
    ASSERT_TRUE(dib.LoadBmp("a.bmp")) << c.what;
    EXPECT_EQ(dib.Width(), 2) << c.what;
    EXPECT_EQ(dib.Height(), 3) << c.what;
    EXPECT_EQ(Bits(dib), rows) << c.what;
  }
}

TEST_F(DibTest, BrokenFilesAreRefusedAndTheCanvasStays) {
  const std::string good = OrdinaryBmp(2, 2, RowsOf(2, 2));
  // Changes one field in a copy of the good file, so each case is broken in that respect alone.
  // The good file is 54 + 16 = 70 bytes long; an offset of 0xFFFFFFF0 plus the 16 pixel bytes
  // wraps to 0 in 32 bits and would pass a plain sum check.
  auto with32 = [&](size_t at, uint32_t v) {
    std::string s = good;
    Put32(&s, at, v);
    return s;
  };
  auto with16 = [&](size_t at, uint32_t v) {
    std::string s = good;
    Put16(&s, at, v);
    return s;
  };
  std::string otherMasks = OrdinaryBmp(2, 2, RowsOf(2, 2), 40, 3);
  // Overwrites the red mask with the value of the blue one.
  Put32(&otherMasks, 54, 0x000000FF);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"empty", ""},
      {"headers cut short", good.substr(0, 40)},
      {"pixels cut short", good.substr(0, good.size() - 1)},
      {"not BM", "XY" + good.substr(2)},
      {"offset past the end", with32(10, 1000)},
      {"offset inside the headers", with32(10, 20)},
      {"offset so large it wraps", with32(10, 0xFFFFFFF0u)},
      {"info header too small", with32(14, 12)},
      {"info header past the end", with32(14, 4000)},
      {"24 bits per pixel", with16(28, 24)},
      {"two planes", with16(26, 2)},
      {"run-length compressed", with32(30, 1)},
      {"unknown masks", otherMasks},
      {"zero width", with32(18, 0)},
      {"negative width", with32(18, 0xFFFFFFFEu)},
      {"zero height", with32(22, 0)},
      {"wider than the bound", with32(18, 8193)},
      {"most negative height", with32(22, 0x80000000u)},
      {"more rows than the file holds", with32(22, 3)},
  };
  for (const Case& c : cases) {
    dir.Write("bad.bmp", c.file);
    CDIB dib;
    ASSERT_TRUE(dib.CreateCanvas(1, 1));
    // The mark shows that a refused load touches neither the size nor the pixels of the canvas
    // already there.
    dib.Bits()[0] = 0x5A;
    EXPECT_FALSE(dib.LoadBmp("bad.bmp")) << c.what;
    EXPECT_EQ(dib.Width(), 1) << c.what;
    EXPECT_EQ(dib.Bits()[0], 0x5A) << c.what;
  }
  CDIB dib;
  EXPECT_FALSE(dib.LoadBmp("missing.bmp"));
  std::filesystem::create_directories(dir / "folder.bmp");
  EXPECT_FALSE(dib.LoadBmp("folder.bmp"));
}

TEST_F(DibTest, SaveNeedsACanvasAndAWritablePlace) {
  CDIB dib;
  // Without a canvas no file may appear, not even an empty one.
  EXPECT_FALSE(dib.SaveBmp("empty.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.bmp"));
  ASSERT_TRUE(dib.CreateCanvas(1, 1));
  EXPECT_FALSE(dib.SaveBmp("no/such/folder/a.bmp"));
}

TEST(CDIB, CanvasThatCannotBeMadeIsNotedOnTheDebuggerOutput) {
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-3, 4}, {8193, 1}}) {
    CDIB dib;
    ASSERT_TRUE(dib.CreateCanvas(2, 2));
    // Clears the last message, so that one from the round before cannot satisfy the check.
    os::DebugOutput("");
    EXPECT_FALSE(dib.CreateCanvas(w, h));
    // Unlike a refused load, a failed CreateCanvas gives up the canvas that was there before.
    EXPECT_EQ(dib.Bits(), nullptr);
    EXPECT_EQ(os::LastDebugOutput(),
              "ADV_SYSTEM: (CDIB::CreateCanvas) : CreateDIBSection Failed\n");
  }
}

}  // namespace
