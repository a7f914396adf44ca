// The frame recorder's choice of which frames to record and compare: a frame
// repeating its reference is matched to the end; frames that keep changing
// pause recording for a while, and the pauses end once frames repeat again.
// The boxes kept of a batch's quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/Surfaces.h"

namespace {

using namespace gfx;

class FrameRecorderTest : public ::testing::Test {
 protected:
  // One frame of `draws` commands, the first draw's colour `tag`; what it
  // did: 'S' skipped (matched to the end), 'M' matched then materialised,
  // 'L' recorded without a reference, '-' not recorded.
  char Frame(uint32_t tag, int draws = 3) {
    recorder.Begin(&backBuffer, &depth);
    const FrameRecorder::Mode start = recorder.GetMode();
    for (int i = 0; i < draws; ++i) {
      if (!recorder.Recording()) break;
      Command c;
      c.key.kind = CommandKey::Kind::DrawTL;
      c.key.color = i == 0 ? tag : uint32_t(i);
      c.key.vertexBytes = sizeof(vertices);
      c.target = &backBuffer;
      c.depth = &depth;
      const bool wasMatching = recorder.Matching();
      if (recorder.Append(c, vertices) == FrameRecorder::Appended::Stored && wasMatching)
        recorder.Materialised();
    }
    char what = '-';
    if (start == FrameRecorder::Mode::Live) what = 'L';
    if (start == FrameRecorder::Mode::Matching) {
      const bool skip = recorder.CanSkip(backBuffer.Version(), depth.Version());
      if (!skip && recorder.Matching()) recorder.Materialised();
      what = skip ? 'S' : 'M';
    }
    recorder.EndFrame(backBuffer.Version(), depth.Version());
    return what;
  }

  std::string Frames(const std::string& tags) {
    std::string out;
    for (char t : tags) out += Frame(uint32_t(t));
    return out;
  }

  std::shared_ptr<DeviceLink> link = std::make_shared<DeviceLink>();
  SurfaceImpl backBuffer{link, SurfaceKind::BackBuffer, true, false};
  SurfaceImpl depth{link, SurfaceKind::Depth, false, false};
  FrameRecorder recorder;
  VertexTL vertices[4] = {};
};

TEST_F(FrameRecorderTest, RepeatedFramesAreSkipped) { EXPECT_EQ(Frames("aaaa"), "LSSS"); }

TEST_F(FrameRecorderTest, ChangingFramesPauseRecordingLongerEachTime) {
  // a a: skipped; b fails to repeat: one frame unrecorded, then a reference
  // (L) and a compare (M) that fails again: two, then four, then eight.
  EXPECT_EQ(Frames("aabcdefghijklmnopqrstuvwxyzABCDEFGHI"), std::string("LSM") + "-" + "LM" + "--" +
                                                                "LM" + "----" + "LM" + "--------" +
                                                                "LM" + "--------" + "LM");
}

TEST_F(FrameRecorderTest, AFullRepeatEndsThePauses) {
  // Changing frames, then the picture stands still: recording resumes after
  // the pause, and from then on every frame is skipped.
  std::string changing = Frames("abcdefghijk");
  EXPECT_EQ(changing, std::string("LM") + "-" + "LM" + "--" + "LM" + "--");
  EXPECT_EQ(Frames("zzzzzzzz"), "--LSSSSS");
  // After the repeat, a single change costs one unrecorded frame only.
  EXPECT_EQ(Frames("yyy"), "M-L");
}

TEST_F(FrameRecorderTest, AFrameFailingToRepeatIsDrawnOnUnrecorded) {
  // The pause after it means the frame is no reference: once materialised,
  // nothing more of it is recorded (a batch would be copied for nothing).
  Frames("aa");
  recorder.Begin(&backBuffer, &depth);
  ASSERT_TRUE(recorder.Matching());
  Command c;
  c.key.kind = CommandKey::Kind::DrawTL;
  c.key.vertexBytes = sizeof(vertices);
  c.target = &backBuffer;
  c.depth = &depth;
  c.key.color = uint32_t('a');
  EXPECT_EQ(recorder.Append(c, vertices), FrameRecorder::Appended::Matched);
  c.key.color = 7;  // the reference's second draw has colour 1
  EXPECT_EQ(recorder.Append(c, vertices), FrameRecorder::Appended::Deferred);
  recorder.Materialised();
  EXPECT_FALSE(recorder.Recording());
  EXPECT_FALSE(recorder.CanSkip(backBuffer.Version(), depth.Version()));
  recorder.EndFrame(backBuffer.Version(), depth.Version());
  // Paused one frame, then recorded afresh with no reference.
  EXPECT_EQ(Frames("aaa"), "-LS");
}

// A batch quad's box as the vertices' bounds, a pixel's margin either way,
// worked out plainly: partial redraws skip the quads whose box misses them.
QuadBox PlainBox(const BatchQuad& q) {
  float x0 = q.v[0].x, y0 = q.v[0].y, x1 = x0, y1 = y0;
  for (const VertexTL& v : q.v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
      return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
  }
  auto at = [](double d) { return static_cast<int32_t>(std::clamp(d, -kGuardBand, kGuardBand)); };
  return {at(std::floor(x0)) - 1, at(std::floor(y0)) - 1, at(std::ceil(x1)) + 2,
          at(std::ceil(y1)) + 2};
}

TEST(QuadBoxTest, BoundsTheVerticesWithAPixelsMargin) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    float x[4], y[4];
  };
  const Case cases[] = {
      {{-0.5f, 15.5f, -0.5f, 15.5f}, {-0.5f, -0.5f, 15.5f, 15.5f}},         // a tile
      {{3.25f, 1.75f, 9.0f, -2.5f}, {7.5f, -4.25f, 0.0f, 12.125f}},         // turned, any order
      {{-0.0f, 0.0f, -0.0f, 0.0f}, {0.0f, -0.0f, -0.0f, 0.0f}},             // signed zeros
      {{1e9f, -1e9f, 5.0f, 6.0f}, {-3e7f, 2e7f, 1.0f, 1.0f}},               // past the guard band
      {{1.0f, 2.0f, nan, 4.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},                  // not a number
      {{1.0f, 2.0f, 3.0f, 4.0f}, {0.0f, -inf, 0.0f, 0.0f}},                 // infinite
      {{799.999f, 800.001f, 799.5f, 800.5f}, {599.1f, 599.9f, 0.2f, 0.8f}}  // fractions
  };
  for (const Case& c : cases) {
    BatchQuad q{};
    for (int k = 0; k < 4; ++k) {
      q.v[k].x = c.x[k];
      q.v[k].y = c.y[k];
    }
    const QuadBox want = PlainBox(q), got = BoxOf(q);
    EXPECT_EQ(got.x0, want.x0) << c.x[0];
    EXPECT_EQ(got.y0, want.y0) << c.x[0];
    EXPECT_EQ(got.x1, want.x1) << c.x[0];
    EXPECT_EQ(got.y1, want.y1) << c.x[0];
  }
}

}  // namespace
