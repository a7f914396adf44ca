#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/FilePrefetch.h"
#include "unit/resources/TestArchive.h"

namespace {

class FilePrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    small = dir / "small.bin";
    large = dir / "large.bin";
    WriteRaw(small, Bytes("riff and data"));
    largeBytes.assign(300000, 0);
    for (size_t i = 0; i < largeBytes.size(); ++i) largeBytes[i] = static_cast<uint8_t>(i * 7);
    WriteRaw(large, largeBytes);
    std::filesystem::create_directory(std::string(dir / "folder"));
  }
  void TearDown() override { FilePrefetch::Stop(); }

  TempDir dir;
  std::string small, large;
  std::vector<uint8_t> largeBytes;
};

TEST_F(FilePrefetchTest, ReadFilesAreHandedOverOnceAsTheyAre) {
  FilePrefetch::Start({large, small}, 1 << 20);
  std::vector<uint8_t> out;
  // Asked out of the list's order: the taker waits for its file.
  ASSERT_TRUE(FilePrefetch::Take(small, 1 << 20, &out));
  EXPECT_EQ(out, Bytes("riff and data"));
  ASSERT_TRUE(FilePrefetch::Take(large, 1 << 20, &out));
  EXPECT_EQ(out, largeBytes);
  // Taken once: a second load reads the file itself.
  EXPECT_FALSE(FilePrefetch::Take(large, 1 << 20, &out));
}

// Each of these is left to the caller, whose own read says what is wrong.
TEST_F(FilePrefetchTest, WhatTheThreadCouldNotReadIsLeftToTheCaller) {
  const std::string missing = dir / "missing.bin";
  const std::string folder = dir / "folder";
  FilePrefetch::Start({missing, folder, large}, 1000);
  std::vector<uint8_t> out;
  EXPECT_FALSE(FilePrefetch::Take(missing, 1000, &out));
  EXPECT_FALSE(FilePrefetch::Take(folder, 1000, &out));
  EXPECT_FALSE(FilePrefetch::Take(large, 1 << 20, &out));  // over the prefetch's own bound
  EXPECT_FALSE(FilePrefetch::Take(small, 1 << 20, &out));  // not on the list
  EXPECT_TRUE(out.empty());
}

TEST_F(FilePrefetchTest, AFileReadUnderALargerBoundIsNotHandedToASmallerOne) {
  FilePrefetch::Start({large}, 1 << 20);
  std::vector<uint8_t> out;
  EXPECT_FALSE(FilePrefetch::Take(large, 1000, &out));
}

TEST_F(FilePrefetchTest, AfterAStopNothingIsHandedOverAndARestartServesAgain) {
  FilePrefetch::Start({small, large}, 1 << 20);
  FilePrefetch::Stop();
  std::vector<uint8_t> out;
  EXPECT_FALSE(FilePrefetch::Take(small, 1 << 20, &out));
  FilePrefetch::Start({small}, 1 << 20);
  FilePrefetch::Start({large}, 1 << 20);  // a second start replaces the first
  EXPECT_FALSE(FilePrefetch::Take(small, 1 << 20, &out));
  EXPECT_TRUE(FilePrefetch::Take(large, 1 << 20, &out));
}

}  // namespace
