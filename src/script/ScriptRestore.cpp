// Bringing a scene back from a record: a loaded slot or a backlog entry.
// The record may come from a file the player swapped, so every name is
// read within its field, every loose file name is checked before it is
// opened, and every index is bounded before it is used.
#include <algorithm>
#include <cstring>
#include <string>

#include "audio/SoundObjects.h"
#include "resources/Log.h"
#include "resources/SafeFile.h"
#include "script/ScriptPlay.h"

namespace {

// A recorded layer picture: names without a folder are in `folder`, as the
// record keeps them; a name with one (a system picture, a round's
// background) is loaded as it is.
std::string WithFolder(const char* folder, const std::string& name) {
  return name.find('\\') == std::string::npos ? folder + name : name;
}

}  // namespace

void ScriptPlay::RestoreRecord(const SaveRecord& source, RestoreFrom from) {
  const bool fromSlot = from == RestoreFrom::kSlot;
  // Every picture is read again, never taken from the loaders' cache.
  for (TiledPicture& b : background.buffers) b.lastName.clear();
  for (CharacterSlot& c : characters) {
    for (TiledPicture& b : c.buffers) b.lastName.clear();
  }
  if (fromSlot) {
    // A jump's caller has faded the sounds already.
    storyBgm.FadeOut(0);
    for (int i = 0; i < kSaveEffectChannels; ++i) {
      if (storyScriptSe[i].IsPlaying()) storyScriptSe[i].FadeOut(0);
      if (storyVoices[i].IsPlaying()) storyVoices[i].FadeOut(0);
    }
  }

  // `source` may be a backlog entry, which the clear below empties: the
  // copy comes first.
  record = source;
  record.version = kSaveRecordVersion;
  const SaveRecord& r = record;

  // Backgrounds. A buffer without a name held nothing when the snapshot
  // was taken.
  const int alpha = (!fromSlot || r.backgroundMode == 1) ? 255 : 0;
  for (int b = 0; b < kSaveLayerBuffers; ++b) {
    TiledPicture& picture = background.buffers[b];
    const std::string name = RecordText(r.backgroundNames[b]);
    if (name.empty()) {
      picture.Clear(layerStaging);
    } else {
      SubBGLoadFromPNG(b, WithFolder("BG\\", name));
    }
    picture.SetAlpha(alpha);
  }
  background.current = r.backgroundCurrent & 1;
  StopBackgroundTransitions();

  // Characters.
  for (int s = 0; s < kCharacterSlots; ++s) {
    CharacterSlot& c = characters[s];
    c.current = r.characterBuffer[s] & 1;
    c.place = std::clamp(r.standingPlace[s], 0, kStandingPlaces - 1);
    c.visible = r.characterVisible[s] != 0;
    c.sliding = c.slideOut = c.changing = c.fading = c.fadeOut = c.turning = false;
    for (int b = 0; b < kSaveLayerBuffers; ++b) {
      const std::string name = RecordText(r.characterNames[s][b]);
      if (name.empty()) {
        c.buffers[b].Clear(layerStaging);
      } else if (!SubChrLoadFromPNG(s, b, WithFolder("CHR\\", name))) {
        c.buffers[b].Clear(layerStaging);
      }
      c.buffers[b].SetAlpha(255);
    }
  }
  animation.playing = r.animationPlaying != 0;
  chrSlideActive = chrChangeActive = chrFadeActive = chrTurnActive = false;

  // Nothing runs on from before.
  waitActive = false;
  effectBusy = false;
  choiceOpen = false;
  bgmPlaying = false;
  bgmName.clear();
  for (int i = 0; i < kScriptSeRecords; ++i) sePlaying[i] = seLooping[i] = false;

  // Music.
  storyBgm.Stop();
  const std::string music = RecordText(r.musicName);
  const std::string musicPath = "SOUND\\BGM\\" + music;
  if (!music.empty() && CheckLooseName(musicPath)) {
    if (storyBgm.Open(musicPath) != 0) {
      Log(kLogFailure, "restored music not found: " + music);
    } else if (r.musicPlaying != 0 && storyBgm.Play(r.musicLoop != 0)) {
      bgmPlaying = true;
      bgmName = music;
      Log(kLogProgress, "restored music: " + music);
    }
  }

  // Effects: only the looping ones start again; a one-shot sound belongs to
  // its moment.
  for (int i = 0; i < kSaveEffectChannels; ++i) {
    CSoundEffect& se = storyScriptSe[i];
    se.Stop();
    storyVoices[i].Stop();
    const std::string name = RecordText(r.effectNames[i]);
    const bool reload = fromSlot || name != se.GetName();
    if (!name.empty() && reload && CheckLooseName(name) && !se.LoadWav(name)) {
      Log(kLogFailure, "restored sound effect not loaded: " + name);
    }
    if (r.effectPlaying[i] != 0 && r.effectLooping[i] != 0 && se.Play(true)) {
      sePlaying[i] = seLooping[i] = true;
      Log(kLogProgress, "restored looping effect " + std::to_string(i) + ": " + name);
    }
  }

  // Clickable regions.
  clickableActive = r.clickableActive != 0;
  if (clickableActive) {
    const std::string mask = RecordText(r.maskPictureName);
    if (mask != clickable.maskPictureName) {
      clickable.maskPictureName = mask;
      if (clickable.maskPicture.LoadPngFile(mask) != 0) {
        Log(kLogFailure, "restored mask picture not loaded: " + mask);
      }
    }
    for (int k = 0; k < kClickableKinds; ++k) {
      for (int i = 0; i < kClickableSteps; ++i) {
        clickable.clickableTable[k][i].number = r.clickableTable[k][i].number;
        clickable.clickableTable[k][i].jump = r.clickableTable[k][i].jump != 0;
      }
      clickable.kindCounters[k] = r.kindCounters[k];
    }
    clickable.blockPosition = r.blockPosition;
    clickable.chosenKind = std::clamp(r.chosenKind, 0, kClickableKinds - 1);
  }

  // The script, at the message the snapshot was taken at.
  const std::string scriptName = RecordText(r.scriptName);
  if (!script.Load(scriptName))
    LogScript(script, kLogFailure, "ERROR: Load fail [" + scriptName + "]");
  script.SetPos(r.resumePosition);
  if (fromSlot) {
    windowHiddenByScript = false;
    windowHiddenByUser = false;
    windowAlpha = 255.0f;
    textbox.SetAlpha(255);
  }

  // Speakers; a name is always ended within its field.
  std::memcpy(speakers, r.speakers, sizeof speakers);
  for (Speaker& s : speakers) s.name[sizeof s.name - 1] = '\0';

  backlog.BackLog_Clear();
  // A jump keeps the rollback setting in force.
  if (fromSlot) rollbackEnabled = r.rollbackEnabled != 0;
  scriptState = ScriptState::kIdle;
  app->RestoreCaptureCounters({r.score, r.roundNumber, r.bossHp, r.lives});
}
