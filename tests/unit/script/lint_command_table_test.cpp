// The command table against the runners: every word of the table is handled
// by its own group's runner and by no other, and every command word the
// runners' sources compare with is in the table.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "resources/Log.h"
#include "saved/GalleryData.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

constexpr CommandGroup kRunnerGroups[] = {
    CommandGroup::kFlow,    CommandGroup::kSound,  CommandGroup::kText,  CommandGroup::kChoices,
    CommandGroup::kEffects, CommandGroup::kLayers, CommandGroup::kMovie,
};

class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    GalleryData_Clear();
    ClearLog();
  }
  // A fresh engine with something for the runner to read after the word.
  std::unique_ptr<CADV> Engine() {
    auto adv = std::make_unique<CADV>(theApp);
    adv->replayOrigin = 6;
    EXPECT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText("A,0,0,0\n{\n}\n")));
    return adv;
  }

  testsupport::TempDir dir;
};

TEST_F(CommandTableTest, EachWordIsHandledByItsGroupAlone) {
  for (const CommandInfo& c : CommandTable()) {
    if (c.group == CommandGroup::kDispatcher) continue;
    const std::string word = c.block == CommandBlock::kMessage ? "@text,0" : std::string(c.word);
    for (CommandGroup g : kRunnerGroups) {
      auto adv = Engine();
      const CommandResult r = RunCommandGroup(*adv, g, word);
      if (g == c.group) {
        EXPECT_NE(r, CommandResult::kNotMine) << word << " is not handled by its group's runner";
      } else {
        EXPECT_EQ(r, CommandResult::kNotMine) << word << " is also handled by another runner";
      }
    }
  }
}

TEST_F(CommandTableTest, WordsOutsideTheTableAreNoRunnersOwn) {
  for (const char* word : {"@se_", "@bgm_", "@movie_", "@jumps", "@text", "@chr_", "jump", ""}) {
    EXPECT_EQ(FindCommand(word), nullptr) << word;
    for (CommandGroup g : kRunnerGroups) {
      auto adv = Engine();
      EXPECT_EQ(RunCommandGroup(*adv, g, word), CommandResult::kNotMine) << word;
    }
  }
}

// A runner that learns a new word without the table would be missed by the
// linter (and by the dispatcher): its sources must name only table words.
TEST_F(CommandTableTest, RunnerSourcesNameOnlyTableWords) {
  const std::string folder = std::string(ZONAR_FIXTURES) + "/../../src/script/";
  // A word compared with (== "@x", != "@x") or a row of a runner's own list ({"@x", ...}).
  const std::regex literal("(==|!=|\\{)\\s*\"(@[A-Za-z0-9_]*[A-Za-z0-9])\"");
  std::set<std::string> seen;
  for (const char* file :
       {"ScriptCommandsFlow.cpp", "ScriptCommandsSound.cpp", "ScriptCommandsText.cpp",
        "ScriptCommandsChoices.cpp", "ScriptCommandsEffects.cpp", "ScriptCommandsLayers.cpp",
        "ScriptCommandsMovie.cpp", "ScriptExec.cpp"}) {
    std::ifstream in(folder + file);
    ASSERT_TRUE(in) << folder + file;
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
      const std::string word = (*it)[2];
      seen.insert(word);
      EXPECT_NE(FindCommand(word), nullptr) << file << " handles " << word << ", not in the table";
    }
  }
  // The scan itself sees the runners' words.
  EXPECT_TRUE(seen.count("@se_play") == 1 && seen.count("@chr_load") == 1 &&
              seen.count("@movie_stop") == 1);
}

TEST(CommandTableRules, ArgumentKinds) {
  struct Case {
    ArgKind kind;
    const char* value;
    bool fits;
  };
  const Case cases[] = {
      {ArgKind::kSeSlot, "7", true},        {ArgKind::kSeSlot, "8", false},
      {ArgKind::kSeSlot, "-1", false},      {ArgKind::kSeSlot, "", false},
      {ArgKind::kPlace, "4", true},         {ArgKind::kPlace, "5", false},
      {ArgKind::kPlace, "-1", false},       {ArgKind::kTime, "0", true},
      {ArgKind::kTime, "-5", false},        {ArgKind::kTime, "x", false},
      {ArgKind::kMemoryFlag, "0", false},   {ArgKind::kMemoryFlag, "20", true},
      {ArgKind::kMemoryFlag, "21", false},  {ArgKind::kAnimePicture, "3", true},
      {ArgKind::kAnimePicture, "4", false}, {ArgKind::kPositions, "AC", true},
      {ArgKind::kPositions, "CA", false},   {ArgKind::kPosition, "AB", false},
      {ArgKind::kBgmStop, "3", true},       {ArgKind::kBgmStop, "4", false},
      {ArgKind::kShowHide, "show", true},   {ArgKind::kShowHide, "Show", false},
      {ArgKind::kLabel, "*", false},        {ArgKind::kMovieFile, "a.mpg", true},
      {ArgKind::kMovieFile, ".mpg", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArgFits(c.kind, c.value), c.fits) << static_cast<int>(c.kind) << " " << c.value;
  }
  EXPECT_TRUE(SpeakerFits("127"));
  EXPECT_FALSE(SpeakerFits("128"));
  EXPECT_EQ(ArgWordIndex(ArgKind::kShowHide, "show"), 1);
  EXPECT_EQ(ArgWordIndex(ArgKind::kScrollDirection, "right"), 3);
  // A message is any token holding "@text,"; whole words come first.
  ASSERT_NE(FindCommand("x@text,1"), nullptr);
  EXPECT_EQ(FindCommand("x@text,1")->block, CommandBlock::kMessage);
  EXPECT_EQ(FindCommand("@def_text")->block, CommandBlock::kSpeakers);
}

}  // namespace
