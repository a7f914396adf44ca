// Input scripts: the reader's forms and errors, and the player.
#include <gtest/gtest.h>

#include "input/CInput.h"
#include "platform/input/InputScript.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

using Kind = input::ScriptEvent::Kind;

// Follows an input script from its text to the devices. ParseInputScript turns lines into events
// or reports the line and the reason, LoadInputScript does the same for a file and puts its path
// in front of the message, and ScriptPlayer applies the events of a frame to a ScriptedInput. A
// CInput polling that same state then shows what a game would see. Apply has to run before the
// polls of its frame.
TEST(InputScript, EveryForm) {
  const struct {
    const char* line;
    Kind kind;
    // The meaning depends on the kind, and fields a kind does not use stay 0. For keys and buttons
    // value is 1 for down and 0 for up; a mouse line has its x in value, so "7 mouse 400 -20"
    // gives 400 and -20. An axis is stored by number, y as 1 and rz as 5, and a centred hat as -1.
    int frame, pad, index, value, y;
  } cases[] = {
      {"3 key 0x1C down", Kind::Key, 3, 0, 0x1C, 1, 0},
      {"3 key 0X1c up", Kind::Key, 3, 0, 0x1C, 0, 0},
      {"3 key 1 up", Kind::Key, 3, 0, 0x02, 0, 0},  // a digit names its key
      {"0 key return DOWN", Kind::Key, 0, 0, 0x1C, 1, 0},
      {"0 key RCONTROL down", Kind::Key, 0, 0, 0x9D, 1, 0},
      {"7 mouse 400 -20", Kind::Mouse, 7, 0, 0, 400, -20},
      {"1 button 2 down", Kind::Button, 1, 0, 2, 1, 0},
      {"1 wheel +3", Kind::Wheel, 1, 0, 0, 3, 0},
      {"1 wheel -1", Kind::Wheel, 1, 0, 0, -1, 0},
      {"2 pad 15 button 31 up", Kind::PadButton, 2, 15, 31, 0, 0},
      {"2 pad 0 axis rz 65535", Kind::PadAxis, 2, 0, 5, 65535, 0},
      {"2 pad 1 axis Y 0", Kind::PadAxis, 2, 1, 1, 0, 0},
      {"2 pad 1 hat 27000", Kind::PadHat, 2, 1, 0, 27000, 0},
      {"2 pad 1 hat center", Kind::PadHat, 2, 1, 0, -1, 0},
      {"\t9  key  S  down   # hold S\r", Kind::Key, 9, 0, 0x1F, 1, 0},
  };
  for (const auto& c : cases) {
    std::vector<input::ScriptEvent> events;
    int line = 0;
    std::string error;
    ASSERT_TRUE(input::ParseInputScript(c.line, &events, &line, &error)) << c.line << ": " << error;
    // Stops the test here if there is no event, because events[0] is read next.
    ASSERT_EQ(events.size(), 1u) << c.line;
    const input::ScriptEvent& e = events[0];
    EXPECT_EQ(e.kind, c.kind) << c.line;
    EXPECT_EQ(e.frame, c.frame) << c.line;
    EXPECT_EQ(e.pad, c.pad) << c.line;
    EXPECT_EQ(e.index, c.index) << c.line;
    EXPECT_EQ(e.value, c.value) << c.line;
    EXPECT_EQ(e.y, c.y) << c.line;
    EXPECT_EQ(e.line, 1);
  }
}

TEST(InputScript, BadLinesNameTheirLineAndWhatIsWrong) {
  const struct {
    const char* line;
    // Only a part of the message. Many rows sit just past a limit: 65536 for an axis, 36000 for a
    // hat, pad 16, button 32. Key 28 fails although 0x1C is the same number, because a code must
    // be written in hexadecimal.
    const char* says;
  } cases[] = {
      {"x key S down", "frame number"},
      {"-1 key S down", "frame number"},
      {"99999999999 key S down", "frame number"},
      {"1", "event must follow"},
      {"1 jump", "unknown event 'jump'"},
      {"1 key FOO down", "unknown key 'FOO'"},
      {"1 key 0x00 down", "unknown key '0x00'"},
      {"1 key 28 down", "unknown key '28'"},
      {"1 key 0x100 down", "unknown key"},
      {"1 key S pressed", "'down' or 'up'"},
      {"1 key S", "too few fields"},
      {"1 key S down now", "unexpected 'now'"},
      {"1 mouse 1", "too few fields"},
      {"1 mouse a b", "two whole numbers"},
      {"1 button 3 down", "mouse button 0, 1 or 2"},
      {"1 wheel 0", "wheel notches"},
      {"1 wheel ++1", "wheel notches"},
      {"1 pad 16 button 0 down", "pad number 0..15"},
      {"1 pad 0 button 32 down", "pad button 0..31"},
      {"1 pad 0 axis w 5", "axis x, y, z"},
      {"1 pad 0 axis x 65536", "axis value"},
      {"1 pad 0 hat 36000", "hat direction"},
      {"1 pad 0 slider 5", "'button', 'axis' or 'hat'"},
      {"1 pad 0", "too few fields"},
  };
  for (const auto& c : cases) {
    std::vector<input::ScriptEvent> events;
    int line = 0;
    std::string error;
    const std::string text = std::string("# first\n0 key S down\n\n") + c.line + "\n1 key W down\n";
    EXPECT_FALSE(input::ParseInputScript(text, &events, &line, &error)) << c.line;
    EXPECT_EQ(line, 4) << c.line;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
  }
}

TEST(InputScript, LoadNamesTheFileAndLine) {
  testsupport::TempDir dir;
  dir.Write("keys.txt", "0 key S down\n1 key S sideways\n");
  std::vector<input::ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(input::LoadInputScript(dir / "keys.txt", &events, &error));
  // Finding the text at position 0 means that the message starts with the path and the line
  // number; the rest is left open.
  EXPECT_EQ(error.rfind(dir / "keys.txt:2: ", 0), 0u) << error;
  EXPECT_FALSE(input::LoadInputScript(dir / "missing.txt", &events, &error));
  EXPECT_EQ(error, dir / "missing.txt: cannot be read");
  // A directory cannot be loaded as a script either.
  EXPECT_FALSE(input::LoadInputScript(dir.path(), &events, &error));
  dir.Write("empty.txt", "# nothing yet\n");
  EXPECT_TRUE(input::LoadInputScript(dir / "empty.txt", &events, &error));
  // The vector is the one used for the failed loads, so this also shows that the good first line
  // of keys.txt has not stayed in it.
  EXPECT_TRUE(events.empty());
}

class ScriptPlayerTest : public ::testing::Test {
 protected:
  // Uses EXPECT because the ASSERT macros return without a value, which a function returning the
  // events cannot do.
  std::vector<input::ScriptEvent> Parse(const std::string& text) {
    std::vector<input::ScriptEvent> events;
    int line = 0;
    std::string error;
    EXPECT_TRUE(input::ParseInputScript(text, &events, &line, &error)) << error;
    return events;
  }
  input::ScriptedInput state;
};

// Keys are sampled, so a key down and up before the poll is never seen; a
// mouse tap is an event and counts.
TEST_F(ScriptPlayerTest, FramesInOrderAKeyBetweenTwoPollsIsMissedAMouseTapIsNot) {
  // The release of W in frame 2 is written before its press in frame 1. The player goes by frame
  // number, so W is down in frame 1 only.
  input::ScriptPlayer player(
      Parse("2 key W up\n"
            "1 key W down\n"
            "1 key S down\n"
            "1 key S up\n"  // down and up before the poll: never seen
            "2 button 1 down\n"
            "2 button 1 up\n"
            "3 pad 2 button 4 down\n"));
  // The highest pad number in the script plus one: pad 2 makes three pads. The state needs this
  // count before Init, or pad 2 would be absent.
  EXPECT_EQ(player.PadCount(), 3);
  state.padCount = player.PadCount();
  CInput in;
  ASSERT_TRUE(in.Init(input::CreateScriptedSource(&state)));
  // One row per frame, from 0 to 3.
  const struct {
    bool w, s, rightClick, padButton;
  } expect[] = {{false, false, false, false},
                {true, false, false, false},
                {false, false, true, false},
                {false, false, false, true}};
  for (int frame = 0; frame < 4; ++frame) {
    // No window is needed, as this script does not move the mouse.
    player.Apply(frame, &state, nullptr);
    in.PollKeyboard();
    in.PollMouse();
    in.PollPads();
    EXPECT_EQ(in.IsKeyHeld(0x11), expect[frame].w) << frame;
    EXPECT_EQ(in.ConsumeMouseClick(1), expect[frame].rightClick) << frame;
    // The button is already up again at the poll, so the click above comes from the recorded press
    // and not from the button's state.
    EXPECT_FALSE(in.IsMouseHeld(1)) << frame;
    EXPECT_EQ(in.ConsumeKeyPress(0x1F), expect[frame].s) << frame;
    EXPECT_EQ(in.IsPadButtonHeld(2, 4), expect[frame].padButton) << frame;
  }
}

TEST_F(ScriptPlayerTest, MouseWheelAndPadAxes) {
  auto win = window::CreateWindow(true);
  ASSERT_TRUE(win->Create("player", 0, 0));
  input::ScriptPlayer player(
      Parse("0 mouse 100 50\n0 mouse 120 40\n0 wheel +1\n0 wheel +2\n"
            "0 pad 0 axis x 5\n0 pad 0 hat 9000\n5 pad 0 hat center\n"));
  player.Apply(0, &state, win.get());
  int x = 0, y = 0;
  win->CursorPos(&x, &y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 40);
  // The movement adds up over the frame: 100 and then 20 more make 120, 50 and then 10 less make
  // 40. The cursor simply ends at the last place.
  EXPECT_EQ(state.dx, 120);
  EXPECT_EQ(state.dy, 40);
  // The notches of one frame add up as well, 1 + 2.
  EXPECT_EQ(state.wheel, 3 * input::kWheelNotch);
  EXPECT_EQ(state.pads[0].x, 5);
  EXPECT_EQ(state.pads[0].hats[0], 9000u);
  // A frame jumped over still has its events applied.
  player.Apply(10, &state, win.get());
  // The hat was centred in frame 5, but Apply went from 0 straight to 10.
  EXPECT_EQ(state.pads[0].hats[0], input::kHatCentred);
}

}  // namespace
