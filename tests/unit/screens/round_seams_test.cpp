// Where the story meets the action game: "@CALL_ZONAR" hands the stage to
// the host, the story takes over again after a round, the title and a new
// story clear the round and the score, and the script scene has the round's
// head-up display drawn over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "screens/CADV.h"
#include "support/FakeEngineHost.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

// Exercises the hand-over between story and action game with a CADV built on a fake host, which
// records the stages it is given and counts round clears, score clears and head-up display draws.
// SetUp points the game directory at a temporary one and opens an archive with two tiny scripts
// before it creates the engine. The tests then call script, title or frame methods and compare the
// host's records with the engine's state. The game directory and systemArchive are global, so
// TearDown puts them back once the engine is gone.
class RoundSeamsTest : public testing::Test {
 protected:
  void SetUp() override {
    previousGameDir = os::GameDir();
    os::SetGameDir(dir.path());
    // next.scp and startup.scp are the only scripts here; the failing case below relies on
    // gone.scp not being among them.
    ASSERT_TRUE(testsupport::WriteArchive(
        dir / "system.pkd", {{"SCP\\next.scp", testsupport::GameText("$[1] = 1\n")},
                             {"SCP\\startup.scp", testsupport::GameText("$[2] = 1\n")}}));
    ASSERT_TRUE(systemArchive.Open(dir / "system.pkd"));
    ClearLog();
    adv = std::make_unique<CADV>(host);
  }
  void TearDown() override {
    adv.reset();
    systemArchive = PackArchive();
    os::SetGameDir(previousGameDir);
  }
  static bool Logged(const std::string& text) {
    for (const std::string& line : LogLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  std::string previousGameDir;
  // Declared ahead of adv, which is built on it: members are destroyed in reverse order, so the
  // host outlives the engine.
  testsupport::FakeEngineHost host;
  std::unique_ptr<CADV> adv;
};

TEST_F(RoundSeamsTest, CallZonarHandsTheStageOverAndEndsTheFrame) {
  ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp",
                                       testsupport::GameText("@CALL_ZONAR stage01\n$[1] = 5\n")));
  adv->Script_Exec();
  ASSERT_EQ(host.stages.size(), 1u);
  EXPECT_EQ(host.stages[0], "stage01");
  // The variable is set by the line after the command, so 0 shows that the dispatcher stopped
  // there. The second call carries on behind the command and does not hand over the stage again.
  EXPECT_EQ(adv->LocalVar(1), 0);  // nothing after it ran in this frame
  adv->Script_Exec();
  EXPECT_EQ(adv->LocalVar(1), 5);
  EXPECT_EQ(host.stages.size(), 1u);
}

TEST_F(RoundSeamsTest, StoryGoesOnWithTheRoundsScript) {
  const struct {
    const char* what;
    const char* background;
    const char* script;
    const char* path;  // what is loaded
    bool loads;
  } cases[] = {
      {"cleared", "reveal", "next.scp", "SCP\\next.scp", true},
      {"no script named", "", "", "SCP\\startup.scp", true},
      {"a script that is not there", "", "gone.scp", "SCP\\gone.scp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    adv->scene = CADV::SCENE_SCRIPT;
    // Every case starts from a waiting message, an active wait and a tile at -30, so that each
    // value checked below has to come from ResumeAfterRound.
    adv->scriptState = ScriptState::kMessageWait;
    adv->waitActive = true;
    // Goes through current, as an earlier case may have changed which buffer is shown.
    adv->background.buffers[adv->background.current].lastName = "BG\\before.png";
    adv->effects.cells[5][7] = -30.0f;
    adv->ResumeAfterRound(c.background, c.script);

    EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
    EXPECT_FALSE(adv->waitActive);
    EXPECT_EQ(adv->script.GetName(), c.path);
    // Only a script that loads makes the dispatcher idle. After a failed load the message wait
    // stays, although the script already carries the name that was tried.
    EXPECT_EQ(adv->scriptState, c.loads ? ScriptState::kIdle : ScriptState::kMessageWait);
    EXPECT_TRUE(
        Logged((c.loads ? "Load Script [" : "ERROR: Load fail [") + std::string(c.path) + "]"));
    if (!c.loads) {
      // A failed load leaves no old script text to run on.
      EXPECT_EQ(adv->script.GetToken(), "EOF");
    }
    const std::string shown = adv->background.buffers[adv->background.current].lastName;
    // A name is extended to a full path: "reveal" becomes "STAGEDATA\BG\reveal.png". An empty name
    // keeps the picture already shown.
    EXPECT_EQ(shown, *c.background ? "STAGEDATA\\BG\\" + std::string(c.background) + ".png"
                                   : "BG\\before.png");
    EXPECT_EQ(adv->effects.cells[5][7], 255.0f);  // the tiles start covered
  }
}

TEST_F(RoundSeamsTest, TitleClearsTheRoundAndOnlyANewStoryTheScore) {
  adv->title.titleState = TitleState::kEntering;
  adv->Title_Flip();
  EXPECT_EQ(host.roundClears, 1);

  // The second argument marks a special scenario; the call below leaves it out and so clears the
  // score.
  adv->StartNewStory("SCP\\special01.scp", true);
  EXPECT_EQ(host.scoreClears, 0);  // a special scenario keeps the score
  adv->StartNewStory("SCP\\startup.scp");
  EXPECT_EQ(host.scoreClears, 1);
}

TEST_F(RoundSeamsTest, RoundHudOverTheScriptSceneOnly) {
  // Set by hand because Init is not called here; a frame of an engine that is not ready does
  // nothing.
  adv->engineReady = true;
  const struct {
    int scene;
    int draws;
  } cases[] = {{CADV::SCENE_SCRIPT, 1}, {0, 0}};
  for (const auto& c : cases) {
    host.roundHudDraws = 0;
    adv->scene = c.scene;
    adv->Frame(16);
    EXPECT_EQ(host.roundHudDraws, c.draws) << c.scene;
  }
}

}  // namespace
