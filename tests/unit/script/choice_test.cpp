// Choices and clickable regions through the real dispatcher and handlers,
// without a device: parsing, hover, keys, decide, the countdown and taking.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "input/CInput.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "script/Choice.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

// Codes that index theInput's 256 key entries.
constexpr int kUp = 0xC8;
constexpr int kDown = 0xD0;
constexpr int kEnter = 0x1C;

// These tests drive the dispatcher and the per-frame step directly instead of running whole CADV
// frames, so SetUp and Frame fill in the frame time and the mouse state that those steps read.
class ChoiceTest : public ::testing::Test {
 protected:
  // Also called by hand in the middle of a test, so it has to rebuild everything: the old CADV is
  // replaced, and the record, log and keys are cleared.
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    ClearLog();
    for (int k = 0; k < 256; ++k) theInput.keyHeld[k] = theInput.keyPressed[k] = 0;
    theApp.windowActive = true;
    adv = std::make_unique<CADV>(theApp);
    adv->replayOrigin = 6;
    // The countdown adds this much per frame, and the frame counts expected below depend on it.
    adv->frameMs = 16;
    adv->mouseInside = true;
  }

  // Loads the script and runs the dispatcher once: the choice opens.
  void Open(const std::string& utf8) {
    ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
    // The dispatcher is not run again after a choice is taken, so the reader stays at the target
    // and NextWord can show where it went.
    adv->Script_Exec();
  }
  void Frame(int x, int y, bool click = false) {
    adv->cursor[0] = x;
    adv->cursor[1] = y;
    adv->leftClick = click;
    adv->Script_Flip();
    adv->leftClick = false;
  }
  // Frame does not clear this flag. The tests rely on a press being used up by the frame that
  // reads it.
  void Press(int key) { theInput.keyPressed[key] = 0x80; }
  // The next command word the dispatcher would meet.
  std::string NextWord() {
    // Skips line ends and empty tokens until a word comes, so it may be called only where a
    // command still follows. It moves the reader, and a second call would give the word after.
    for (;;) {
      const std::string t = adv->script.GetToken();
      if (t != "\n" && t != "\r" && !t.empty()) return t;
    }
  }
  bool Logged(const std::string& utf8) const {
    for (const std::string& l : LogLines()) {
      // Log lines are kept in Shift_JIS, while the expected texts here are UTF-8.
      if (text::SjisToUtf8(l).find(utf8) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

// A different command follows each place the reader can land, so one word identifies the outcome:
// @wait behind the block, @exit for a, @keywait for b, @text_cls for c.
constexpr const char* kFour =
    "@select {\n北へ,*a\n南へ,*b\n東へ,*c\n西へ,next.scp\n}\n@wait 1\na:\n@exit\nb:\n@keywait\n"
    "c:\n@text_cls\n";

TEST(ChoiceRows, BarPositionsForEachCount) {
  // Row n - 1 holds the tops for n bars. Bars are 60 apart and the group stays centred: each bar
  // fewer moves the first down by 30, so two bars start at 172 + 60 = 232.
  const int expected[4][4] = {{262}, {232, 292}, {202, 262, 322}, {172, 232, 292, 352}};
  for (int n = 1; n <= 4; ++n) {
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(172 + ChoiceRowOffset(n, i), expected[n - 1][i]) << n << i;
  }
}

TEST_F(ChoiceTest, SelectParsesTheBlockAndOpens) {
  Open(kFour);
  EXPECT_EQ(adv->scriptState, 5);
  EXPECT_EQ(adv->choices.choiceCount, 4);
  EXPECT_EQ(adv->choices.choiceSelected, 0);
  // A target without a star names a file and is stored as written.
  EXPECT_EQ(adv->choices.plainEntries[3].target, "next.scp");
  EXPECT_EQ(NextWord(), "@wait");  // the reader stands behind the block
}

TEST_F(ChoiceTest, BrokenSelectBlocksOpenNothing) {
  const struct {
    const char* script;
    const char* logged;
  } cases[] = {
      {"@select\n", "not found { in @select"},
      {"@select {\na,*a\n", "not found } in @select"},
      {"@select {\nno comma here\n}\n", "no entry in @select"},
      {"@battle_select {\na,*a,0\n", "not found } in @battle_select"},
      {"@battle_select {\na,*a\n},10,*t\n", "コマンド引数に問題があります"},
      {"@battle_select {\na,*a,0\n},10\n", "コマンド引数に問題があります"},
  };
  for (const auto& c : cases) {
    // Gives each case a new CADV and an empty log, so a message from an earlier case cannot
    // satisfy this one.
    SetUp();
    Open(c.script);
    EXPECT_TRUE(Logged(c.logged)) << c.script;
    // Matches only the timed block whose entry lacks its number; for that one just the message is
    // checked.
    if (std::string(c.script).find("a,*a\n}") == std::string::npos) {
      EXPECT_EQ(adv->scriptState, 0) << c.script;
    }
  }
}

TEST_F(ChoiceTest, ArrowKeysWrapAround) {
  Open(kFour);
  const struct {
    int key, from, to;
  } cases[] = {{kUp, 0, 3}, {kDown, 3, 0}, {kDown, 1, 2}, {kUp, 2, 1}};
  for (const auto& c : cases) {
    adv->choices.choiceSelected = c.from;
    Press(c.key);
    // The point (0, 0) is outside every bar, so hovering cannot override what the key selects.
    Frame(0, 0);
    EXPECT_EQ(adv->choices.choiceSelected, c.to) << c.key << " from " << c.from;
  }
}

TEST_F(ChoiceTest, ClickOutsideEveryBarDoesNothing) {
  Open(kFour);
  // The bars run from 172 to 200, 232 to 260, 292 to 320 and 352 to 380, with both edges excluded.
  for (const int y : {172, 200, 230, 380}) {  // edges and gaps are outside
    Frame(300, y, true);
    EXPECT_EQ(adv->scriptState, 5) << y;
  }
  // The height is inside the first bar, so only x keeps this click out.
  Frame(144, 186, true);  // left edge, strict
  EXPECT_EQ(adv->scriptState, 5);
}

TEST_F(ChoiceTest, ClickOnABarJumpsToItsLabel) {
  Open(kFour);
  Frame(300, 240, true);  // second bar: 232..260
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_EQ(NextWord(), "@keywait");
  EXPECT_TRUE(Logged("JUMP : ラベル *b "));
}

TEST_F(ChoiceTest, DecideTakesTheHighlightedEntryWherever) {
  Open(kFour);
  // Setting the flag twice before a frame is still one press: the selection moves from 1 to 2, not
  // to 3.
  Press(kDown);
  Press(kDown);
  Frame(300, 240);  // hover selects 1, then Down moves to 2
  Frame(0, 0);
  Press(kEnter);
  Frame(0, 0);
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_EQ(NextWord(), "@text_cls");
}

TEST_F(ChoiceTest, FileTargetAlwaysAddsTheExtension) {
  Open(kFour);
  adv->choices.choiceSelected = 3;
  Press(kEnter);
  Frame(0, 0);
  // The script state goes back to 0 even though the file could not be loaded, and the name is that
  // of the file tried.
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_EQ(adv->script.GetName(), "SCP\\next.scp.scp");
  EXPECT_TRUE(Logged("ERROR: Load fail [next.scp]"));
}

TEST_F(ChoiceTest, MissingLabelGoesOnAfterTheBlock) {
  Open("@select {\na,*nowhere\n}\n@keywait\n");
  Press(kEnter);
  Frame(0, 0);
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_TRUE(Logged("ERROR : ラベル *nowhere はスクリプトファイル SCP\\t.scp にありません。"));
  EXPECT_EQ(NextWord(), "@keywait");
}

// The last field of an entry is the number compared with variable 99. After the block come the
// limit in seconds, 10 for 10000 ms, and the label taken when time runs out.
constexpr const char* kTimed =
    "@battle_select {\n戦う,*fight,0\n逃げる,*run,1\n隠れる,*hide,2\n},10,*timeout\n@keywait\n"
    "fight:\n@exit\nrun:\n@exit\nhide:\n@text_cls\ntimeout:\n@wait 1\n";

TEST_F(ChoiceTest, IgnoredTimedChoiceTimesOutAndBeepsLate) {
  Open(kTimed);
  ASSERT_EQ(adv->scriptState, 50);
  EXPECT_EQ(adv->choices.timeLimit, 10000);
  EXPECT_EQ(adv->choices.choiceCount, 3);
  int frames = 0;
  int firstBeepFrame = -1;
  // The cap of 1000 frames ends the loop should the countdown never finish.
  while (adv->scriptState == 50 && frames < 1000) {
    Frame(0, 0);
    ++frames;
    if (firstBeepFrame < 0 && adv->choices.lastBeepedSegment != 0) firstBeepFrame = frames;
  }
  // 626 x 16 = 10016 is the first elapsed above 10000.
  EXPECT_EQ(frames, 626);
  // Segment 21 is spent once 7000 ms have passed before a frame's draw.
  EXPECT_EQ(firstBeepFrame, 439);
  EXPECT_EQ(adv->choices.lastBeepedSegment, 29);
  EXPECT_EQ(NextWord(), "@wait");
}

TEST_F(ChoiceTest, EntriesBelowVariable99AreHiddenAndSkipped) {
  Open(kTimed);
  // Entries numbered 0 and 1 fall below 2, which leaves only the third.
  adv->LocalVar(99) = 2;
  Frame(300, 230);  // row 0: number 0, not available
  Frame(300, 262);  // row 1: number 1
  // The selection stays at its starting value, although entry 0 itself is not available.
  EXPECT_EQ(adv->choices.choiceSelected, 0);
  Frame(300, 300);  // row 2: number 2
  EXPECT_EQ(adv->choices.choiceSelected, 2);
  // Down passes over both hidden entries and comes round to 2 again.
  Press(kDown);
  Frame(0, 0);
  EXPECT_EQ(adv->choices.choiceSelected, 2);  // the only one available
  Frame(300, 340, true);                      // row 3: no entry parsed
  EXPECT_EQ(adv->scriptState, 50);
  Frame(300, 300, true);
  EXPECT_EQ(NextWord(), "@text_cls");
}

TEST_F(ChoiceTest, MenuStopsTheClockButTheDialogDoesNot) {
  Open(kTimed);
  adv->inGameMenuOpen = true;
  // 700 frames make 11200 ms, more than the limit, so a running clock would have ended the choice.
  for (int i = 0; i < 700; ++i) Frame(0, 0);
  EXPECT_EQ(adv->scriptState, 50);
  EXPECT_EQ(adv->choices.choiceElapsed, 0);
  adv->inGameMenuOpen = false;
  adv->confirmOpen = true;
  // Clicks on the second row in every frame. Had the dialog let one through, the next word would
  // be @exit.
  for (int i = 0; i < 700 && adv->scriptState == 50; ++i) Frame(300, 262, true);
  EXPECT_EQ(adv->scriptState, 0);
  EXPECT_EQ(NextWord(), "@wait");  // timed out, not the clicked row
}

class ClickableTest : public ChoiceTest {
 protected:
  void SetUp() override {
    ChoiceTest::SetUp();
    // A mask of four pixels in one row, so x alone picks the case under test.
    ASSERT_TRUE(adv->clickable.maskPicture.Create(4, 1));
    auto* p = reinterpret_cast<uint32_t*>(adv->clickable.maskPicture.Pixels());
    p[0] = 0xFFFF0000;  // A
    p[1] = 0x00FFFFFF;  // G, alpha 0
    p[2] = 0x80FF0000;  // half alpha: no region
    p[3] = 0xFF123456;
  }
};

TEST_F(ClickableTest, HitTestMask) {
  const struct {
    // Kinds count from 1 for A to 7 for G. Zero is a point on the mask without a region, and -1 a
    // point outside it, which includes x = 4 and y = 1.
    int x, y, kind;
  } cases[] = {{0, 0, 1}, {1, 0, 7}, {2, 0, 0}, {3, 0, 0}, {4, 0, -1}, {0, 1, -1}, {-1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(adv->HitTestMask(c.x, c.y), c.kind) << c.x << "," << c.y;
}

TEST_F(ClickableTest, CloseTokenPicksTheNextBlock) {
  // A reference to the first kind's row, so the assignments below change the table that
  // ClickableWait reads.
  CADV::ClickableEntry(&seq)[CADV::kClickableSteps] = adv->clickable.clickableTable[0];
  seq[1] = {5, false};
  seq[2] = {7, true};
  seq[3] = {-1, false};
  // A plain step counts on by one, from 0 to 1, and a step marked true gives its own number, 7.
  // Before the -1 and at 31 the counter stays.
  const struct { int counter, expected; } cases[] = {{0, 1}, {1, 7}, {2, 2}, {31, 31}};
  for (const auto& c : cases) {
    adv->clickable.kindCounters[0] = c.counter;
    adv->ClickableWait();
    EXPECT_EQ(adv->scriptState, 6);
    EXPECT_EQ(adv->clickable.kindCounters[0], c.expected) << c.counter;
  }
}

TEST_F(ClickableTest, ClickRunsTheKindsBlock) {
  ASSERT_TRUE(
      adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText("@wait 1\nA2[\n@keywait\n]\n")));
  adv->clickableActive = true;
  // The wait is set up by hand instead of through the command, with the blocks looked up from
  // position 0.
  adv->scriptState = 6;
  adv->clickable.blockPosition = 0;
  // The counter is part of the label: 1 looks for A1, which the script lacks, so the click is
  // logged and the wait goes on.
  adv->clickable.kindCounters[0] = 1;
  Frame(0, 0, true);
  EXPECT_EQ(adv->scriptState, 6);
  EXPECT_TRUE(Logged("@clickable : error : 指定されたラベル(A1)がありません。 [0行目]"));
  Frame(3, 0, true);  // no region there
  adv->clickable.kindCounters[0] = 2;
  Frame(1, 0, true);  // G has no block: still waits
  EXPECT_EQ(adv->scriptState, 6);
  Frame(0, 0, true);
  EXPECT_EQ(adv->scriptState, 0);
  // Counted from zero here, so A is 0, while HitTestMask gives 1 for it.
  EXPECT_EQ(adv->clickable.chosenKind, 0);
  EXPECT_TRUE(Logged("@clickable : A2 execute"));
  // The reader stands inside the A2 block, at its first command.
  EXPECT_EQ(NextWord(), "@keywait");
}

}  // namespace
