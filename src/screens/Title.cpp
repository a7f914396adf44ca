// Scene 6, the title: its state machine, the menu of seven entries (and the
// function keys that the title menu file binds) and the fade to black before
// a story starts.
#include <string>

#include "audio/SoundObjects.h"
#include "input/CInput.h"
#include "resources/Log.h"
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

// Entries 0, 5 and 6 always act; 1 to 4 only when the title menu file binds
// them to what opens, otherwise they are drawn dimmed and cannot be hovered.
constexpr int kStartEntry = 0;
constexpr int kOptionsEntry = 5;
constexpr int kQuitEntry = 6;

// F1 to F10, F11 and F12.
constexpr int kFunctionKeyCodes[TitleMenu::kFunctionKeys] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                             0x41, 0x42, 0x43, 0x44, 0x57, 0x58};

// Opacity grows by this much per millisecond of the fade.
constexpr float kFadeRate = 0.512f;

ClickRect EntryRect(int entry) {
  const int top = kEntryTop + kEntryStep * entry;
  return {kEntryX, top, kEntryX + kEntryWidth, top + kEntryHitHeight};
}

bool IsActive(const TitleState& title, int entry) {
  if (entry < TitleMenu::kFirstEntry || entry > TitleMenu::kLastEntry) return true;
  return TitleLinkOpens(title.links.Entry(entry));
}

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

void DrawEntries(TitleState& title, gfx::Device* device) {
  for (int i = 0; i < TitleState::kTitleEntries; ++i) {
    const uint32_t lit = i == title.titleSelection ? kSelected : kUnselected;
    const uint32_t rgb = IsActive(title, i) ? lit : kDimmed;
    title.titleEntries[i].Draw(device, static_cast<float>(kEntryX),
                               static_cast<float>(kEntryTop + kEntryStep * i), rgb, 255);
  }
}

// One frame of the fade to black; true once the screen is fully black.
bool Fade(CADV& adv) {
  DrawLayers(adv);
  adv.title.titleFade += kFadeRate * static_cast<float>(adv.frameMs);
  DrawBlack(adv, adv.title.titleFade > 255.0f ? 255 : static_cast<int>(adv.title.titleFade));
  return adv.title.titleFade > 256.0f;
}

int32_t StateFor(TitleTarget target) {
  switch (target) {
    case TitleTarget::kSpecial: return TitleState::kFadeToSpecial;
    case TitleTarget::kCgMode: return TitleState::kCgMode;
    case TitleTarget::kOmoideMode: return TitleState::kOmoideMode;
    case TitleTarget::kMovieMode: return TitleState::kMovieMode;
    case TitleTarget::kSoundMode: return TitleState::kSoundMode;
    case TitleTarget::kNone: break;
  }
  return TitleState::kMenu;
}

// What a bound entry or key leads to: a special scenario after the fade, or
// the state that opens its screen.
void OpenLink(TitleState& title, const TitleLink& link) {
  if (link.target == TitleTarget::kSpecial) {
    title.specialNumber = link.specialNumber;
    title.titleFade = 0.0f;
  }
  title.titleState = StateFor(link.target);
}

void Choose(CADV& adv, int entry) {
  storySystemSe[kSystemSeOk].Play(false);
  switch (entry) {
    case kStartEntry:
      adv.title.titleFade = 0.0f;
      adv.title.titleState = TitleState::kFadeToStory;
      break;
    case kOptionsEntry:
      adv.optionReturnScene = CADV::SCENE_TITLE;
      adv.scene = CADV::SCENE_OPTION;
      break;
    case kQuitEntry: adv.RequestQuit(); break;
    default: OpenLink(adv.title, adv.title.links.Entry(entry)); break;
  }
}

// A function key bound to what opens acts like a chosen entry. Every key is
// taken each frame, so a press on an unbound one is not kept for later.
void FunctionKeys(CADV& adv) {
  CInput& input = adv.app->Input();
  const TitleLink* chosen = nullptr;
  for (int k = 0; k < TitleMenu::kFunctionKeys; ++k) {
    const TitleLink& link = adv.title.links.keys[k];
    if (input.ConsumeKeyPress(kFunctionKeyCodes[k]) && chosen == nullptr && TitleLinkOpens(link)) {
      chosen = &link;
    }
  }
  if (chosen == nullptr) return;
  storySystemSe[kSystemSeOk].Play(false);
  OpenLink(adv.title, *chosen);
}

void Menu(CADV& adv) {
  adv.title.backgroundMode = 0;
  int hovered = -1;
  if (!adv.confirmOpen) {
    for (int entry = 0; entry < TitleState::kTitleEntries; ++entry) {
      if (IsActive(adv.title, entry) && IsHovered(adv.cursor[0], adv.cursor[1], EntryRect(entry))) {
        hovered = entry;
        adv.title.titleSelection = entry;
      }
    }
  }
  DrawLayers(adv);
  DrawEntries(adv.title, adv.device);
  if (adv.confirmOpen) return;
  // A click counts only on a hovered entry; the Decide button acts on the
  // entry last hovered, since the keyboard cannot move the selection.
  const bool decide = (hovered >= 0 && adv.IsDecide(&kClickAnywhere)) || adv.IsDecide(&kKeysOnly);
  if (decide) {
    Choose(adv, adv.title.titleSelection);
    return;
  }
  FunctionKeys(adv);
}

// The title's entry points into the galleries and the modes, after the
// screen's own set-up (its Init).
void OpenScreen(CADV& adv, int scene) {
  adv.scene = scene;
  adv.replayOrigin = CADV::SCENE_TITLE;
  adv.title.titleState = TitleState::kEntryDone;
}

}  // namespace

void CADV::Title_Flip() {
  // No round counts as played while the title shows: the script scene's
  // head-up display stays off.
  app->ClearCaptureRound();
  Title_LoadPictures();
  if (title.titleState < TitleState::kEntryDone) {
    // The entry states: Decide or Cancel only cuts them short.
    if (IsDecide() || IsCancel()) storySystemSe[kSystemSeLogo].FadeOut(0);
    DrawBlack(*this, 255);
    title.titleState = TitleState::kEntryDone;
    return;
  }
  switch (title.titleState) {
    case TitleState::kEntryDone:
      title.backgroundMode = 0;
      DrawLayers(*this);
      // Music that still plays (back from a gallery) goes on.
      if (!storyBgm.IsPlaying()) {
        storyBgm.Stop();
        storyBgm.Open("SOUND\\BGM\\title.ogg");
        storyBgm.Play(true);
      }
      title.titleState = TitleState::kMenu;
      break;
    case TitleState::kMenu: Menu(*this); break;
    case TitleState::kFadeToStory:
      if (Fade(*this)) StartNewStory("SCP\\startup.scp", false);
      break;
    case TitleState::kFadeToSpecial:
      if (Fade(*this)) {
        const std::string path = SpecialScriptPath(title.specialNumber);
        Log(kLogNotice,
            "special scenario " + std::to_string(title.specialNumber + 1) + ": " + path);
        StartNewStory(path, true);
      }
      break;
    case TitleState::kCgMode:
      CGMODE_Init();
      OpenScreen(*this, SCENE_CGMODE);
      break;
    case TitleState::kOmoideMode:
      OMOIDEMODE_Init();
      OpenScreen(*this, SCENE_OMOIDEMODE);
      break;
    case TitleState::kMovieMode:
      MOVIEMODE_Init();
      OpenScreen(*this, SCENE_MOVIEMODE);
      break;
    case TitleState::kSoundMode:
      SOUNDMODE_Init();
      OpenScreen(*this, SCENE_SOUNDMODE);
      break;
    case TitleState::kScriptScene: scene = SCENE_SCRIPT; break;
    default: break;
  }
}
