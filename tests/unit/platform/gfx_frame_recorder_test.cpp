// The frame recorder's choice of which frames to record and compare: a frame
// repeating its reference is matched to the end; frames that keep changing
// pause recording for a while, and the pauses end once frames repeat again.
#include <gtest/gtest.h>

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

}  // namespace
