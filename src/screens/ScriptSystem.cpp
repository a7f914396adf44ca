// The script scene's system buttons: the menu icon, the auto and skip
// buttons and the hot keys, drawn over the scene each frame of script play.
#include "input/CInput.h"
#include "screens/CADV.h"

namespace {

constexpr int kKeyBackspace = 0x0E;
constexpr int kKey1 = 0x02;
constexpr int kKey2 = 0x03;
constexpr int kKey3 = 0x04;
constexpr int kKey4 = 0x05;

constexpr float kIconX = 752.0f, kIconY = 412.0f;
constexpr float kIconSize = 32.0f;
// One full turn takes 1000 ms; a frame of 50 ms turns the icon by 18 degrees.
constexpr float kIconDegreesPerMs = 0.36f;
constexpr ClickRect kAutoButton = {688, 428, 752, 444};
constexpr ClickRect kSkipButton = {624, 428, 688, 444};

enum class SystemItem { None, Icon, Auto, Skip };

// Switching skip, on or off, also ends auto mode; ToggleAuto leaves skipMode as it is.
void ToggleSkip(CADV& adv) {
  adv.skipMode = !adv.skipMode;
  adv.autoMode = false;
}

void ToggleAuto(CADV& adv) {
  adv.autoMode = !adv.autoMode;
  adv.autoTimer = 0;
}

}  // namespace

void CADV::OpenInGameMenu() {
  inGameMenuOpen = true;
  menu.menuSlide = 1;
  menu.menuSelected = MenuState::kMenuIconItem;
  for (int i = 0; i < MenuState::kMenuButtons; ++i) {
    // Places the buttons from the right edge of the 800-wide screen outwards, 600 apart: 800,
    // 1400, 2000 and so on.
    menu.menuButtonX[i] = 800.0f + 600.0f * static_cast<float>(i);
  }
  // The flag must be saved before it is cleared below, or the record of whether the marker was
  // shown would be lost.
  menu.menuMarkerWasShown = clickMarkerShown;
  // The scene sets the window's marker from this flag every frame.
  clickMarkerShown = false;
  textbox.SetMarker(false);
}

// Puts the menu back to closed without restoring the marker: the saved flag is dropped, and
// clickMarkerShown stays as the caller left it.
void CADV::ResetInGameMenu() {
  inGameMenuOpen = false;
  menu.menuSlide = 0;
  menu.menuSelected = MenuState::kMenuIconItem;
  for (float& x : menu.menuButtonX) x = 800.0f;
  menu.menuIconAngle = 0.0f;
  menu.menuMarkerWasShown = false;
  systemHovered = false;
}

void CADV::DrawMenuIcon(bool lit) {
  if (lit) {
    // The angle grows only while the icon is lit and is kept otherwise, so the turn resumes where
    // it stopped. The loop below handles long frames too: from 0, a frame of 2500 ms adds 900
    // degrees and leaves 180.
    menu.menuIconAngle += kIconDegreesPerMs * static_cast<float>(frameMs);
    while (menu.menuIconAngle >= 360.0f) menu.menuIconAngle -= 360.0f;
  }
  const SheetPiece& piece = lit ? menu_sheet::kIconLit : menu_sheet::kIcon;
  CTexture& sheet = systemSheets[piece.sheet];
  if (!sheet.valid || device == nullptr) return;
  const float w = static_cast<float>(sheet.width);
  const float h = static_cast<float>(sheet.height);
  const SheetRect& r = piece.rect;
  menu.menuIconSprite.Set(kIconX, kIconY, kIconSize, kIconSize, static_cast<float>(r.left) / w,
                          static_cast<float>(r.top) / h, static_cast<float>(r.right) / w,
                          static_cast<float>(r.bottom) / h, &sheet);
  menu.menuIconSprite.SetAlpha(lit ? 255 : 128);
  menu.menuIconSprite.DrawRotated(device, kIconX, kIconY, kIconSize, kIconSize, menu.menuIconAngle);
}

void CADV::ScriptSystem_Proc() {
  // Buttons that are not shown are not under the cursor either; a stale
  // flag would keep the script from showing the window again.
  if (windowHiddenByScript || windowHiddenByUser || scriptState >= ScriptState::kUserHide)
    systemHovered = false;
  if (windowHiddenByScript || windowHiddenByUser) return;
  if (BackLog_Open()) return;
  // The window's marker and hide/show effect advanced in its Draw, which the
  // scene ran just before this.
  if (scriptState >= ScriptState::kUserHide) return;
  // An open menu takes the rest of the frame: the buttons are not drawn and the hot keys are not
  // read here.
  if (inGameMenuOpen) {
    InGameMenu_Proc();
    return;
  }
  if (confirmOpen) return;

  SystemItem hovered = SystemItem::None;
  const int x = cursor[0], y = cursor[1];
  // Both edges are excluded: x from 753 to 783 and y from 413 to 443 count.
  const bool onIcon = x > 752 && x < 784 && y > 412 && y < 444;
  if (onIcon) hovered = SystemItem::Icon;
  DrawMenuIcon(onIcon);

  systemHovered = false;
  const bool onAuto = IsHovered(x, y, kAutoButton);
  if (onAuto) {
    systemHovered = true;
    if (hovered == SystemItem::None) hovered = SystemItem::Auto;
  }
  DrawPiece(autoMode ? menu_sheet::kAutoOn : menu_sheet::kAutoOff,
            static_cast<float>(kAutoButton.left), static_cast<float>(kAutoButton.top),
            onAuto ? 255 : 170);
  // While clickableActive is set the skip button is neither drawn nor hoverable, yet its hot key
  // below still works.
  if (!clickableActive) {
    const bool onSkip = IsHovered(x, y, kSkipButton);
    if (onSkip) {
      systemHovered = true;
      if (hovered == SystemItem::None) hovered = SystemItem::Skip;
    }
    DrawPiece(skipMode ? menu_sheet::kSkipOn : menu_sheet::kSkipOff,
              static_cast<float>(kSkipButton.left), static_cast<float>(kSkipButton.top),
              onSkip ? 255 : 170);
  }

  if (app->Input().ConsumeKeyPress(kKeyBackspace)) OpenInGameMenu();
  if (specialScenario) {
    if (app->Input().ConsumeKeyPress(kKey1)) OpenSaveLoad(true);
    if (app->Input().ConsumeKeyPress(kKey2)) OpenSaveLoad(false);
  }
  if (app->Input().ConsumeKeyPress(kKey3)) ToggleSkip(*this);
  if (app->Input().ConsumeKeyPress(kKey4)) ToggleAuto(*this);

  if (hovered == SystemItem::None || !IsDecide()) return;
  switch (hovered) {
    case SystemItem::Icon:
      // Backspace may have opened the menu earlier in this same frame. Opening it again would save
      // the marker flag after it was cleared, and menuMarkerWasShown would end up false.
      if (!inGameMenuOpen) OpenInGameMenu();
      break;
    case SystemItem::Auto: ToggleAuto(*this); break;
    case SystemItem::Skip: ToggleSkip(*this); break;
    case SystemItem::None: break;
  }
}
