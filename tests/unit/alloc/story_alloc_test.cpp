// The story engine allocates nothing per frame once a scene is set up:
// heap allocations counted over many frames of the busiest scene in each of
// its steady states.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "AllocationCounter.h"
#include "resources/Log.h"
#include "screens/CADV.h"
#include "support/BusyStory.h"

namespace {

constexpr int kMeasuredFrames = 250;

struct SteadyState {
  const char* name;
  std::string tail;                        // the script after the scene's set-up
  int textSpeed;                           // 0 prints a character every 250 ms, 7 at once
  bool clickThrough;                       // a click during warm-up leaves the message
  std::function<bool(const CADV&)> holds;  // true before and after the count
};

void PrintTo(const SteadyState& s, std::ostream* os) { *os << s.name; }

const std::string& Message() {
  static const std::string message = testsupport::BusyMessage();
  return message;
}

class StoryAllocation : public ::testing::TestWithParam<SteadyState> {};

TEST_P(StoryAllocation, NoneAcrossSteadyFrames) {
  const SteadyState& s = GetParam();
  testsupport::BusyStory story(std::string("alloc ") + s.name, s.tail);
  ASSERT_TRUE(story.Ready());
  systemRecord.textSpeed = s.textSpeed;
  // Long enough for the first characters to print and for every command
  // of the steady state to have run once (a looped effect's round is at
  // most 1000 ms).
  for (int i = 0; i < 120; ++i) story.Frame(s.clickThrough && i == 40);
  ASSERT_EQ(story.adv->scene, CADV::SCENE_SCRIPT);
  ASSERT_TRUE(story.adv->characters[2].visible);
  ASSERT_TRUE(s.holds(*story.adv));

  const long linesBefore = static_cast<long>(LogLines().size());
  alloccount::Start();
  for (int i = 0; i < kMeasuredFrames; ++i) story.Frame();
  const long allocations = alloccount::Stop();
  // The log keeps every line for the whole run, so a line logged in a
  // frame is the one allocation allowed: its own string and, now and
  // then, a block of the queue.
  const long logged = static_cast<long>(LogLines().size()) - linesBefore;
  EXPECT_LE(allocations, logged + logged / 4 + 1);
  EXPECT_TRUE(s.holds(*story.adv));
}

INSTANTIATE_TEST_SUITE_P(
    SteadyStates, StoryAllocation,
    ::testing::Values(
        SteadyState{"printing", Message(), 0, false,
                    [](const CADV& a) { return a.scriptState == 1; }},
        SteadyState{"click_wait", Message(), 7, false,
                    [](const CADV& a) { return a.scriptState == 3 && a.clickMarkerShown; }},
        SteadyState{"quake", Message() + testsupport::kLoopedQuake, 7, true,
                    [](const CADV& a) { return a.effects.quakeActive; }},
        SteadyState{"colour_fade", Message() + testsupport::kLoopedFade, 7, true,
                    [](const CADV& a) { return a.effects.overlayActive && a.effectBusy; }},
        SteadyState{
            "raster", Message() + testsupport::kLoopedRaster, 7, true,
            [](const CADV& a) { return a.effects.rasterBackground && a.effects.rasterCharacters; }},
        // A command name too long for a string's inline buffer, every frame.
        SteadyState{"dispatcher_loop",
                    Message() + "loop:\n$[1]++\n@charname_window show\n@wait 16\n@jump *loop\n", 7,
                    true, [](const CADV& a) { return a.scriptState == 0 && a.LocalVar(1) > 0; }},
        // A message every other frame into a full backlog: each takes the
        // scene's snapshot and drops the oldest entry.
        SteadyState{"message_loop",
                    Message() + "loop:\n@text,1\n{\nあいう\n},nowait\n@jump *loop\n", 7, true,
                    [](const CADV& a) { return a.backlog.backlogCount > 30; }}),
    [](const ::testing::TestParamInfo<SteadyState>& p) { return std::string(p.param.name); });

}  // namespace
