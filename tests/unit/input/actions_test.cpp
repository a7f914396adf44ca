// The logical actions over the global input object and scripted devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/Application.h"
#include "input/CInput.h"
#include "input/PadSettings.h"
#include "input/PadTypeSetting.h"

namespace {

// Checks how Application turns keys, pad buttons, hats and sticks into the actions 0 to 6. A test
// writes raw device values into the scripted state, calls Frame to have them polled, and then asks
// IsActionTriggered, which can use a press up, or IsActionHeld, which does not. The input object,
// the pad configurations and the chosen setting are global, so the fixture sets them up for each
// test and puts the configurations back afterwards.
class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(padConfigs), std::end(padConfigs), std::begin(savedConfigs));
    for (PadConfig& c : padConfigs) c = PadConfig{};
    // Configuration 1 (the default setting): decide, cancel, 6 on buttons 0, 1, 2.
    padConfigs[0].records[PADREC_BUTTON_1].target = 6;
    padConfigs[0].records[PADREC_BUTTON_2].target = 7;
    padConfigs[0].records[PADREC_BUTTON_3].target = 8;
    SetPadTypeSetting(0);
    // Set before Init, which counts the pads.
    state.padCount = 1;
    ASSERT_TRUE(theInput.Init(input::CreateScriptedSource(&state)));
    app = std::make_unique<Application>();
    // One frame with everything at rest, so that what a test presses next is a new press.
    Frame();
  }
  void TearDown() override {
    // The global input object outlives the fixture, so it must let go of the source that reads
    // this fixture's state.
    theInput.Init(nullptr);
    SetPadTypeSetting(0);
    std::copy(std::begin(savedConfigs), std::end(savedConfigs), std::begin(padConfigs));
  }

  // One frame of input. UpdateMouse comes last because it takes the click and the pad axes from
  // what the polls have just read.
  void Frame() {
    theInput.PollKeyboard();
    theInput.PollMouse();
    theInput.PollPads();
    app->UpdateMouse();
  }

  PadConfig savedConfigs[kPadConfigCount];
  input::ScriptedInput state;
  std::unique_ptr<Application> app;
};

TEST_F(ActionsTest, EachActionsKeys) {
  const struct {
    int action;
    int key;
  } cases[] = {
      {ACTION_UP, 0x11},     {ACTION_UP, 0xC8},     {ACTION_DOWN, 0x1F},   {ACTION_DOWN, 0xD0},
      {ACTION_LEFT, 0x1E},   {ACTION_LEFT, 0xCB},   {ACTION_RIGHT, 0x20},  {ACTION_RIGHT, 0xCD},
      {ACTION_DECIDE, 0x39}, {ACTION_DECIDE, 0x1C}, {ACTION_DECIDE, 0x2C}, {ACTION_CANCEL, 0x2A},
      {ACTION_CANCEL, 0x36}, {ACTION_CANCEL, 0x2D}, {ACTION_6, 0x1D},      {ACTION_6, 0x9D},
      {ACTION_6, 0x2E},
  };
  for (const auto& c : cases) {
    state.keys[c.key] = 0x80;
    Frame();
    // Asks with IsActionHeld, which leaves the press unused for the check of the right action
    // below.
    for (int other = 0; other < 7; ++other) {
      if (other == c.action) continue;
      EXPECT_FALSE(app->IsActionHeld(other, 0)) << c.key << " holds " << other;
    }
    EXPECT_TRUE(app->IsActionTriggered(c.action, 0)) << c.key;
    // The first question has used the press up, so the second in the same frame gets no, while the
    // action still counts as held.
    EXPECT_FALSE(app->IsActionTriggered(c.action, 0)) << c.key;
    EXPECT_TRUE(app->IsActionHeld(c.action, 0)) << c.key;
    state.keys[c.key] = 0;
    Frame();
    EXPECT_FALSE(app->IsActionHeld(c.action, 0)) << c.key;
  }
}

TEST_F(ActionsTest, DirectionsByHatOnlyOnTheAskedPad) {
  const struct {
    int action;
    uint32_t hat;
  } cases[] = {{ACTION_UP, 0}, {ACTION_DOWN, 18000}, {ACTION_LEFT, 27000}, {ACTION_RIGHT, 9000}};
  for (const auto& c : cases) {
    state.pads[0].hats[0] = c.hat;
    Frame();
    // Pad 1 does not exist here. Asking it first also shows that the question does not use up the
    // press on pad 0.
    EXPECT_FALSE(app->IsActionTriggered(c.action, 1)) << c.hat;
    EXPECT_TRUE(app->IsActionTriggered(c.action, 0)) << c.hat;
    EXPECT_FALSE(app->IsActionTriggered(c.action, 0)) << c.hat;
    EXPECT_TRUE(app->IsActionHeld(c.action, 0)) << c.hat;
    EXPECT_FALSE(app->IsActionHeld(ACTION_DECIDE, 0));
    state.pads[0].hats[0] = input::kHatCentred;
    Frame();
  }
}

TEST_F(ActionsTest, ButtonsFollowTheChosenConfiguration) {
  // A target is the pad button number plus 6: 6 is button 0 and 20 is button 14. The targets 5 and
  // 21 lie just outside that range, so they reach no button.
  padConfigs[1].records[PADREC_BUTTON_1].target = 20;  // BUTTON_15: pad button 14
  padConfigs[1].records[PADREC_BUTTON_2].target = 5;   // IRZ: no button
  padConfigs[1].records[PADREC_BUTTON_3].target = 21;  // SLIDER1: no button
  const struct {
    int setting;
    int action;
    int button;  // -1: none may trigger it
  } cases[] =
      {
          {0, ACTION_DECIDE, 0},  {0, ACTION_CANCEL, 1},  {0, ACTION_6, 2},
          {1, ACTION_DECIDE, 14}, {1, ACTION_CANCEL, -1}, {1, ACTION_6, -1},
          {3, ACTION_DECIDE, -1},  // no such configuration
      };
  for (const auto& c : cases) {
    SetPadTypeSetting(c.setting);
    for (int b = 0; b < 32; ++b) {
      state.pads[0].buttons[b] = 0x80;
      Frame();
      // With -1 in the row no button matches, so all 32 must leave the action alone.
      const bool expect = b == c.button;
      EXPECT_EQ(app->IsActionHeld(c.action, 0), expect) << c.setting << " " << b;
      EXPECT_EQ(app->IsActionTriggered(c.action, 0), expect) << c.setting << " " << b;
      EXPECT_FALSE(app->IsActionTriggered(c.action, 0));
      state.pads[0].buttons[b] = 0;
      Frame();
    }
  }
}

TEST_F(ActionsTest, StickUpAndDownTriggerOnceLeftAndRightEveryFrame) {
  const struct {
    int action;
    int axis;  // 0 x, 1 y
    // Up and down need the stick at least 984 away from 32767: 31783 and 33751 just count, while
    // 31784, tried at the end, does not.
    int32_t value;
    bool repeats;
  } cases[] = {
      {ACTION_UP, 1, 31783, false},
      {ACTION_DOWN, 1, 33751, false},
      {ACTION_LEFT, 0, 0, true},
      {ACTION_RIGHT, 0, 65535, true},
  };
  for (const auto& c : cases) {
    int32_t& axis = c.axis == 0 ? state.pads[0].x : state.pads[0].y;
    axis = c.value;
    Frame();
    EXPECT_TRUE(app->IsActionTriggered(c.action, 0)) << c.action;
    // Asking does not use up left and right, so they answer yes again within the frame. Up and
    // down answer once and then stay silent until the stick has been let go.
    EXPECT_EQ(app->IsActionTriggered(c.action, 0), c.repeats) << c.action << " same frame";
    for (int frame = 0; frame < 3; ++frame) {
      Frame();
      EXPECT_EQ(app->IsActionTriggered(c.action, 0), c.repeats) << c.action << " held";
      EXPECT_TRUE(app->IsActionHeld(c.action, 0)) << c.action;
    }
    axis = input::kAxisCentre;
    Frame();
    EXPECT_FALSE(app->IsActionHeld(c.action, 0));
  }
  // Inside the band nothing counts.
  state.pads[0].y = 31784;
  Frame();
  EXPECT_FALSE(app->IsActionHeld(ACTION_UP, 0));
}

TEST_F(ActionsTest, HandleIgnoresTheStickButNotTheKeys) {
  padConfigs[0].type = PAD_HANDLE;
  state.pads[0].x = 0;
  state.pads[0].y = 0;
  Frame();
  // The second frame moves the deflection into the previous axes too, so the handle is tested with
  // both the current and the previous values at 0. On an ordinary pad that would be full left and
  // up.
  Frame();
  for (int action : {ACTION_UP, ACTION_DOWN, ACTION_LEFT, ACTION_RIGHT}) {
    EXPECT_FALSE(app->IsActionTriggered(action, 0)) << action;
    EXPECT_FALSE(app->IsActionHeld(action, 0)) << action;
  }
  state.keys[0x11] = 0x80;
  Frame();
  EXPECT_TRUE(app->IsActionTriggered(ACTION_UP, 0));
}

TEST_F(ActionsTest, OtherActionNumbersAreNeverReported) {
  // With every key down all seven real actions are held, so a number outside 0 to 6 that was
  // mapped to one of them would show.
  for (auto& k : state.keys) k = 0x80;
  Frame();
  for (int action : {-1, 7, 100}) {
    EXPECT_FALSE(app->IsActionTriggered(action, 0));
    EXPECT_FALSE(app->IsActionHeld(action, 0));
  }
}

TEST_F(ActionsTest, AnInactiveWindowGetsNoClicksAndKeepsItsAxes) {
  state.mouseButtons[0] = 0x80;
  state.pads[0].y = 100;
  app->windowActive = false;
  Frame();
  EXPECT_FALSE(app->leftClick);
  // The stick already reads 100, but the inactive window keeps the old value.
  EXPECT_EQ(app->padAxes[1], 32767);
  app->windowActive = true;
  Frame();
  // The press made while inactive was not used up, so it arrives as a click in the first active
  // frame.
  EXPECT_TRUE(app->leftClick);
  EXPECT_EQ(app->padAxes[1], 100);
  // The previous axes take the value from before the change, so a game can see the stick move.
  EXPECT_EQ(app->prevPadAxes[1], 32767);
  Frame();
  EXPECT_FALSE(app->leftClick);  // one press, one click
}

}  // namespace
