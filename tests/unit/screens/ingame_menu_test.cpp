// The script scene's system buttons and the sliding in-game menu, through
// the scene's own handlers without a device: clicks that must not advance
// the text, the hot keys, the menu's items, its slide and its actions.
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "input/CInput.h"
#include "saved/SystemData.h"
#include "screens/CADV.h"
#include "support/EngineInput.h"

namespace {

// Keyboard scan codes, used as indexes into theInput.keyPressed.
constexpr int kBackspace = 0x0E, kLeft = 0xCB, kRight = 0xCD;
constexpr int kKey1 = 0x02, kKey2 = 0x03, kKey3 = 0x04, kKey4 = 0x05;
// Cursor points inside the buttons, not their corners.
constexpr int kAutoX = 720, kSkipX = 656, kButtonY = 436;
constexpr int kMenuY = 428;

// Calls the script scene's handlers directly instead of CADV::Frame, so the cursor, the clicks and
// the frame time that they read are set by hand.
class InGameMenuTest : public ::testing::Test {
 protected:
  // The table tests call this again for each case, which replaces the whole CADV and clears the
  // global input, so no case sees what the one before it left.
  void SetUp() override {
    systemRecord = SystemRecord{};
    ClearInput();
    adv = std::make_unique<CADV>(theApp);
    adv->scene = CADV::SCENE_SCRIPT;
    adv->frameMs = 16;
    adv->mouseInside = true;
    // A finished message waits for its click, the window shown.
    adv->windowHiddenByScript = false;
    // State 3 waits for the click. The tests take a change to 0 as the text having advanced.
    adv->scriptState = 3;
    adv->stepResult = 1;
    adv->clickMarkerShown = true;
  }
  // theInput is global and outlives the fixture, so a key left set would reach the next test.
  void TearDown() override { ClearInput(); }
  static void ClearInput() {
    testsupport::ClearEngineInput();
    theInput.padCount = 0;
  }
  // Frame resets the clicks after use but not this flag.
  static void Press(int key) { theInput.keyPressed[key] = 1; }
  // One frame of the script scene: logic, then drawing.
  void Frame(int x, int y, bool left = false, bool right = false) {
    adv->cursor[0] = x;
    adv->cursor[1] = y;
    adv->leftClick = left;
    adv->rightClick = right;
    adv->Script_Proc();
    adv->Script_Flip();
    adv->leftClick = adv->rightClick = false;
  }
  // Backspace, then frames until the buttons rest.
  void OpenMenu() {
    Press(kBackspace);
    Frame(10, 10);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(adv->inGameMenuOpen);
    // menuSlide is 1 while opening, 0 at rest and -1 while closing. The limit of 100 frames, 1.6
    // seconds at 16 ms, turns a slide that never ends into a failure instead of a hang.
    for (int i = 0; i < 100 && adv->menu.menuSlide != 0; ++i) Frame(10, 10);
    ASSERT_EQ(adv->menu.menuSlide, 0);
  }

  std::unique_ptr<CADV> adv;
};

TEST_F(InGameMenuTest, ClickOnAutoOrSkipTogglesWithoutAdvancing) {
  const struct {
    int x;
    bool skip;
  } cases[] = {{kAutoX, false}, {kSkipX, true}};
  for (const auto& c : cases) {
    SetUp();
    Frame(c.x, kButtonY);  // the cursor arrives
    EXPECT_TRUE(adv->systemHovered) << c.x;
    Frame(c.x, kButtonY, true);
    // State 3 and the marker both survive only if the button kept the click from the text.
    EXPECT_EQ(adv->scriptState, 3) << c.x;
    EXPECT_TRUE(adv->clickMarkerShown) << c.x;
    EXPECT_EQ(adv->skipMode, c.skip) << c.x;
    EXPECT_EQ(adv->autoMode, !c.skip) << c.x;
  }
}

// The counterpart of the test above: the same two frames away from the buttons take the state from
// 3 to 0, which shows that a click does advance here.
TEST_F(InGameMenuTest, ClickElsewhereStillAdvances) {
  Frame(400, 200);
  Frame(400, 200, true);
  EXPECT_FALSE(adv->systemHovered);
  EXPECT_EQ(adv->scriptState, 0);
}

TEST_F(InGameMenuTest, CursorRestingOnAutoLetsAutoModeGoOn) {
  adv->autoMode = true;
  // Hovering holds back clicks on the text but must not hold back the auto timer. The loop stops
  // as soon as the state leaves 3, or after 16 seconds of frame time.
  for (int i = 0; i < 1000 && adv->scriptState == 3; ++i) Frame(kAutoX, kButtonY);
  EXPECT_TRUE(adv->systemHovered);
  EXPECT_EQ(adv->scriptState, 0);
}

TEST_F(InGameMenuTest, SkipButtonIsAbsentWhileAClickableRegionIsOpen) {
  adv->clickableActive = true;
  Frame(kSkipX, kButtonY);
  Frame(kSkipX, kButtonY, true);
  EXPECT_FALSE(adv->systemHovered);
  EXPECT_FALSE(adv->skipMode);
}

TEST_F(InGameMenuTest, HiddenWindowDropsTheHoverSoItCanBeShownAgain) {
  Frame(kAutoX, kButtonY);
  ASSERT_TRUE(adv->systemHovered);
  adv->windowHiddenByUser = true;
  // The cursor has not moved, so the hover is dropped because the window is hidden, within one
  // frame.
  Frame(kAutoX, kButtonY);
  EXPECT_FALSE(adv->systemHovered);
  Frame(kAutoX, kButtonY, true);  // a click shows the window again
  EXPECT_EQ(adv->scriptState, 11);
}

TEST_F(InGameMenuTest, HotKeys) {
  // Keys 3 and 4 switch skip and auto. Keys 1 and 2 do nothing in an ordinary story; with
  // specialScenario they open the save and load screen, where saveMode tells the two apart.
  const struct {
    bool special;
    int key;
    bool skip, autoOn;
    int scene;
    bool saveMode;
  } cases[] = {
      {false, kKey3, true, false, CADV::SCENE_SCRIPT, false},
      {false, kKey4, false, true, CADV::SCENE_SCRIPT, false},
      {false, kKey1, false, false, CADV::SCENE_SCRIPT, false},
      {false, kKey2, false, false, CADV::SCENE_SCRIPT, false},
      {true, kKey1, false, false, CADV::SCENE_SAVELOAD, true},
      {true, kKey2, false, false, CADV::SCENE_SAVELOAD, false},
  };
  for (const auto& c : cases) {
    SetUp();
    adv->specialScenario = c.special;
    adv->saveLoadReturnScene = 0;
    Press(c.key);
    Frame(10, 10);
    EXPECT_EQ(adv->skipMode, c.skip) << c.key;
    EXPECT_EQ(adv->autoMode, c.autoOn) << c.key;
    EXPECT_EQ(adv->scene, c.scene) << c.key;
    if (c.scene == CADV::SCENE_SAVELOAD) {
      EXPECT_EQ(adv->saveMode, c.saveMode) << c.key;
      EXPECT_EQ(adv->saveLoadReturnScene, CADV::SCENE_SCRIPT) << c.key;
    }
    ClearInput();
  }
}

TEST_F(InGameMenuTest, SkipKeySwitchesAutoOffAndAutoKeyRestartsItsTimer) {
  adv->autoMode = true;
  Press(kKey3);
  Frame(10, 10);
  EXPECT_TRUE(adv->skipMode);
  EXPECT_FALSE(adv->autoMode);
  adv->skipMode = false;
  // The frame that takes the key must end at 0, neither 500 nor 516.
  adv->autoTimer = 500;
  Press(kKey4);
  Frame(10, 10);
  EXPECT_TRUE(adv->autoMode);
  EXPECT_EQ(adv->autoTimer, 0);
}

TEST_F(InGameMenuTest, ArrowsCycleTheItemsThatTakePart) {
  const struct {
    bool special;
    int key;
    // The item selected after each press, starting from the icon, which is item 4. Without
    // specialScenario items 0 and 1 are passed over, so Right goes 4, 2, 3, 4 and Left goes 4, 3,
    // 2, 4.
    int order[6];
  } cases[] = {
      {false, kRight, {2, 3, 4, 2, 3, 4}},
      {false, kLeft, {3, 2, 4, 3, 2, 4}},
      {true, kRight, {0, 1, 2, 3, 4, 0}},
      {true, kLeft, {3, 2, 1, 0, 4, 3}},
  };
  for (const auto& c : cases) {
    SetUp();
    adv->specialScenario = c.special;
    OpenMenu();
    EXPECT_EQ(adv->menu.menuSelected, MenuState::kMenuIconItem);
    for (int step : c.order) {
      Press(c.key);
      Frame(10, 10);
      EXPECT_EQ(adv->menu.menuSelected, step) << c.special << " key " << c.key;
    }
  }
}

TEST_F(InGameMenuTest, ButtonsRestInTheirPlacesAndTheOthersStayOut) {
  const struct {
    bool special;
    // Resting places are 128 pixels apart, 240 + 128 * i, so item 2 rests at 240 + 256 = 496. An
    // item that takes no part keeps its number and its place stays empty.
    float x[4];
  } cases[] = {{false, {-1, -1, 496, 624}}, {true, {240, 368, 496, 624}}};  // -1: off screen
  for (const auto& c : cases) {
    SetUp();
    adv->specialScenario = c.special;
    OpenMenu();
    for (int i = 0; i < 4; ++i) {
      if (c.x[i] < 0) {
        EXPECT_GE(adv->menu.menuButtonX[i], 800.0f) << c.special << i;
      } else {
        // Compared exactly: the slide has to end on the resting place, not near it.
        EXPECT_EQ(adv->menu.menuButtonX[i], c.x[i]) << c.special << i;
      }
    }
  }
}

TEST_F(InGameMenuTest, NothingIsChosenWhileTheMenuSlides) {
  Press(kBackspace);
  Frame(10, 10);
  ASSERT_EQ(adv->menu.menuSlide, 1);
  // Selected by hand, so that there is an item that could be chosen too early.
  adv->menu.menuSelected = 2;
  Frame(560, kMenuY, true);  // where Option comes to rest
  // Backspace and a right click each close a menu at rest. Here menuSlide must stay 1 and not turn
  // to -1.
  Press(kBackspace);
  Frame(560, kMenuY, false, true);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->menu.menuSlide, 1);
  EXPECT_TRUE(adv->inGameMenuOpen);
}

TEST_F(InGameMenuTest, OptionButtonOpensTheOptionsOnTheirFirstPage) {
  OpenMenu();
  // Both values differ from what the click must leave, so the checks below show that the button
  // sets them.
  adv->options.optionPage = 1;
  adv->optionReturnScene = CADV::SCENE_TITLE;
  // 560 is 64 pixels into the button resting at 496, and hovering alone selects it.
  Frame(560, kMenuY);
  EXPECT_EQ(adv->menu.menuSelected, 2);
  Frame(560, kMenuY, true);
  EXPECT_EQ(adv->scene, CADV::SCENE_OPTION);
  EXPECT_EQ(adv->optionReturnScene, CADV::SCENE_SCRIPT);
  EXPECT_EQ(adv->options.optionPage, 0);
  EXPECT_TRUE(adv->inGameMenuOpen);  // still open when the options close
}

TEST_F(InGameMenuTest, TitleButtonAsksWithNoHighlighted) {
  OpenMenu();
  // Starts on the other answer, so the 1 found below was set by the click.
  adv->dialog.confirmChoice = 0;
  Frame(688, kMenuY, true);
  EXPECT_TRUE(adv->confirmOpen);
  EXPECT_TRUE(adv->dialog.confirmReturnToTitle);
  EXPECT_EQ(adv->dialog.confirmChoice, 1);
  EXPECT_EQ(adv->scene, CADV::SCENE_SCRIPT);
}

TEST_F(InGameMenuTest, MenuIgnoresInputUnderTheDialog) {
  OpenMenu();
  // Each input below would do something in an open menu: Right and the hover would both select
  // item 2, and Backspace would start the closing slide.
  adv->confirmOpen = true;
  Press(kRight);
  Press(kBackspace);
  Frame(560, kMenuY);
  EXPECT_EQ(adv->menu.menuSelected, MenuState::kMenuIconItem);
  EXPECT_EQ(adv->menu.menuSlide, 0);
}

TEST_F(InGameMenuTest, ClosingRestoresTheClickMarker) {
  const struct {
    const char* how;
    int key;
    bool right;
    int x, y;
    bool left;
  } cases[] = {
      {"backspace", kBackspace, false, 10, 10, false},
      {"right click", 0, true, 10, 10, false},
      {"icon click", 0, false, 768, 428, true},
  };
  for (const auto& c : cases) {
    // Opening hides the marker, and closing has to bring back what was there before, not simply
    // show it; the false case tells these apart.
    for (bool markerShown : {true, false}) {
      SetUp();
      adv->clickMarkerShown = markerShown;
      OpenMenu();
      EXPECT_FALSE(adv->clickMarkerShown) << c.how;
      // Key 0 stands for a row that presses no key.
      if (c.key != 0) Press(c.key);
      Frame(c.x, c.y, c.left, c.right);
      EXPECT_EQ(adv->menu.menuSlide, -1) << c.how;
      for (int i = 0; i < 100 && adv->inGameMenuOpen; ++i) Frame(10, 10);
      EXPECT_FALSE(adv->inGameMenuOpen) << c.how;
      EXPECT_EQ(adv->menu.menuSlide, 0) << c.how;
      EXPECT_EQ(adv->clickMarkerShown, markerShown) << c.how;
      EXPECT_EQ(adv->scriptState, 3) << c.how;  // the closing click advanced nothing
    }
  }
}

TEST_F(InGameMenuTest, IconClickOpensTheMenuWithoutAdvancing) {
  // The click works in the very frame in which the cursor arrives, with no hover frame before it.
  Frame(768, 428, true);
  EXPECT_TRUE(adv->inGameMenuOpen);
  EXPECT_EQ(adv->menu.menuSlide, 1);
  EXPECT_EQ(adv->menu.menuSelected, MenuState::kMenuIconItem);
  EXPECT_EQ(adv->scriptState, 3);
}

TEST_F(InGameMenuTest, IconTurnsOnlyWhileHovered) {
  Frame(768, 428);
  Frame(768, 428);
  // Two frames of 16 ms at 0.36 degrees a millisecond make 11.52 degrees.
  EXPECT_FLOAT_EQ(adv->menu.menuIconAngle, 0.36f * 32);
  Frame(10, 10);
  // Leaving the icon stops it where it is; the angle does not go back to 0.
  EXPECT_FLOAT_EQ(adv->menu.menuIconAngle, 0.36f * 32);
  // One second adds a full 360 degrees, 371.52 in all, so the angle has to wrap to stay in range.
  adv->frameMs = 1000;
  Frame(768, 428);
  EXPECT_GE(adv->menu.menuIconAngle, 0.0f);
  EXPECT_LT(adv->menu.menuIconAngle, 360.0f);
}

TEST_F(InGameMenuTest, NewStoryClosesTheMenu) {
  OpenMenu();
  adv->StartNewStory("SCP\\missing.scp");
  // Closed with no frame run in between and without the closing slide.
  EXPECT_FALSE(adv->inGameMenuOpen);
  EXPECT_EQ(adv->menu.menuSlide, 0);
  EXPECT_EQ(adv->menu.menuSelected, MenuState::kMenuIconItem);
}

// In skip mode the rest of the message is printed before a decide or cancel
// input stops skipping, so that input then acts on the finished message: a
// click goes on, a right click hides the window over the whole message.
TEST_F(InGameMenuTest, SkippingPrintsTheMessageBeforeTheClickThatStopsIt) {
  const struct {
    const char* name;
    bool left, right;
    int state;          // scriptState after the frame
    bool hidingStarts;  // the player's hide fade began
  } cases[] = {{"click", true, false, 0, false}, {"right click", false, true, 3, true}};
  for (const auto& c : cases) {
    SetUp();
    adv->textbox.SetLine(0, "\x82\xa0\x82\xa2\x82\xa4");  // three characters
    // Takes the scene from waiting for a click back to a message still being printed.
    adv->scriptState = 1;
    adv->skipMode = true;
    Frame(10, 10, c.left, c.right);
    EXPECT_FALSE(adv->skipMode) << c.name;
    EXPECT_EQ(adv->stepResult, 1) << c.name << ": the message was not printed first";
    EXPECT_EQ(adv->scriptState == 10, c.hidingStarts) << c.name;
    // The right click ends its frame in state 10, where the hide fade begins, so the state in its
    // row is not compared.
    if (!c.hidingStarts) {
      EXPECT_EQ(adv->scriptState, c.state) << c.name;
    }
  }
}

}  // namespace
