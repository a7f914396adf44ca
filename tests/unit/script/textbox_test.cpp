// The message window's printing, limits and animation without a device,
// and its commands and printing states in process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/os/Os.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "script/CTEXTBOX.h"
#include "support/GameDir.h"
#include "support/TempDir.h"

namespace {

// Test text is written in UTF-8, while the box holds its lines and names in Shift-JIS, so each
// expected or given Japanese string goes through here.
std::string S(const char* utf8) { return text::Utf8ToSjis(utf8); }

std::string Repeat(const char* utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += S(utf8);
  return out;
}

class TextboxTest : public ::testing::Test {
 protected:
  // Step(-1) empties the box before each test. The y of 444 shows up in markerY only: the tests
  // expect glyphX and glyphY relative to the text area.
  void SetUp() override {
    box.SetPos(0.0f, 444.0f);
    box.Step(-1);
  }
  CTEXTBOX box;
};

TEST_F(TextboxTest, LineLimitIsThirtyCharacters) {
  struct Case {
    std::string text;
    bool kept;
  };
  // The limit counts characters, not bytes: 29 kana plus "ab" is 60 bytes, just like 30 kana, yet
  // its 31 characters are refused. A refused line is replaced by a notice, and SetLine still
  // returns 0.
  const Case cases[] = {
      {Repeat("あ", 30), true},
      {Repeat("あ", 31), false},
      // Single-byte characters count as characters too.
      {Repeat("あ", 29) + "ab", false},
      {"", true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(box.SetLine(1, c.text), 0);
    EXPECT_EQ(box.lines[1] == c.text, c.kept) << c.text.size();
    if (!c.kept) {
      EXPECT_EQ(box.lines[1], text::J("◆文字数制限オーバー◆"));
    }
  }
  EXPECT_EQ(box.lineLength[1], 0);
  EXPECT_EQ(box.SetLine(-1, "x"), -1);
  EXPECT_EQ(box.SetLine(3, "x"), -1);
}

TEST_F(TextboxTest, FullLinePrintsEveryCharacter) {
  box.SetLine(0, Repeat("あ", 30));
  // Step(1) prints as far as it can in one call. It returns 1 when the message is complete, 2 when
  // it stops at a page marker and 0 while text remains.
  EXPECT_EQ(box.Step(1), 1);
  EXPECT_EQ(box.glyphCount, 30);
  EXPECT_EQ(box.glyphX[29], 29 * 24);
  EXPECT_EQ(box.cursorLine, -1);
  EXPECT_EQ(box.pageCount, 1);
  EXPECT_EQ(box.Step(0), 1);  // complete stays complete
}

TEST_F(TextboxTest, PageMarkerStopsAndTheRestPrintsAfter) {
  box.SetLine(0, S("あい▽うえ"));
  box.SetLine(1, S("お"));
  EXPECT_EQ(box.Step(1), 2);
  EXPECT_EQ(box.glyphCount, 3);  // the marker takes a cell as a blank
  EXPECT_EQ(box.markerX, 3 * 24 + 40);
  EXPECT_EQ(box.markerY, 444 + 10);
  EXPECT_EQ(box.Step(1), 1);
  EXPECT_EQ(box.glyphCount, 6);
  EXPECT_EQ(box.glyphX[5], 0);
  EXPECT_EQ(box.glyphY[5], 32);
  EXPECT_EQ(box.markerY, 444 + 32 + 10);
  EXPECT_EQ(box.pageCount, 2);
}

TEST_F(TextboxTest, StepZeroPrintsOneCharacterAndSkipsSingleBytes) {
  // The first call passes over "a" to print its kana, the second passes over "bc" and the space.
  // Printing the last character still returns 0; completion is reported by the call that finds
  // nothing left.
  box.SetLine(0, S("aあbc い"));
  EXPECT_EQ(box.Step(0), 0);
  EXPECT_EQ(box.glyphCount, 1);
  EXPECT_EQ(box.Step(0), 0);
  EXPECT_EQ(box.glyphCount, 2);
  EXPECT_EQ(box.glyphX[1], 24);  // the letters took no column
  EXPECT_EQ(box.Step(0), 1);
}

TEST_F(TextboxTest, EmptyLinesAreSkippedAndResetClearsAll) {
  box.SetLine(2, S("え"));
  EXPECT_EQ(box.Step(1), 1);
  EXPECT_EQ(box.glyphY[0], 64);
  EXPECT_EQ(box.glyphX[0], 0);
  box.Step(-1);
  EXPECT_EQ(box.glyphCount, 0);
  EXPECT_EQ(box.pageCount, 0);
  EXPECT_TRUE(box.lines[2].empty());
  EXPECT_EQ(box.markerX, 40);
  EXPECT_EQ(box.Step(1), 1);  // an empty message counts as complete
}

TEST_F(TextboxTest, GlyphBoundOfNinetySix) {
  // Lines set past the limit (as SetLine never does) stop at the bound.
  for (std::string& line : box.lines) line = Repeat("あ", 40);
  // Three lines of 40 make 120 characters, more than the 96 glyphs there is room for. Text
  // remains, so Step keeps returning 0 and a further call must not write past the arrays.
  EXPECT_EQ(box.Step(1), 0);
  EXPECT_EQ(box.glyphCount, CTEXTBOX::kMaxGlyphs);
  EXPECT_EQ(box.Step(1), 0);
  EXPECT_EQ(box.glyphCount, CTEXTBOX::kMaxGlyphs);
}

TEST_F(TextboxTest, NameLimitIsSevenCharacters) {
  box.SetName(Repeat("ミ", 7));
  EXPECT_EQ(box.name, Repeat("ミ", 7));
  EXPECT_EQ(box.nameLength, 7);
  box.SetName(Repeat("ミ", 8));
  EXPECT_EQ(box.name, text::J("◆文字数オーバー"));
  EXPECT_EQ(box.nameLength, 8);
}

TEST_F(TextboxTest, ColourZeroIsStoredAsOne) {
  box.SetColor(0);
  EXPECT_EQ(box.color, 1);
  box.SetColor(0x0FFF);
  EXPECT_EQ(box.color, 0x0FFF);
}

TEST_F(TextboxTest, MarkerAdvancesEvery33MsAndWraps) {
  box.SetMarker(true);
  // Time left over between calls counts: 32 ms is one short of a frame and the next 1 ms completes
  // it. Thirteen more frames make 14 in all, which brings the marker back to frame 0.
  box.Draw(32);
  EXPECT_EQ(box.markerFrame, 0);
  box.Draw(1);
  EXPECT_EQ(box.markerFrame, 1);
  box.Draw(33 * 13);
  EXPECT_EQ(box.markerFrame, 0);
  int x = 0, y = 0;
  // Cells are 32 pixels wide, eight to a row, and the marker's start at column 2 of row 3. Frame 5
  // is thus the last cell of that row and frame 6 opens row 4.
  CTEXTBOX::MarkerCell(5, &x, &y);
  EXPECT_EQ(x, 7 * 32);
  EXPECT_EQ(y, 96);
  CTEXTBOX::MarkerCell(6, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 128);
}

TEST_F(TextboxTest, GlyphCellsSplitBetweenTheSheets) {
  int x = 0, y = 0;
  // A sheet's first 64 glyphs fill eight rows of eight, so 63 is the bottom right cell. Glyph 89
  // is number 25 of the second sheet: 25 % 8 = 1 and 25 / 8 = 3.
  CTEXTBOX::GlyphCell(63, &x, &y);
  EXPECT_EQ(x, 7 * 32);
  EXPECT_EQ(y, 7 * 32);
  CTEXTBOX::GlyphCell(89, &x, &y);  // the last of a full message
  EXPECT_EQ(x, 1 * 32);
  EXPECT_EQ(y, 3 * 32);  // beside the marker's first cell (2, 3)
  EXPECT_NE(box.GlyphSheet(63), box.GlyphSheet(64));
}

// Runs the effect in 16 ms frames; the frames it took.
int RunEffect(CTEXTBOX& box, int kind) {
  box.StartEffect(kind);
  int frames = 0;
  // The frame cap keeps an effect that never ends from hanging the test; its 1000 frames then fail
  // the upper bound.
  while (box.IsEffectRunning() && frames < 1000) {
    box.Draw(16);
    ++frames;
  }
  return frames;
}

TEST_F(TextboxTest, EffectsEndAfterTheirDelays) {
  for (int kind = 0; kind < 4; ++kind) {
    const int frames = RunEffect(box, kind);
    // The last row starts after 448 ms at the earliest and ends within 511
    // ms plus 255 / 32 frames of change.
    EXPECT_GE(frames * 16, 448 + 128) << kind;
    // In 16 ms frames the two bounds allow 36 to 42 frames.
    EXPECT_LE(frames * 16, 512 + 16 * 10) << kind;
    EXPECT_EQ(box.alpha, 255);
  }
}

// The text commands and the printing states, in process.
class TextCommandsTest : public ::testing::Test {
 protected:
  // Some tests call this again for each case, so it must rebuild everything a script changes: the
  // system record, the log and the CADV object.
  void SetUp() override {
    os::SetGameDir(dir.path());
    systemRecord = SystemRecord{};
    ClearLog();
    adv = std::make_unique<CADV>(theApp);
    adv->replayOrigin = 6;
    adv->ResetSpeakers();
  }
  void Run(const std::string& utf8, int frames) {
    // A failed assertion here leaves only Run, not the calling test, whose own checks still
    // execute without any frame having run.
    ASSERT_TRUE(adv->script.LoadFromText("SCP\\t.scp", testsupport::GameText(utf8)));
    for (int i = 0; i < frames; ++i) adv->Script_Exec();
  }
  bool Logged(const std::string& utf8) const {
    for (const std::string& l : LogLines()) {
      // Log lines are kept in Shift-JIS and are converted before the search, so that callers can
      // pass UTF-8.
      if (text::SjisToUtf8(l).find(utf8) != std::string::npos) return true;
    }
    return false;
  }

  // Members are destroyed in reverse order, so adv goes first, while the game directory still
  // exists.
  testsupport::TempDir dir;
  std::unique_ptr<CADV> adv;
};

TEST_F(TextCommandsTest, SpeakerTable) {
  // The table mixes the forms the parser must take: a blank line, "on" and "On", and entry 200,
  // which is out of range. The assignment after it shows that a faulty entry doesn't stop the
  // script.
  Run("@def_text\n{\n1 ミナト 0FFF on\n\n200 カイ F00F On\n2 x 0 off\n}\n$[1] = 1\n", 1);
  const CADV::Speaker* s = adv->speakers;
  EXPECT_EQ(std::string(s[1].name), S("ミナト"));
  EXPECT_EQ(s[1].color, 0x0FFF);
  EXPECT_EQ(s[1].showName, 1);
  // A number out of range goes to entry 0, with the message.
  EXPECT_EQ(std::string(s[0].name), S("カイ"));
  EXPECT_EQ(s[0].color, 0xF00F);
  EXPECT_EQ(s[0].showName, 1);
  EXPECT_EQ(s[2].color, 0);
  EXPECT_EQ(s[2].showName, 0);
  // Entry 3 isn't in the table, so it keeps the colour that ResetSpeakers gave it.
  EXPECT_EQ(s[3].color, 0xFFFF);
  EXPECT_TRUE(Logged("@def_text: errror"));
  EXPECT_TRUE(Logged("$[1] (0) -> (1)"));  // the dispatcher went on
}

TEST_F(TextCommandsTest, MessageWithVoicesAndTooManyLines) {
  // The empty argument between v1 and v2 takes up no voice slot, so v2 lands in slot 1. The fourth
  // text line is one too many: it is logged and the first three are kept.
  Run("@def_text\n{\n1 ミナト 0 on\n}\n@text,1,v1,,v2\n{\nあ\nい\nう\nえ\n},nowait\n", 1);
  EXPECT_EQ(adv->scriptState, 1);
  EXPECT_EQ(adv->voiceSlots[0], "v1");
  EXPECT_EQ(adv->voiceSlots[1], "v2");
  EXPECT_TRUE(adv->voiceSlots[2].empty());
  EXPECT_TRUE(adv->voicePending);
  EXPECT_TRUE(adv->nowait);
  EXPECT_TRUE(adv->nameShown);
  EXPECT_EQ(adv->textbox.color, 1);  // colour 0 prints transparent
  EXPECT_EQ(adv->textbox.lines[2], S("う"));
  EXPECT_TRUE(Logged("テキストが3行以上設定されています。"));
  EXPECT_EQ(adv->backlog.backlogCount, 1);
  EXPECT_EQ(std::string(adv->backlog.entries[0].name), S("ミナト"));
  EXPECT_EQ(std::string(adv->backlog.entries[0].lines[1]), S("い"));
}

TEST_F(TextCommandsTest, MessageFaults) {
  struct Case {
    const char* script;
    const char* logged;
    int state;
  };
  // An unknown speaker number is only logged and the message still starts (state 1). A missing
  // brace leaves no message to show, so the state stays 0.
  const Case cases[] = {
      {"@text,128\n{\nあ\n}\n", "@text: errror", 1},
      {"@text,0\n{\nあ\n", "nor found } in @text", 0},
      {"@text,0\n", "not found { in @text", 0},
      {"@def_text\n{\n1 a 0 on\n", "not found } in @def_text", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Run(c.script, 1);
    EXPECT_TRUE(Logged(c.logged)) << c.script;
    EXPECT_EQ(adv->scriptState, c.state) << c.script;
  }
}

TEST_F(TextCommandsTest, MessageWithoutVoicesKeepsVoicePending) {
  // Both starting values are tried because a message without voices must neither set the flag nor
  // clear it.
  for (const bool pending : {false, true}) {
    SetUp();
    adv->voicePending = pending;
    Run("@text,0\n{\nあ\n}\n", 1);
    EXPECT_EQ(adv->voicePending, pending);
  }
}

TEST_F(TextCommandsTest, AutoModeGoesOnAfterItsWait) {
  systemRecord.autoSpeed = 2;  // 3,000 ms
  systemRecord.textSpeed = 7;
  Run("@text,0\n{\nあ\n}\n", 1);
  adv->autoMode = true;
  adv->frameMs = 16;
  int frames = 0;
  while (adv->scriptState != 0 && frames < 1000) {
    adv->Script_Proc();
    ++frames;
  }
  // One frame prints the message; the wait ends once past 3,000 ms.
  EXPECT_EQ((frames - 1) * 16, 3008);
}

}  // namespace
