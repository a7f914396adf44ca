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
constexpr float kOpenSpeed = 5.12f;   // pixels per millisecond
constexpr float kCloseSpeed = 2.56f;
constexpr float kOffScreen = 800.0f;

constexpr float RestX(int i) { return 240.0f + kButtonWidth * static_cast<float>(i); }

}  // namespace

void CADV::InGameMenu_Proc() {
  // Without a special scenario there is no saving: only Option and Title.
  const int first = specialScenario ? 0 : 2;
  const int x = cursor[0], y = cursor[1];
  bool hovered = false;

  if (!confirmOpen && x >= 753 && x <= 783 && y >= 413 && y <= 443) {
    menuSelected = kMenuIconItem;
    hovered = true;
  }
  DrawMenuIcon(menuSelected == kMenuIconItem);

  const float ms = static_cast<float>(frameMs);
  if (menuSlide == 1) {
    bool resting = true;
    for (int i = first; i < kMenuButtons; ++i) {
      menuButtonX[i] -= kOpenSpeed * ms;
      if (menuButtonX[i] <= RestX(i)) {
        menuButtonX[i] = RestX(i);
      } else {
        resting = false;
      }
    }
    if (resting) menuSlide = 0;
  } else if (menuSlide == -1) {
    bool out = true;
    for (int i = first; i < kMenuButtons; ++i) {
      menuButtonX[i] += kCloseSpeed * ms;
      if (menuButtonX[i] >= kOffScreen) {
        menuButtonX[i] = kOffScreen;
      } else {
        out = false;
      }
    }
    if (out) {
      inGameMenuOpen = false;
      if (menuMarkerWasShown) {
        clickMarkerShown = true;
        textbox.SetMarker(true);
      }
      menuSlide = 0;
      // A wheel turn while the menu was open must not open the backlog.
      app->Input().ClearWheel();
      return;
    }
  } else if (!confirmOpen) {
    if (app->Input().ConsumeKeyPress(kKeyLeft)) {
      menuSelected = menuSelected <= first ? kMenuIconItem : menuSelected - 1;
    }
    if (app->Input().ConsumeKeyPress(kKeyRight)) {
      menuSelected = menuSelected >= kMenuIconItem ? first : menuSelected + 1;
    }
    if (y > 412 && y < 444) {
      for (int i = first; i < kMenuButtons; ++i) {
        const auto fx = static_cast<float>(x);
        if (fx > menuButtonX[i] && fx < menuButtonX[i] + kButtonWidth) {
          menuSelected = i;
          hovered = true;
        }
      }
    }
  }

  for (int i = first; i < kMenuButtons; ++i) {
    DrawPiece(menuSelected == i ? menu_sheet::kButtonsLit[i] : menu_sheet::kButtons[i],
              menuButtonX[i], kButtonY, 255);
  }

  if (menuSlide != 0 || confirmOpen) return;
  bool act = (hovered && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (app->Input().ConsumeKeyPress(kKeyBackspace) || IsCancel()) {
    menuSelected = kMenuIconItem;
    act = true;
  }
  if (!act) return;
  switch (menuSelected) {
    case 0:
    case 1:
      OpenSaveLoad(menuSelected == 0);
      break;
    case 2:
      optionReturnScene = SCENE_SCRIPT;
      scene = SCENE_OPTION;
      optionPage = 0;
      break;
    case 3:
      RequestReturnToTitle();
      break;
    default:
      menuSlide = -1;
      leftClick = false;
      rightClick = false;
      break;
  }
}
