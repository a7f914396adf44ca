// Sparks on a cut with two corners: the directions they are struck in, the
// run along the line to the marker or out at the border, the ring they live
// in, and their removal with the cut.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "capture/CaptureGame.h"

namespace {

class SparksTest : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CaptureGame>();
    game->ResetField();
    game->ResetMarker();
    game->frameMs = 16;
    // From the top border down to row 61, right to column 141, down to the
    // marker on (141, 101).
    for (int y = 33; y <= 61; ++y) Cut(101, y);
    for (int x = 101; x <= 141; ++x) Cut(x, 61);
    for (int y = 61; y <= 101; ++y) Cut(141, y);
    game->markerX = 141;
    game->markerY = 101;
    game->cutting = true;
    for (Cell corner : {Cell{101, 33}, Cell{101, 61}, Cell{141, 61}}) game->trail.Append(corner);
  }
  void Cut(int x, int y) { game->field.Set(x, y, kCellCut); }
  int ActiveSparks() const {
    int n = 0;
    for (const Spark& s : game->sparks) n += s.active ? 1 : 0;
    return n;
  }

  std::unique_ptr<CaptureGame> game;
};

TEST_F(SparksTest, StruckBothWaysAlongTheLineFromItsCutNeighbours) {
  const struct {
    Cell at;
    std::vector<int> dirs;
  } cases[] = {
      {{101, 45}, {kDirDown, kDirUp}},     // straight down the line
      {{120, 61}, {kDirRight, kDirLeft}},  // straight across
      {{101, 61}, {kDirRight, kDirUp}},    // a corner
      {{141, 61}, {kDirLeft, kDirDown}},
      {{141, 101}, {kDirUp}},  // the line's end: one way only
      {{200, 200}, {}},        // no cut round it: nothing
      {{100, 45}, {kDirRight}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    game->RemoveAllSparks();
    game->StrikeSparks(c.at.x, c.at.y);
    ASSERT_EQ(ActiveSparks(), static_cast<int>(c.dirs.size()));
    for (size_t k = 0; k < c.dirs.size(); ++k) {
      const Spark& s = game->sparks[k];
      EXPECT_EQ(s.dir, c.dirs[k]);
      EXPECT_EQ((Cell{s.x, s.y}), c.at);
      EXPECT_EQ(s.speed, 3);
      EXPECT_EQ(s.phase, 1);
    }
  }
}

TEST_F(SparksTest, RunRoundTheCornersToTheMarkerAndOutAtTheBorder) {
  game->StrikeSparks(101, 45);
  const Spark& toMarker = game->sparks[0];
  const Spark& toStart = game->sparks[1];
  bool passedFirstCorner = false;
  bool passedSecondCorner = false;
  int frames = 0;
  while (!game->dying && frames < 200) {
    game->SparkStep(0);
    game->SparkStep(1);
    ++frames;
    passedFirstCorner = passedFirstCorner || (toMarker.y == 61 && toMarker.x > 101);
    passedSecondCorner = passedSecondCorner || (toMarker.x == 141 && toMarker.y > 61);
    // Never off the line.
    ASSERT_EQ(game->field.At(toMarker.x, toMarker.y), kCellCut) << frames;
  }
  EXPECT_TRUE(passedFirstCorner);
  EXPECT_TRUE(passedSecondCorner);
  // 16 cells down, 40 across, 35 down to where its square meets the
  // marker's, 3 cells a frame.
  ASSERT_TRUE(game->dying);
  EXPECT_EQ(frames, 31);
  EXPECT_EQ((Cell{toMarker.x, toMarker.y}), (Cell{141, 96}));
  EXPECT_EQ(game->markerEvents.hitVoices, 1);
  // The other went up the line and out where the cut began.
  EXPECT_FALSE(toStart.active);
  EXPECT_EQ(toStart.y, 33);
  // Held while the miss runs.
  game->SparkStep(0);
  EXPECT_EQ((Cell{toMarker.x, toMarker.y}), (Cell{141, 96}));
}

TEST_F(SparksTest, NoHitWhileACaptureRuns) {
  game->captureRunning = true;
  game->StrikeSparks(141, 90);
  for (int k = 0; k < 10; ++k) game->SparkStep(0);
  EXPECT_FALSE(game->dying);
}

TEST_F(SparksTest, TheRingWrapsAndItsLastPlacesRunToo) {
  for (int k = 0; k < 63; ++k) game->StrikeSparks(101, 45);
  EXPECT_EQ(game->nextSpark, 126);
  game->StrikeSparks(120, 61);
  EXPECT_EQ(game->nextSpark, 1);
  EXPECT_EQ(game->sparks[126].dir, kDirRight);
  EXPECT_EQ(game->sparks[0].dir, kDirLeft);
  game->frameMs = 0;
  game->SparkStep(126);
  EXPECT_EQ(game->sparks[126].x, 123);
}

TEST_F(SparksTest, GoneWithTheCut) {
  game->StrikeSparks(101, 45);
  game->CancelCut();  // the end of a run back
  EXPECT_EQ(ActiveSparks(), 0);

  SetUp();
  game->StrikeSparks(101, 45);
  game->MissCancelCut();
  EXPECT_EQ(ActiveSparks(), 0);
}

}  // namespace
