// The save and load screen, the backlog and the sound mode allocate nothing
// per frame once open: heap allocations counted over many of their frames
// over the busiest story scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "AllocationCounter.h"
#include "app/Application.h"
#include "input/CInput.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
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

// A gallery of ten thumbnails (or memories) over the story, the first
// released and hovered, so that a picture, placeholders, captions and the
// outline are all drawn.
void OpenGallery(CADV& a, int scene) {
  a.cgMode.list = CgModeList{};
  for (int t = 0; t < 10; ++t) {
    const std::string name = "cg" + std::to_string(t);
    a.cgMode.list.cgs.push_back({name, t, 0});
    a.cgMode.list.thumbnails.push_back({name, t, 1});
  }
  a.omoideMode.list = {10, 10};
  GalleryData_SetCg(0);
  GalleryData_SetMemory(1);
  theApp.cursorPos[0] = 100;
  theApp.cursorPos[1] = 200;
  if (scene == CADV::SCENE_CGMODE) {
    a.CGMODE_Init();
  } else {
    a.OMOIDEMODE_Init();
  }
  a.scene = scene;
}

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
                   CADV::SCENE_BACKLOG},
        OpenScreen{"moviemode",
                   [](CADV& a) {
                     for (int k = 1; k <= 9; ++k) GalleryData_SetMovie(k);
                     a.MOVIEMODE_Init();
                     a.scene = CADV::SCENE_MOVIEMODE;
                   },
                   CADV::SCENE_MOVIEMODE},
        OpenScreen{"soundmode",
                   [](CADV& a) {
                     a.SOUNDMODE_Init();
                     // This game has no list: a full one, every title drawn.
                     SoundModeList& list = a.soundMode.list;
                     for (int i = 0; i < SoundModeList::kMaxEntries; ++i) {
                       list.entries[i] = {"track " + std::to_string(i), "none.ogg"};
                     }
                     list.count = SoundModeList::kMaxEntries;
                     a.scene = CADV::SCENE_SOUNDMODE;
                   },
                   CADV::SCENE_SOUNDMODE},

        OpenScreen{"cg_gallery", [](CADV& a) { OpenGallery(a, CADV::SCENE_CGMODE); },
                   CADV::SCENE_CGMODE},
        OpenScreen{"memories_gallery", [](CADV& a) { OpenGallery(a, CADV::SCENE_OMOIDEMODE); },
                   CADV::SCENE_OMOIDEMODE}),
    [](const ::testing::TestParamInfo<OpenScreen>& p) { return std::string(p.param.name); });

}  // namespace
