// Scripts run through the real dispatcher, in process: variables,
// conditions, jumps, flag blocks and the command table's log lines.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace {

// The system record, gallery data and log are global and outlive a CADV, so they are cleared
// together with making a new one.
class DispatcherTest : public ::testing::Test {
 protected:
  // The table tests also call this by hand before each row, so it has to work when run repeatedly
  // on the same fixture.
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    GalleryData_Clear();
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
    adv->replayOrigin = 6;
  }

  // ASSERT_TRUE leaves just this helper when loading fails; the calling test carries on and
  // reports its own failures as well. Variables and other state of `adv` are not reset here.
  void Load(const std::string& utf8) {
    ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
  }
  // Runs frames of the dispatcher until the script's end; returns how many.
  int RunToEnd(const std::string& utf8) {
    Load(utf8);
    int frames = 0;
    // A position equal to Count() is still within the script, hence <=. The limit of 100 frames
    // stops a script that never finishes, and the caller then sees it through its own
    // expectations.
    while (adv->script.GetPos() <= adv->script.Count() && frames < 100) {
      adv->Script_Exec();
      ++frames;
    }
    return frames;
  }
  // Log lines are kept in Shift-JIS, so they are converted to match the UTF-8 literals in the
  // tests.
  std::string LogText() const {
    std::string all;
    for (const std::string& l : LogLines()) all += text::SjisToUtf8(l);
    return all;
  }
  bool Logged(const std::string& utf8) const { return LogText().find(utf8) != std::string::npos; }

  // Declared before `adv`, so the CADV is destroyed first and the directory object outlives it.
  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

TEST_F(DispatcherTest, VariableStatements) {
  struct Case {
    const char* script;
    const char* logged;  // "" for no message
    std::function<bool(const CADV&)> check;
  };
  // Indices run up to 100 for $[n] and up to 5 for $FAV[n]; one more is refused with a message. An
  // empty index counts as 0. Setting a variable to -1 leaves it at 0.
  const Case cases[] = {
      {"$[100] = 5\n", "ローカル変数 : $[100] (0) -> (5)",
       [](const CADV& a) { return a.LocalVar(100) == 5; }},
      {"$[101] = 5\n", "最大値(100)を超えた", [](const CADV&) { return true; }},
      {"$FAV[5]++\n", "好感度変数 : $FAV[5] (0) -> (1)",
       [](const CADV& a) { return a.record.favVars[5] == 1; }},
      {"$FAV[6]++\n", "好感度変数番号に指定できる最大値(5)",
       [](const CADV& a) { return a.record.favVars[5] == 0; }},
      {"$[1] = -1\n$[2]++\n", "",
       [](const CADV& a) { return a.LocalVar(1) == 0 && a.LocalVar(2) == 0; }},
      {"$[a] = 1\n$[2]++\n", "", [](const CADV& a) { return a.LocalVar(2) == 0; }},
      {"$[1] = $[2]\n", "", [](const CADV& a) { return a.LocalVar(1) == 0; }},
      {"$1]++\n", "スクリプト変数に[がありません。", [](const CADV&) { return true; }},
      {"$[]++\n", "$[0] (0) -> (1)", [](const CADV& a) { return a.LocalVar(0) == 1; }},
      {"$[2]++\n$[2]++\n$[2]--\n@se_stop 0\n$[3]++\n", "",
       [](const CADV& a) { return a.LocalVar(2) == 1 && a.LocalVar(3) == 1; }},
      {"$[2] = 3\n$[3]++\n", "",
       [](const CADV& a) { return a.LocalVar(2) == 3 && a.LocalVar(3) == 0; }},
  };
  for (const Case& c : cases) {
    SetUp();
    Load(c.script);
    // An assignment ends the frame, even one that changes nothing, so a following $[2]++ or $[3]++
    // has not run yet. Increments, decrements and @se_stop let the frame go on: $[2] goes 1, 2, 1
    // and $[3] still reaches 1.
    adv->Script_Exec();  // one frame
    EXPECT_TRUE(c.check(*adv)) << c.script;
    // An empty text is a check too: the log must then hold no "ERROR".
    if (*c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.script << "\n" << LogText();
    } else {
      EXPECT_EQ(LogText().find("ERROR"), std::string::npos) << c.script;
    }
  }
}

// Changed in a loop, a system variable still costs one write of the file, at
// the end of the frame that changed it.
TEST_F(DispatcherTest, SystemVariableIsWrittenOnceAtTheEndOfTheFrame) {
  Load("$SYS[3]++\n$SYS[3]++\n");
  adv->Script_Exec();
  EXPECT_EQ(systemRecord.sysVars[3], 2);
  // Running the script changes the record in memory; the file appears when
  // SystemData_WriteIfChanged is called.
  EXPECT_FALSE(std::filesystem::exists(dir / "system.dat"));
  SystemData_WriteIfChanged(true);
  const std::string file = testsupport::ReadWholeFile(dir / "system.dat");
  ASSERT_EQ(file.size(), 300u);
  // The system variables are 4 bytes each from offset 128, so index 3 starts at 128 + 12 = 140.
  // The value 2 sits in the first byte, low byte first.
  EXPECT_EQ(static_cast<unsigned char>(file[128 + 4 * 3]), 2);
  EXPECT_TRUE(Logged("システム変数 : $SYS[3] (1) -> (2)"));
  // With the file gone, a needless second write would show by bringing it back.
  std::filesystem::remove(dir / "system.dat");
  SystemData_WriteIfChanged(true);  // nothing changed since: no second write
  EXPECT_FALSE(std::filesystem::exists(dir / "system.dat"));
}

TEST_F(DispatcherTest, Conditions) {
  struct Case {
    int one;  // $[1]
    const char* script;
    // Expected values of $[9], raised inside the block, and $[8], raised in the else-part or after
    // the block.
    int then9, else8;
    const char* logged;
  };
  // In these expressions 0 stands for true and 1 for false. So if( $[1] ) runs its block for 0 and
  // skips it for 1, and with $[1] = 3 the test 3 == 3 gives 0, which makes "== 0" true and "== 1"
  // false. Another value, such as 5, logs a failure and the block runs.
  const Case cases[] = {
      {3, "if( $[1] == 3 ){\n$[9]++\n}else{\n$[8]++\n}\n", 1, 0, "式の結果(true)"},
      {4, "if( $[1] == 3 ){\n$[9]++\n}else{\n$[8]++\n}\n", 0, 1, "式の結果(false)"},
      {2, "if( $[1] > 2 ){\n$[9]++\n}\n$[8]++\n", 0, 1, ""},
      {1, "if( ( $[1] < 2 ) ){\n$[9]++\n}\n", 1, 0, ""},
      {3, "if( $[1] == 3 == 0 ){\n$[9]++\n}\n", 1, 0, ""},
      {3, "if( $[1] == 3 == 1 ){\n$[9]++\n}\n$[8]++\n", 0, 1, ""},
      {0, "if( $[1] ){\n$[9]++\n}\n", 1, 0, ""},
      {1, "if( $[1] ){\n$[9]++\n}\n$[8]++\n", 0, 1, ""},
      {5, "if( $[1] ){\n$[9]++\n}\n", 1, 0, "式の評価に失敗しました。"},
      // A false block skips only to the first "}", the inner one.
      {0, "if( 1 == 2 ){\nif( 1 == 1 ){\n$[9]++\n}\n$[8]++\n}\n", 0, 1, ""},
      // A refused literal abandons the statement: the block runs as plain script.
      {0, "if( x == 1 ){\n$[9]++\n}\n", 1, 0, "数字以外の文字は使用できません。"},
      {0, "if( 1 != 1 ){\n$[9]++\n}\n", 1, 0, ""},
      {0, "if( $[101] == 0 ){\n$[9]++\n}\n", 1, 0, "最大値(100)"},
      {0, "if( 1 == 1 ) )\n){\n$[9]++\n}\n", 1, 0, ")が多すぎます。"},
      {0, "if( 1 == 2 ){\n$[9]++\n", 0, 0, "{に対応する}がありません。"},
      {0, "if( 1 == 1\n", 0, 0, "if( に対応する ){ が見つかりません。"},
  };
  for (const Case& c : cases) {
    SetUp();
    // This has to follow SetUp, which replaces `adv` and its variables.
    adv->LocalVar(1) = c.one;
    RunToEnd(c.script);
    EXPECT_EQ(adv->LocalVar(9), c.then9) << c.script;
    EXPECT_EQ(adv->LocalVar(8), c.else8) << c.script;
    if (*c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.script << "\n" << LogText();
    }
  }
}

// A closing "}" does not pop the stack: the entry of the first block is still there when the
// script ends. The stack's size is therefore not the nesting depth.
TEST_F(DispatcherTest, IfStackKeepsEntriesUntilElse) {
  RunToEnd("if( 1 == 1 ){\n}\nif( 1 == 2 ){\n}else{\n$[8]++\n}\n");
  EXPECT_EQ(adv->LocalVar(8), 1);
  ASSERT_EQ(adv->ifStack.size(), 2u);  // the true block and the entered else-part
  EXPECT_TRUE(adv->ifStack[0]);
  EXPECT_FALSE(adv->ifStack[1]);
  // The closing "}" of a block that ran is reported as no command.
  EXPECT_TRUE(Logged("そのような命令はありません。(})"));
}

// Had the first jump gone back to the earlier label, $[1] would have been raised more than once.
// It goes forward instead, past $[2]++.
TEST_F(DispatcherTest, Jumps) {
  // A label before and after the position: the later one wins.
  RunToEnd("a:\n$[1]++\n@jump *a\n$[2]++\na:\n$[3]++\n@jump *gone\n$[4]++\n");
  EXPECT_EQ(adv->LocalVar(1), 1);
  EXPECT_EQ(adv->LocalVar(2), 0);
  EXPECT_EQ(adv->LocalVar(3), 1);
  EXPECT_EQ(adv->LocalVar(4), 1);  // reading goes on after a missing label
  EXPECT_TRUE(Logged("JUMP : ラベル *a "));
  EXPECT_TRUE(Logged("ERROR : ラベル *gone はスクリプトファイル SCP\\t.scp にありません。"));
}

// Script_Exec has to give up by itself after some number of jumps. The test has no limit of its
// own, so without that it would hang here.
TEST_F(DispatcherTest, JumpingInACircleStillEndsTheFrame) {
  Load("a:\n$[1]++\n@jump *a\n");
  adv->Script_Exec();
  EXPECT_GT(adv->LocalVar(1), 0);
  adv->Script_Exec();  // and goes on next frame
}

TEST_F(DispatcherTest, UnknownWordsAndArgumentErrors) {
  // None of these four lines stops the script, as the message for the last one shows. @se_play 9
  // is refused for its argument, while 0 passes that check and fails later. The error text counts
  // lines from 1 and adds ".SCP" to the script's name.
  RunToEnd("@bogus\n@se_play 9\n@se_play 0\n@bgm_stop x\n");
  EXPECT_TRUE(Logged("そのような命令はありません。(@bogus)"));
  EXPECT_TRUE(
      Logged("(SCP\\t.scp.SCP)2行目 : error : '@se_play 9' :　コマンド引数に問題があります。"));
  EXPECT_TRUE(Logged("@se_play failed. 0"));  // nothing loaded in the slot
  EXPECT_TRUE(Logged("'@bgm_stop x'"));
}

TEST_F(DispatcherTest, FlagBlocks) {
  adv->cgList = {"cg01"};
  // "CG01" finds the list entry "cg01", so case does not matter. If it were not found, the block
  // would run, as the one for "other" does.
  RunToEnd("#if CG01\n$[1]++\n#endif\n$[2]++\n#if other\n$[3]++\n#endif\n");
  EXPECT_EQ(adv->LocalVar(1), 0);  // locked: skipped to "#endif"
  EXPECT_EQ(adv->LocalVar(2), 1);
  EXPECT_EQ(adv->LocalVar(3), 1);  // not in the list: runs after the message
  EXPECT_TRUE(Logged("フラグのないファイル名です。 : other"));

  // The index is the position in cgList, so 0 releases "cg01".
  GalleryData_SetCg(0);
  adv->LocalVar(1) = 0;
  RunToEnd("#if cg01\n$[1]++\n#endif\n");
  EXPECT_EQ(adv->LocalVar(1), 1);
}

TEST_F(DispatcherTest, MemoryFlags) {
  // The valid number comes last, so its flag also proves that the two refused ones, on either side
  // of 1-20, did not stop the script.
  RunToEnd("@OMOIDE_FLAG_SET 21\n@OMOIDE_FLAG_SET 0\n@OMOIDE_FLAG_SET 20\n");
  EXPECT_TRUE(GalleryData_MemoryReleased(20));
  EXPECT_TRUE(Logged("思い出フラグ[20]を設定しました。"));
  EXPECT_TRUE(Logged("(1-20)ではありません。 -> 21"));
  EXPECT_TRUE(Logged("(1-20)ではありません。 -> 0"));
}

TEST_F(DispatcherTest, WaitHoldsTheScriptAndSkipEndsIt) {
  Load("@wait 500\n$[1]++\n");
  adv->Script_Exec();
  ASSERT_TRUE(adv->waitActive);
  // No frame loop runs here, so the test sets the frame time itself; 500 / 100 gives the five
  // flips expected below.
  adv->frameMs = 100;
  int frames = 0;
  while (adv->waitActive && frames < 10) {
    adv->Script_Flip();
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  // Script_Flip counts the wait down but reads no script lines; these wait for the next
  // Script_Exec.
  EXPECT_EQ(adv->LocalVar(1), 0);

  Load("@wait 500\n");
  adv->Script_Exec();
  // A held skip ends the whole 500 ms at the next flip, whatever time is left.
  adv->skipHeld = true;
  adv->Script_Flip();
  EXPECT_FALSE(adv->waitActive);
}

TEST_F(DispatcherTest, FrameEndingCommands) {
  Load("@keywait\n$[1]++\n");
  adv->Script_Exec();
  EXPECT_EQ(adv->scriptState, 3);
  EXPECT_EQ(adv->LocalVar(1), 0);

  // @rollback_on lets the frame go on and @SET_COMMENT ends it, so $[1]++ is not reached. The
  // backslash in the comment becomes a line break.
  Load("@rollback_on\n@SET_COMMENT ab\\cd\n$[1]++\n");
  adv->Script_Exec();
  EXPECT_TRUE(adv->rollbackEnabled);
  EXPECT_STREQ(adv->record.saveComment, "ab\ncd");
  EXPECT_EQ(adv->LocalVar(1), 0);

  Load("@ending_start\n");
  adv->Script_Exec();
  EXPECT_TRUE(adv->endingMode);
}

}  // namespace
