// The title's set-up, at start-up and on every return to the title: the
// menu pictures, the title picture behind them, the music opened but not
// yet started, and the system sounds.
#include <cstdio>

#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "screens/CADV.h"

namespace {

struct SystemSound {
  int slot;
  const char* path;
};

constexpr SystemSound kSystemSounds[kSystemSeCount] = {
    {kSystemSeOk, "SOUND\\SE\\SYSTEM\\ok.wav"},
    {kSystemSeCancel, "SOUND\\SE\\SYSTEM\\cancel.wav"},
    {kSystemSeLogo, "SOUND\\SE\\SYSTEM\\logo.wav"},
    {kSystemSeTest, "SOUND\\SE\\SYSTEM\\test.wav"},
    {kSystemSeWatch01, "SOUND\\SE\\SYSTEM\\watch01.wav"},
    {kSystemSeBeep01, "SOUND\\SE\\SYSTEM\\beep01.wav"},
    {kSystemSeBeep02, "SOUND\\SE\\SYSTEM\\beep02.wav"},
};

constexpr const char* kTitleMusic = "SOUND\\BGM\\title.ogg";

void NoteInert(const TitleLink& link, const std::string& what) {
  if (link.target == TitleTarget::kNone || TitleLinkOpens(link)) return;
  Log(kLogNotice, "CONFIG\\TITLEMENU.TXT: " + what + " names " + TitleTargetName(link) +
                      ", which has no screen here; it does nothing");
}

// The archive does not change while the game runs: one reading serves every
// return to the title.
void ReadLinks(TitleState& title) {
  if (title.linksRead) return;
  title.linksRead = true;
  if (!LoadTitleMenu(&title.links)) return;
  for (int entry = TitleMenu::kFirstEntry; entry <= TitleMenu::kLastEntry; ++entry) {
    NoteInert(title.links.Entry(entry), "entry " + std::to_string(entry));
  }
  for (int k = 0; k < TitleMenu::kFunctionKeys; ++k) {
    NoteInert(title.links.keys[k], "key F" + std::to_string(k + 1));
  }
}

}  // namespace

void CADV::Title_Init() {
  storyBgm.FadeOut(1);
  for (CSoundEffect& se : storyScriptSe) se.FadeOut(0);

  for (int i = 0; i < TitleState::kTitleEntries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "SYSTEM\\TITLE\\%d.png", i);
    title.titleEntries[i].Load(device, name, systemArchive, systemStaging);
  }
  choices.battleSelectPicture.Load(device, choice_sheet::kBattlePanelName, systemArchive,
                                   systemStaging);

  title.titleState = TitleState::kEntering;
  title.specialNumber = 0;
  ReadLinks(title);

  storyBgm.Stop();
  for (CSoundEffect& se : storyScriptSe) se.Stop();
  // Without a sound device nothing can open; only a real failure is news.
  if (storyBgm.Open(kTitleMusic) != 0 && storyBgm.device != nullptr) {
    Log(kLogFailure, std::string("title music not opened: ") + kTitleMusic);
  }
  storySystemSe[kSystemSeLogo].Stop();

  for (int slot = 0; slot < kCharacterSlots; ++slot) {
    for (int buffer = 0; buffer < 2; ++buffer) SetCharacterAlpha(slot, buffer, 0);
  }
  SubBGLoadFromPNG(1, "SYSTEM\\blank.png");
  SubBGLoadFromPNG(0, "SYSTEM\\TITLE\\title.png");
  // The title shows buffer 0 still and straight: a story left in the middle
  // of a transition, a quake or a raster must not move or cover it.
  background.current = 0;
  StillBackground();
  ResetEffects();

  for (const SystemSound& s : kSystemSounds) {
    CSoundEffect& se = storySystemSe[s.slot];
    if (!se.LoadWav(s.path) && se.device != nullptr) {
      Log(kLogFailure, std::string("system sound not loaded: ") + s.path);
    }
  }

  blackSprite.SetPlain(0, 0, 800, 600);
  blackSprite.SetColor(0x000000);
  blackSprite.SetAlpha(255);
  title.backgroundMode = 0;
}
