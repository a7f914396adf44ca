// Scene 12, the sound mode: its set-up, the bar of four buttons (previous,
// play, stop, next) over the music list, and the way back to the title.
#include <string>

#include "audio/SoundObjects.h"
#include "audio/SoundSettings.h"
#include "resources/CImage.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"
#include "resources/SoundModeSheet.h"
#include "screens/CADV.h"
#include "script/ClickTests.h"

namespace {

using S = SoundModeState;

bool Hover(S& s, int32_t x, int32_t y) {
  return media_bar::Hover(x, y, &s.soundHoveredItem, &s.soundHoveredButton);
}

// Opens the current entry's music and plays it looped; a file that cannot
// be opened is not played.
void StartEntry(const S& s) {
  const std::string path = SoundModeMusicPath(s.list.entries[s.soundEntry]);
  if (storyBgm.Open(path) != 0 || !storyBgm.Play(true)) {
    // Without a sound device nothing can open; only a real failure is news.
    if (storyBgm.device != nullptr) Log(kLogFailure, "sound mode: " + path + " cannot be played");
    return;
  }
  Log(kLogProgress, "sound mode plays " + path);
}

// Previous (-1) or next (+1), wrapping; playing music follows the selection.
void Step(S& s, int delta) {
  const int32_t n = s.list.count;
  if (n == 0) return;
  s.soundEntry = (s.soundEntry + delta + n) % n;
  if (!storyBgm.IsPlaying()) return;
  storyBgm.Stop();
  StartEntry(s);
}

void Play(const S& s) {
  if (s.list.count == 0) return;
  if (storyBgm.IsPlaying()) {
    // The entry's own music goes on. Other music, such as the title's that
    // was playing when the screen opened, gives way: the stream would
    // refuse to open a file while it plays, and play would do nothing.
    if (storyBgm.path == SoundModeMusicPath(s.list.entries[s.soundEntry])) return;
    storyBgm.Stop();
  }
  StartEntry(s);
}

// Back to the title with its pictures, the music stopped; the title starts
// its own when it comes to state 20.
void Leave(CADV& adv, bool closeButton) {
  storySystemSe[kSystemSeCancel].Play(false);
  adv.scene = CADV::SCENE_TITLE;
  if (closeButton) adv.title.titleState = TitleState::kEntryDone;
  adv.SubBGLoadFromPNG(1, "SYSTEM\\blank.png");
  adv.SubBGLoadFromPNG(0, "SYSTEM\\TITLE\\title.png");
  adv.blackSprite.SetAlpha(255);
  adv.title.backgroundMode = 0;
  storyBgm.Stop();
}

void LoadBarSheet(gfx::Device* device, CTexture& sheet) {
  using namespace soundmode_sheet;
  CImage picture;
  if (picture.LoadPng(kBarSheetName, systemArchive) != 0) {
    Log(kLogFailure, std::string("sound mode buttons not loaded: ") + kBarSheetName);
    return;
  }
  if (!sheet.Create(device, picture.Width(), picture.Height(), gfx::Format::A8R8G8B8) ||
      sheet.Upload(picture.Pixels()) != 0) {
    sheet.Release();
    Log(kLogFailure, std::string("sound mode buttons not uploaded: ") + kBarSheetName);
  }
}

}  // namespace

void CADV::SOUNDMODE_Init() {
  S& s = soundMode;
  if (!s.listRead) {
    s.listRead = true;
    LoadSoundModeList(&s.list);  // a missing list is logged and leaves it empty
  }
  s.soundEntry = 0;
  s.soundHoveredItem = S::kItemBar;
  s.soundHoveredButton = S::kPrevious;
  s.soundTimer = 0;
  storyBgm.SetVolume(MusicPercent(SystemSoundSettings()));
  using namespace soundmode_sheet;
  if (s.background.Empty() &&
      !s.background.Load(device, kBackgroundName, systemArchive, systemStaging)) {
    s.background.MakeBlank(device, kBackgroundWidth, kBackgroundHeight, systemStaging);
  }
  if (device != nullptr && !s.barSheet.valid) LoadBarSheet(device, s.barSheet);
}

void CADV::SOUNDMODE_Proc() {
  if (confirmOpen) return;
  S& s = soundMode;
  const bool hovering = Hover(s, cursor[0], cursor[1]);
  if (IsCancel()) {
    Leave(*this, false);
    return;
  }
  // A click counts only on what it is over; the Decide button acts on what
  // was hovered last.
  const bool decide = (hovering && IsDecide(&kClickAnywhere)) || IsDecide(&kKeysOnly);
  if (!decide) return;
  if (s.soundHoveredItem == S::kItemClose) {
    Leave(*this, true);
    return;
  }
  storySystemSe[kSystemSeOk].Play(false);
  switch (s.soundHoveredButton) {
    case S::kPrevious: Step(s, -1); break;
    case S::kNext: Step(s, 1); break;
    case S::kPlay: Play(s); break;
    case S::kStop: storyBgm.Stop(); break;
    default: break;
  }
}
