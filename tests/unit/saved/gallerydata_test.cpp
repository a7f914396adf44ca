/*
 * Checks that setting a gallery flag writes data.dat at once, and that reading the file restores
 * the flags. The fixture supplies an empty game directory and zeroed records, so each byte found
 * comes from the calls under test.
 */
#include <filesystem>

#include "unit/saved/PersistTestDir.h"

namespace {

using GalleryDataTest = PersistTest;

TEST_F(GalleryDataTest, EachFlagIsWrittenAtOnceAtItsByte) {
  struct Case {
    bool (*set)(int);
    int number;
    int byte;  // -1: refused, nothing written
  };
  // The byte follows from the number: n for a CG, 59 + n for a memory and 89 + n for a movie, so
  // memory 20 is byte 79.
  const Case cases[] = {
      {GalleryData_SetCg, 0, 0},      {GalleryData_SetCg, 59, 59},
      {GalleryData_SetCg, 60, -1},    {GalleryData_SetCg, -1, -1},
      {GalleryData_SetMemory, 1, 60}, {GalleryData_SetMemory, 20, 79},
      {GalleryData_SetMemory, 0, -1}, {GalleryData_SetMemory, 21, -1},
      {GalleryData_SetMovie, 1, 90},  {GalleryData_SetMovie, 9, 98},
      {GalleryData_SetMovie, 10, -1}, {GalleryData_SetMovie, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "number " << c.number << " byte " << c.byte);
    galleryRecord = GalleryRecord{};
    // Without the file, a refused call leaves FileBytes with nothing to read and an empty result.
    std::filesystem::remove(dir / "data.dat");
    EXPECT_EQ(c.set(c.number), c.byte >= 0);
    const std::vector<uint8_t> b = FileBytes("data.dat");
    if (c.byte < 0) {
      EXPECT_TRUE(b.empty());
      continue;
    }
    ASSERT_EQ(b.size(), 120u);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(b[i], i == c.byte ? 1 : 0) << "byte " << i;
  }
}

TEST_F(GalleryDataTest, ReadRestoresTheFlagsAndAMissingFileLeavesThemOff) {
  EXPECT_FALSE(GalleryData_Read());
  EXPECT_FALSE(GalleryData_MemoryReleased(1));

  std::vector<uint8_t> bytes(100, 0);  // short: the movie flags past it stay off
  bytes[5] = 1;
  bytes[79] = 1;
  bytes[90] = 1;
  WriteBytes("data.dat", bytes);
  ASSERT_TRUE(GalleryData_Read());
  EXPECT_TRUE(GalleryData_CgReleased(5));
  EXPECT_TRUE(GalleryData_MemoryReleased(20));
  EXPECT_TRUE(GalleryData_MovieReleased(1));
  EXPECT_FALSE(GalleryData_MovieReleased(2));
  EXPECT_FALSE(GalleryData_CgReleased(60));
}

}  // namespace
