// Scene 6, the title: its state machine, the menu of seven entries and the
// fade to black before a story starts.
#include <cstdio>

#include "audio/SoundObjects.h"
#include "screens/CADV.h"
#include "script/ClickTests.h"

namespace {

constexpr int kEntryX = 32;
constexpr int kEntryTop = 224;
constexpr int kEntryStep = 36;
constexpr int kEntryWidth = 256;
constexpr int kEntryHitHeight = 32;  // the top rows of the 48-row picture

constexpr uint32_t kDimmed = 0x333333;
constexpr uint32_t kSelected = 0xFFFFFF;
constexpr uint32_t kUnselected = 0xCCCC55;

// Only these entries act; 1 to 4 are drawn dimmed and cannot be hovered.
constexpr int kActiveEntries[] = {0, 5, 6};
constexpr int kStartEntry = 0;
constexpr int kOptionsEntry = 5;
constexpr int kQuitEntry = 6;

constexpr int kStateLogoEnd = 20;
constexpr int kStateMenu = 21;
constexpr int kStateFade = 22;
constexpr int kStateSpecial = 23;

// Opacity grows by this much per millisecond of the fade.
constexpr float kFadeRate = 0.512f;

ClickRect EntryRect(int entry) {
  const int top = kEntryTop + kEntryStep * entry;
  return {kEntryX, top, kEntryX + kEntryWidth, top + kEntryHitHeight};
}

bool IsDimmed(int entry) { return entry >= 1 && entry <= 4; }

void DrawBlack(CADV& adv, int alpha) {
  if (adv.device == nullptr) return;
  adv.blackSprite.SetPlain(0, 0, 800, 600);
  adv.blackSprite.SetColor(0x000000);
  adv.blackSprite.SetAlpha(alpha);
  adv.blackSprite.Draw(adv.device, 0, 0, 800, 600);
}

// The character layers are transparent on the title (Title_Init), so the
// background is all there is to draw.
void DrawLayers(CADV& adv) { adv.DrawBackground(); }

void DrawEntries(CADV& adv) {
  for (int i = 0; i < CADV::kTitleEntries; ++i) {
    const uint32_t rgb = IsDimmed(i) ? kDimmed : i == adv.titleSelection ? kSelected : kUnselected;
    adv.titleEntries[i].Draw(adv.device, static_cast<float>(kEntryX),
                             static_cast<float>(kEntryTop + kEntryStep * i), rgb, 255);
  }
}

// One frame of the fade to black; true once the screen is fully black.
bool Fade(CADV& adv) {
  DrawLayers(adv);
  adv.titleFade += kFadeRate * static_cast<float>(adv.frameMs);
  DrawBlack(adv, adv.titleFade > 255.0f ? 255 : static_cast<int>(adv.titleFade));
  return adv.titleFade > 256.0f;
}

void Menu(CADV& adv) {
  adv.backgroundMode = 0;
  int hovered = -1;
  if (!adv.confirmOpen) {
    for (int entry : kActiveEntries) {
      if (IsHovered(adv.cursor[0], adv.cursor[1], EntryRect(entry))) {
        hovered = entry;
        adv.titleSelection = entry;
      }
    }
  }
  DrawLayers(adv);
  DrawEntries(adv);
  if (adv.confirmOpen) return;
  // A click counts only on a hovered entry; the Decide button acts on the
  // entry last hovered, since the keyboard cannot move the selection.
  const bool decide = (hovered >= 0 && adv.IsDecide(&kClickAnywhere)) || adv.IsDecide(&kKeysOnly);
  if (!decide) return;
  storySystemSe[kSystemSeOk].Play(false);
  switch (adv.titleSelection) {
    case kStartEntry:
      adv.titleFade = 0.0f;
      adv.titleState = kStateFade;
      break;
    case kOptionsEntry:
      adv.optionReturnScene = CADV::SCENE_TITLE;
      adv.scene = CADV::SCENE_OPTION;
      break;
    case kQuitEntry:
      adv.RequestQuit();
      break;
    default:
      break;
  }
}

// The title's entry points into the galleries and the modes.
void OpenScreen(CADV& adv, int scene) {
  // The screen's own set-up (its Init) runs here once that screen exists.
  adv.scene = scene;
  adv.replayOrigin = CADV::SCENE_TITLE;
  adv.titleState = kStateLogoEnd;
}

}  // namespace

void CADV::Title_Flip() {
  if (titleState < kStateLogoEnd) {
    // The entry states: Decide or Cancel only cuts them short.
    if (IsDecide() || IsCancel()) storySystemSe[kSystemSeLogo].FadeOut(0);
    DrawBlack(*this, 255);
    titleState = kStateLogoEnd;
    return;
  }
  switch (titleState) {
    case kStateLogoEnd:
      backgroundMode = 0;
      DrawLayers(*this);
      // Music that still plays (back from a gallery) goes on.
      if (!storyBgm.IsPlaying()) {
        storyBgm.Stop();
        storyBgm.Open("SOUND\\BGM\\title.ogg");
        storyBgm.Play(true);
      }
      titleState = kStateMenu;
      break;
    case kStateMenu:
      Menu(*this);
      break;
    case kStateFade:
      if (Fade(*this)) StartNewStory("SCP\\startup.scp", false);
      break;
    case kStateSpecial:
      if (Fade(*this)) {
        char path[32];
        std::snprintf(path, sizeof path, "SCP\\special%02d.scp", specialNumber + 1);
        StartNewStory(path, true);
      }
      break;
    case 30:
      OpenScreen(*this, SCENE_CGMODE);
      break;
    case 40:
      OpenScreen(*this, SCENE_OMOIDEMODE);
      break;
    case 50:
      OpenScreen(*this, SCENE_MOVIEMODE);
      break;
    case 60:
      OpenScreen(*this, SCENE_SOUNDMODE);
      break;
    case 99:
      scene = SCENE_SCRIPT;
      break;
    default:
      break;
  }
}
