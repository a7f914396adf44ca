// CInput's edges and latches over scripted devices, frame by frame.
#include <gtest/gtest.h>

#include "input/CInput.h"
#include "platform/text/Encoding.h"
#include "resources/Log.h"

namespace {

class CInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLog();
    state.padCount = 2;
    ASSERT_TRUE(in.Init(input::CreateScriptedSource(&state)));
  }
  void TearDown() override { ClearLog(); }

  void Poll() {
    in.PollKeyboard();
    in.PollMouse();
    in.PollPads();
  }

  input::ScriptedInput state;
  CInput in;
};

// One poll: whether the thing is down, then whether somebody asks and what
// the answer must be.
struct Step {
  bool down;
  bool ask;
  bool expect;
};
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(CInputTest, KeyPressesAreReportedOncePerPress) {
  const Sequence cases[] = {
      {"held for frames: one press",
       {{true, true, true}, {true, true, false}, {true, true, false}}},
      {"asked late: still reported",
       {{true, false, false}, {true, false, false}, {true, true, true}}},
      {"never asked: dropped on release", {{true, false, false}, {false, true, false}}},
      {"pressed again", {{true, true, true}, {false, true, false}, {true, true, true}}},
  };
  constexpr int kS = 0x1F;
  for (const Sequence& c : cases) {
    state.keys[kS] = 0;
    Poll();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      state.keys[kS] = c.steps[i].down ? 0x80 : 0;
      Poll();
      EXPECT_EQ(in.IsKeyHeld(kS), c.steps[i].down) << c.name << " step " << i;
      if (c.steps[i].ask) {
        EXPECT_EQ(in.ConsumeKeyPress(kS), c.steps[i].expect) << c.name << " step " << i;
      }
    }
  }
}

TEST_F(CInputTest, MouseClicksLatchLikeKeysWhileHeldIsTheRawButton) {
  state.mouseButtons[1] = 0x80;
  Poll();
  EXPECT_TRUE(in.IsMouseHeld(1));
  EXPECT_TRUE(in.ConsumeMouseClick(1));
  EXPECT_FALSE(in.ConsumeMouseClick(1));
  Poll();
  EXPECT_FALSE(in.ConsumeMouseClick(1));
  EXPECT_FALSE(in.ConsumeMouseClick(0));
  EXPECT_FALSE(in.IsMouseHeld(3));
  EXPECT_FALSE(in.ConsumeMouseClick(-1));
}

// A tap whose press and release both fall between two polls (touchpads,
// `xdotool click`) is only an event: it still counts as one click.
TEST_F(CInputTest, AClickReleasedBeforeThePollCountsOnce) {
  struct Case {
    const char* name;
    bool heldBefore;  // the button was down at the previous poll
    bool downNow;     // and is down at this one
  };
  const Case cases[] = {
      {"tapped between polls", false, false},
      {"released and pressed again while held", true, true},
      {"released and tapped again", true, false},
  };
  for (const Case& c : cases) {
    state.mouseButtons[0] = c.heldBefore ? 0x80 : 0;
    Poll();
    in.ConsumeMouseClick(0);
    state.mouseButtons[0] = c.downNow ? 0x80 : 0;
    state.mousePressed[0] = 1;
    Poll();
    EXPECT_TRUE(in.ConsumeMouseClick(0)) << c.name;
    EXPECT_FALSE(in.ConsumeMouseClick(0)) << c.name;
    Poll();
    EXPECT_FALSE(in.ConsumeMouseClick(0)) << c.name << ": counted twice";
  }
  // Held without a new press: no second click.
  state.mouseButtons[0] = 0x80;
  Poll();
  in.ConsumeMouseClick(0);
  Poll();
  EXPECT_FALSE(in.ConsumeMouseClick(0));
}

TEST_F(CInputTest, AFailedReadKeepsThePreviousState) {
  state.keys[0x11] = 0x80;
  state.mouseButtons[0] = 0x80;
  state.pads[0].buttons[3] = 0x80;
  Poll();
  state.readable = false;
  state.keys[0x11] = 0;
  state.mouseButtons[0] = 0;
  state.pads[0].buttons[3] = 0;
  Poll();
  EXPECT_TRUE(in.IsKeyHeld(0x11));
  EXPECT_TRUE(in.IsMouseHeld(0));
  EXPECT_TRUE(in.IsPadButtonHeld(0, 3));
  state.readable = true;
  Poll();
  EXPECT_FALSE(in.IsKeyHeld(0x11));
  EXPECT_FALSE(in.IsMouseHeld(0));
  EXPECT_FALSE(in.IsPadButtonHeld(0, 3));
}

TEST_F(CInputTest, PadButtonLatch) {
  const Sequence cases[] = {
      {"held before anyone asks", {{true, false, false}, {true, true, true}, {true, true, false}}},
      {"released for one poll", {{true, true, true}, {false, false, false}, {true, true, true}}},
      {"up means not reported", {{false, true, false}}},
  };
  for (const Sequence& c : cases) {
    state.pads[1].buttons[31] = 0;
    Poll();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      state.pads[1].buttons[31] = c.steps[i].down ? 0x80 : 0;
      Poll();
      if (c.steps[i].ask) {
        EXPECT_EQ(in.ConsumePadButton(1, 31), c.steps[i].expect) << c.name << " step " << i;
      }
    }
  }
}

TEST_F(CInputTest, WheelStepsAndTheirPause) {
  // A delta of 15 or less is no step.
  state.wheel = 15;
  Poll();
  EXPECT_EQ(in.ConsumeWheel(), 0);

  state.wheel = input::kWheelNotch;
  Poll();
  EXPECT_EQ(in.ConsumeWheel(), 1);
  EXPECT_EQ(in.ConsumeWheel(), 0);
  // The next four polls count the pause down and ignore the wheel.
  for (int frame = 1; frame <= 4; ++frame) {
    state.wheel = input::kWheelNotch;
    Poll();
    EXPECT_EQ(in.ConsumeWheel(), 0) << frame;
  }
  state.wheel = -input::kWheelNotch;
  Poll();
  EXPECT_EQ(in.ConsumeWheel(), -1);

  // Five polls on, a step waits until it is asked for, or cleared.
  for (int frame = 0; frame < 5; ++frame) Poll();
  state.wheel = 2 * input::kWheelNotch;
  Poll();
  Poll();
  EXPECT_TRUE(in.wheelUp);
  in.ClearWheel();
  EXPECT_EQ(in.ConsumeWheel(), 0);
}

TEST_F(CInputTest, HatReportsEachNewDirectionOnce) {
  struct HatStep {
    uint32_t hat;
    int ask;
    bool consumed;
    bool held;
  };
  const HatStep steps[] = {
      {0, 0, true, true},
      {0, 0, false, true},  // held up: once
      {9000, 0, false, false},
      {9000, 9000, true, true},
      {0, 0, true, true},  // back to up after right: up again
      {input::kHatCentred, 0, false, false},
      {0, 0, true, true},              // centred in between: reported again
      {0x0000FFFFu, 0, false, false},  // only the low 16 bits say centred
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    state.pads[0].hats[0] = steps[i].hat;
    Poll();
    EXPECT_EQ(in.ConsumeHat(0, steps[i].ask), steps[i].consumed) << i;
    EXPECT_EQ(in.IsHatHeld(0, steps[i].ask), steps[i].held) << i;
  }
}

TEST_F(CInputTest, AbsentPadsAndBadIndexesAnswerNothing) {
  state.pads[0].x = 100;
  state.pads[0].rz = 200;
  for (auto& b : state.pads[0].buttons) b = 0x80;
  Poll();
  int32_t x, y, z;
  in.GetPadAxes(0, &x, &y, &z);
  EXPECT_EQ(x, 100);
  in.GetPadRotations(0, &x, &y, &z);
  EXPECT_EQ(z, 200);
  for (int pad : {-1, 2, 16, 1000}) {
    in.GetPadAxes(pad, &x, &y, &z);
    EXPECT_EQ(x, 32767);
    EXPECT_EQ(y, 32767);
    EXPECT_EQ(z, 32767);
    in.GetPadRotations(pad, &x, &y, &z);
    EXPECT_EQ(x, 32767);
    EXPECT_FALSE(in.IsPadButtonHeld(pad, 0));
    EXPECT_FALSE(in.ConsumePadButton(pad, 0));
    EXPECT_FALSE(in.IsHatHeld(pad, 0));
  }
  EXPECT_FALSE(in.IsPadButtonHeld(0, 32));
  EXPECT_FALSE(in.IsPadButtonHeld(0, -1));
  EXPECT_FALSE(in.IsKeyHeld(256));
  EXPECT_FALSE(in.ConsumeKeyPress(-1));

  CInput none;  // never initialised: everything answers false
  none.PollKeyboard();
  none.PollMouse();
  none.PollPads();
  EXPECT_FALSE(none.IsKeyHeld(0x1F));
  EXPECT_FALSE(none.ConsumePadButton(0, 0));
  EXPECT_FALSE(none.Init(nullptr));
}

TEST_F(CInputTest, EnumerationLogsEachPadAndStopsAtSixteen) {
  ClearLog();
  state.padCount = input::kMaxPads;
  ASSERT_TRUE(in.Init(input::CreateScriptedSource(&state)));
  EXPECT_TRUE(in.padsReady);
  EXPECT_EQ(in.padCount, 16);
  ASSERT_EQ(in.padNames.size(), 16u);
  EXPECT_EQ(in.padNames[3], "Scripted pad 3");
  ASSERT_EQ(LogLines().size(), 16u);
  EXPECT_EQ(text::SjisToUtf8(LogLines()[1]),
            "[ : 0] ゲームパッド[1] インスタンス名[Scripted pad 1] "
            "プロダクト名[zonar input script] デバイス[ゲームパッド]\n");
  // Before the first read a pad's hat is centred, not pointing up.
  state.readable = false;
  Poll();
  EXPECT_FALSE(in.IsHatHeld(0, 0));
  int32_t x, y, z;
  in.GetPadAxes(0, &x, &y, &z);
  EXPECT_EQ(y, 32767);
}

}  // namespace
