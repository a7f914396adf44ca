// The in-game menu: Save, Load, Option and Title slide in from the right
// beside the menu icon; the icon slides them out again.
#include "input/CInput.h"
#include "screens/CADV.h"

namespace {

constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr float kButtonWidth = 128.0f;
constexpr float kButtonY = 412.0f;
// Speeds are multiplied by the frame time, so a slide lasts equally long at any frame rate. Save
// has the longest way, 800 to 240: 560 pixels take about 109 ms to open and twice that to close.
constexpr float kOpenSpeed = 5.12f;  // pixels per millisecond
constexpr float kCloseSpeed = 2.56f;
constexpr float kOffScreen = 800.0f;

// The resting places are 240, 368, 496 and 624. The last button ends at 752, one pixel before the
// icon's hover area begins.
constexpr float RestX(int i) { return 240.0f + kButtonWidth * static_cast<float>(i); }

}  // namespace

void CADV::InGameMenu_Proc() {
  // Without a special scenario there is no saving: only Option and Title.
  const int first = specialScenario ? 0 : 2;
  const int x = cursor[0], y = cursor[1];
  bool hovered = false;

  if (!confirmOpen && x >= 753 && x <= 783 && y >= 413 && y <= 443) {
    menu.menuSelected = MenuState::kMenuIconItem;
    hovered = true;
  }
  DrawMenuIcon(menu.menuSelected == MenuState::kMenuIconItem);

  const float ms = static_cast<float>(frameMs);
  if (menu.menuSlide == 1) {
    // The buttons start together at 800 and stop at different places, the rightmost first, so the
    // slide is over only once none had to move on.
    bool resting = true;
    for (int i = first; i < MenuState::kMenuButtons; ++i) {
      menu.menuButtonX[i] -= kOpenSpeed * ms;
      if (menu.menuButtonX[i] <= RestX(i)) {
        // A long frame can carry a button past its place, so it is set exactly on it.
        menu.menuButtonX[i] = RestX(i);
      } else {
        resting = false;
      }
    }
    if (resting) menu.menuSlide = 0;
  } else if (menu.menuSlide == -1) {
    bool out = true;
    for (int i = first; i < MenuState::kMenuButtons; ++i) {
      menu.menuButtonX[i] += kCloseSpeed * ms;
      if (menu.menuButtonX[i] >= kOffScreen) {
        menu.menuButtonX[i] = kOffScreen;
      } else {
        out = false;
      }
    }
    if (out) {
      inGameMenuOpen = false;
      if (menu.menuMarkerWasShown) {
        clickMarkerShown = true;
        textbox.SetMarker(true);
      }
      menu.menuSlide = 0;
      // A wheel turn while the menu was open must not open the backlog.
      app->Input().ClearWheel();
      // menuSlide is 0 again here. Going on would reach the decision code below and let a press in
      // this frame act on a menu that has just closed.
      return;
    }
  } else if (!confirmOpen) {
    if (app->Input().ConsumeKeyPress(kKeyLeft)) {
      // The keys go round in a ring of the shown buttons and the icon. With first at 2, Left from
      // Option gives the icon (4), and Left again gives Title (3).
      menu.menuSelected =
          menu.menuSelected <= first ? MenuState::kMenuIconItem : menu.menuSelected - 1;
    }
    if (app->Input().ConsumeKeyPress(kKeyRight)) {
      menu.menuSelected =
          menu.menuSelected >= MenuState::kMenuIconItem ? first : menu.menuSelected + 1;
    }
    if (y > 412 && y < 444) {
      for (int i = first; i < MenuState::kMenuButtons; ++i) {
        const auto fx = static_cast<float>(x);
        if (fx > menu.menuButtonX[i] && fx < menu.menuButtonX[i] + kButtonWidth) {
          menu.menuSelected = i;
          hovered = true;
        }
      }
    }
  }

  for (int i = first; i < MenuState::kMenuButtons; ++i) {
    DrawPiece(menu.menuSelected == i ? menu_sheet::kButtonsLit[i] : menu_sheet::kButtons[i],
              menu.menuButtonX[i], kButtonY, 255);
  }

  if (menu.menuSlide != 0 || confirmOpen) return;
  // A click counts only over an item, while the keys act on the selected item wherever the cursor
  // is.
  bool act = (hovered && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (app->Input().ConsumeKeyPress(kKeyBackspace) || IsCancel()) {
    // Cancelling selects the icon, so the switch below takes its default case and starts the
    // closing slide.
    menu.menuSelected = MenuState::kMenuIconItem;
    act = true;
  }
  if (!act) return;
  switch (menu.menuSelected) {
    case 0:
    case 1: OpenSaveLoad(menu.menuSelected == 0); break;
    case 2:
      optionReturnScene = SCENE_SCRIPT;
      scene = SCENE_OPTION;
      options.optionPage = 0;
      break;
    case 3: RequestReturnToTitle(); break;
    default:
      menu.menuSlide = -1;
      // The press is used up here, so code that reads these flags later does not act on it too.
      leftClick = false;
      rightClick = false;
      break;
  }
}
