// The effect and animation commands through the real dispatcher: what each
// starts, its argument errors, and the end of an "out" tile wipe.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

// Tests drive the CADV in two steps: RunFrame starts an effect from script text, then the test
// calls the drawing or update methods itself to let time pass.
class EffectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    GalleryData_Clear();
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
    adv->replayOrigin = 6;
    adv->scene = CADV::SCENE_SCRIPT;
  }
  // Runs a single frame, which starts effects without moving them on. The CADV stays the same
  // between calls, so a second script acts on what the first one left behind.
  void RunFrame(const std::string& utf8) {
    ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
    adv->Script_Exec();
  }
  // Searches line by line, so a match cannot span two log lines.
  bool Logged(const std::string& utf8) const {
    for (const std::string& l : LogLines()) {
      if (text::SjisToUtf8(l).find(utf8) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

TEST_F(EffectCommandsTest, StartsOrRefuses) {
  struct Case {
    const char* script;
    bool waits;          // effect-busy and scriptState 4
    const char* logged;  // "" for nothing to look for
    std::function<bool(const CADV&)> check;
  };
  // An accepted overlay, quake or raster command makes the script wait; a refused one must leave
  // both the busy flag and the state untouched. The @anime_ commands do not wait even when
  // accepted. For the quake, "hor" becomes direction 1 and "ver" direction 0.
  const Case cases[] = {
      {"@effect_quake hor,500\n", true, "",
       [](const CADV& a) { return a.effects.quakeActive && a.effects.quakeDirection == 1; }},
      {"@effect_quake ver,500\n", true, "",
       [](const CADV& a) { return a.effects.quakeDirection == 0; }},
      {"@effect_quake hor\n", false, "コマンド引数に問題があります。",
       [](const CADV& a) { return !a.effects.quakeActive; }},
      {"@effect_quake side,500\n", false, "コマンド引数に問題があります。",
       [](const CADV& a) { return !a.effects.quakeActive; }},
      {"@effect_white_out 300\n", true, "",
       [](const CADV& a) { return a.effects.overlayActive && a.effects.overlayKind == kWhiteOut; }},
      {"@effect_black_in 300\n", true, "",
       [](const CADV& a) { return a.effects.overlayKind == kBlackIn; }},
      {"@effect_page_out 300\n", true, "",
       [](const CADV& a) { return a.effects.overlayKind == kPageOut; }},
      {"@effect_wipe3_in 300\n", true, "",
       [](const CADV& a) { return a.effects.overlayKind == kWipeIn && a.background.current == 1; }},
      {"@all_raster 10,5,3000,0\n", true, "",
       [](const CADV& a) {
         // The second argument, 5, ends up in rasterB. The three raster commands differ in which
         // layers they mark: @all_raster both, @chr_raster the characters alone.
         return a.effects.rasterBackground && a.effects.rasterCharacters &&
                a.effects.rasterB == 5.0f;
       }},
      {"@chr_raster 10,5,3000,0\n", true, "",
       [](const CADV& a) { return !a.effects.rasterBackground && a.effects.rasterCharacters; }},
      {"@bg_raster 10,5,3000\n", false, "コマンド引数に問題があります。",
       [](const CADV& a) { return !a.effects.rasterBackground; }},
      {"@anime_set 1,2,300\n@anime_set 40,1,1\n", false, "",
       [](const CADV& a) {
         // Entry 1 keeps its values although the next line names entry 40, which lies outside the
         // table.
         return a.animation.table[1].picture == 2 && a.animation.table[1].wait == 300;
       }},
      {"@anime_set 1,2\n", false, "@anim_set failed : [引数エラー] : @anime_set 1,2 ",
       [](const CADV& a) { return a.animation.table[1].picture == 0; }},
      {"@anime_load 7,x.png\n", false, "コマンド引数に問題があります。",
       [](const CADV&) { return true; }},
      {"@anime_load 3,gone.png\n", false,
       "@anime_load failed. ANIME_NO(3) [CHR(2) BUFFER(1)] : gone.png",
       [](const CADV&) { return true; }},
      {"@anime_start\n", false, "", [](const CADV& a) { return a.animation.playing; }},
  };
  for (const Case& c : cases) {
    SetUp();
    // Set beforehand so that the check below proves that a waiting effect brings the window back.
    adv->windowHiddenByUser = true;
    RunFrame(c.script);
    EXPECT_EQ(adv->effectBusy, c.waits) << c.script;
    // State 4 goes together with effectBusy; without an effect to wait for, the state stays 0.
    EXPECT_EQ(adv->scriptState, c.waits ? 4 : 0) << c.script;
    if (c.waits) {
      EXPECT_FALSE(adv->windowHiddenByUser) << c.script;
    }
    if (*c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.script;
    }
    EXPECT_TRUE(c.check(*adv)) << c.script;
  }
}

// The animation draws through character slots 1 and 2, so stopping it hides both and must leave
// slot 0 alone. Visibility is set by hand because no picture is loaded here.
TEST_F(EffectCommandsTest, AnimationStopHidesItsSlots) {
  RunFrame("@anime_start\n");
  adv->characters[1].visible = adv->characters[2].visible = true;
  adv->characters[0].visible = true;
  RunFrame("@anime_stop\n");
  EXPECT_FALSE(adv->animation.playing);
  EXPECT_FALSE(adv->characters[1].visible || adv->characters[2].visible);
  EXPECT_TRUE(adv->characters[0].visible);
}

TEST_F(EffectCommandsTest, WipeOutEndsOnAnEmptyBlackScreen) {
  // Both this flag and nameShown start opposite to their expected end values, so the end of the
  // wipe must have changed them.
  adv->windowHiddenByScript = false;
  adv->nameShown = true;
  RunFrame("@effect_wipe3_out 1000\n");
  adv->frameMs = 16;
  // A wipe of 1000 ms takes 63 frames of 16 ms at normal speed, so 100 leaves room, and a wipe
  // that never ends still leaves the loop.
  for (int i = 0; i < 100 && adv->effectBusy; ++i) adv->DrawOverlayAndItsEnd();
  EXPECT_FALSE(adv->effectBusy);
  EXPECT_EQ(adv->scriptState, 0);
  // The overlay stays active after the effect has stopped being busy. These are separate facts:
  // the script may go on while the black screen is held.
  EXPECT_TRUE(adv->effects.overlayActive);
  EXPECT_EQ(adv->effects.FadeAlpha(), 255);
  EXPECT_TRUE(adv->windowHiddenByScript);
  EXPECT_FALSE(adv->nameShown);
  EXPECT_EQ(adv->windowAlpha, 0.0f);
}

TEST_F(EffectCommandsTest, QuakeMovesTheLayersOnlyWhileItRuns) {
  RunFrame("@effect_quake hor,100\n");
  adv->frameMs = 16;
  adv->UpdateQuake();
  // The first frame shows the full 8 pixels, since the strength falls with the time already passed
  // and that is still 0.
  EXPECT_EQ(adv->layerOffsetX, 8.0f);
  EXPECT_EQ(adv->layerOffsetY, 0.0f);
  // 100 ms end after 7 frames of 16 ms (112 ms), well within the 20 allowed. Ending also puts the
  // offset back to 0, or the layers would stay shifted.
  for (int i = 0; i < 20 && adv->effectBusy; ++i) adv->UpdateQuake();
  EXPECT_FALSE(adv->effectBusy);
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_EQ(adv->layerOffsetX, 0.0f);
}

TEST_F(EffectCommandsTest, NewStoryStartsOnAClearScreen) {
  // With length 0 the first drawn frame is the last one, so after two draws the black screen is
  // merely held. That is the state StartNewStory has to clear.
  RunFrame("@effect_black_out 0\n");
  adv->frameMs = 16;
  adv->DrawOverlay();
  adv->DrawOverlay();
  ASSERT_TRUE(adv->effects.overlayActive);
  // The animation and the offset are set directly, to give StartNewStory something to undo. The
  // named script is not created by the test, and the clearing is expected all the same.
  adv->animation.Start(0);
  adv->layerOffsetY = 5.0f;
  adv->StartNewStory("SCP\\none.scp");
  EXPECT_FALSE(adv->effects.overlayActive);
  EXPECT_FALSE(adv->animation.playing);
  EXPECT_EQ(adv->layerOffsetY, 0.0f);
}

}  // namespace
