// The title's set-up, at start-up and on every return to the title: the
// title picture, the music opened but not yet started, and the system
// sounds. The menu's pictures wait for the title's first drawing and go
// while a story plays.
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/SheetLayout.h"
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
constexpr const char* kBlankPicture = "SYSTEM\\blank.png";
constexpr const char* kTitlePicture = "SYSTEM\\TITLE\\title.png";

std::string TitleEntryName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "SYSTEM\\TITLE\\%d.png", i);
  return name;
}

// The archive does not change while the game runs: one reading serves every
// return to the title.
void ReadLinks(TitleState& title) {
  if (title.linksRead) return;
  title.linksRead = true;
  LoadTitleMenu(&title.links);
}

}  // namespace

void CADV::Title_LoadPictures() {
  if (title.entriesLoaded) return;
  title.entriesLoaded = true;
  for (int i = 0; i < TitleState::kTitleEntries; ++i) {
    title.titleEntries[i].Load(device, TitleEntryName(i), systemArchive, systemStaging);
  }
}

std::vector<std::string> CADV::StartupPictureNames() {
  std::vector<std::string> names(std::begin(kSystemSheetNames), std::end(kSystemSheetNames));
  names.insert(names.end(), std::begin(textbox_sheet::kBgNames), std::end(textbox_sheet::kBgNames));
  names.push_back(textbox_sheet::kTableName);
  names.push_back(choice_sheet::kBattlePanelName);
  names.push_back(kBlankPicture);
  names.push_back(kTitlePicture);
  for (int i = 0; i < TitleState::kTitleEntries; ++i) names.push_back(TitleEntryName(i));
  return names;
}

std::vector<std::string> CADV::StartupSoundPaths() {
  std::vector<std::string> paths;
  for (const SystemSound& s : kSystemSounds) paths.push_back(s.path);
  return paths;
}

void CADV::Title_ReleasePictures() {
  if (!title.entriesLoaded) return;
  title.entriesLoaded = false;
  for (SystemPicture& entry : title.titleEntries) entry.Release();
}

void CADV::Title_Init() {
  storyBgm.FadeOut(1);
  for (CSoundEffect& se : storyScriptSe) se.FadeOut(0);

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
  SubBGLoadFromPNG(1, kBlankPicture);
  SubBGLoadFromPNG(0, kTitlePicture);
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
