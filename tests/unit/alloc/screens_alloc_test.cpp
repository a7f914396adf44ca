// The save and load screen and the backlog allocate nothing per frame once
// open: heap allocations counted over many of their frames over the
// busiest story scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "AllocationCounter.h"
#include "app/Application.h"
#include "input/CInput.h"
#include "resources/Log.h"
#include "screens/CADV.h"
#include "support/BusyStory.h"

namespace {

constexpr int kMeasuredFrames = 250;

struct OpenScreen {
  const char* name;
  std::function<void(CADV&)> open;
  int scene;
};

void PrintTo(const OpenScreen& s, std::ostream* os) { *os << s.name; }

class ScreenAllocation : public ::testing::TestWithParam<OpenScreen> {};

TEST_P(ScreenAllocation, NoneAcrossSteadyFrames) {
  const OpenScreen& s = GetParam();
  // Two messages, so that the backlog has an entry to show.
  const std::string tail = "@text,0\n{\nあ\n},nowait\n" + testsupport::BusyMessage();
  testsupport::BusyStory story(std::string("alloc screen ") + s.name, tail);
  ASSERT_TRUE(story.Ready());
  systemRecord.textSpeed = 7;
  for (int i = 0; i < 60; ++i) story.Frame();
  ASSERT_EQ(story.adv->backlog.backlogCount, 2);
  s.open(*story.adv);
  // Long enough for the buttons to slide in and every text to be made once.
  for (int i = 0; i < 60; ++i) story.Frame();
  ASSERT_EQ(story.adv->scene, s.scene);

  const long linesBefore = static_cast<long>(LogLines().size());
  alloccount::Start();
  for (int i = 0; i < kMeasuredFrames; ++i) story.Frame();
  const long allocations = alloccount::Stop();
  const long logged = static_cast<long>(LogLines().size()) - linesBefore;
  EXPECT_LE(allocations, logged + logged / 4 + 1);
  EXPECT_EQ(story.adv->scene, s.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenAllocation,
    ::testing::Values(
        OpenScreen{"save", [](CADV& a) { a.OpenSaveLoad(true); }, CADV::SCENE_SAVELOAD},
        OpenScreen{"load", [](CADV& a) { a.OpenSaveLoad(false); }, CADV::SCENE_SAVELOAD},
        OpenScreen{"backlog",
                   [](CADV&) {
                     theInput.keyPressed[0xC9] = 1;  // Page Up
                   },
                   CADV::SCENE_BACKLOG}),
    [](const ::testing::TestParamInfo<OpenScreen>& p) { return std::string(p.param.name); });

}  // namespace
