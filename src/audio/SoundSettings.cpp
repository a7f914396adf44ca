/*
 * Turns levels and switches into percentages and pushes them to the global sound objects.
 * GiveSoundDevice hands out the device and remembers it for movies, while ApplySoundVolumes
 * changes volumes alone and can be repeated. SystemSoundSettings builds the input for both from
 * the saved record.
 */
#include "audio/SoundSettings.h"

#include <algorithm>

#include "audio/SoundObjects.h"
#include "saved/SystemData.h"

namespace {

audio::Device* movieDevice = nullptr;

int FromTable(const int (&table)[9], int level, bool enabled) {
  // Clamping keeps the index inside the table: level 12 reads entry 8. Level 3 gives 42 from the
  // music table and 50 from the effect table.
  return enabled ? table[std::clamp(level, 0, 8)] : 0;
}

}  // namespace

SoundSettings StartupSoundSettings() { return SoundSettings{}; }

int MusicPercent(const SoundSettings& s) {
  return FromTable(kMusicVolumeTable, s.musicVolume, s.musicEnabled);
}
int EffectsPercent(const SoundSettings& s) {
  return FromTable(kEffectVolumeTable, s.effectsVolume, s.effectsEnabled);
}
int VoicePercent(const SoundSettings& s) {
  return FromTable(kEffectVolumeTable, s.voiceVolume, s.voiceEnabled);
}

audio::Device* MovieSoundDevice() { return movieDevice; }

// Movies have no on/off switch here, so only level 0 mutes them.
int MoviePercent(int level) { return FromTable(kEffectVolumeTable, level, true); }

void GiveSoundDevice(audio::Device* device, const SoundSettings& settings) {
  // Kept as a plain pointer without ownership, so the device must outlive its use by movies.
  movieDevice = device;
  storyBgm.SetDevice(device);
  storyBgm.SetVolume(MusicPercent(settings));
  for (COggStream& voice : storyVoices) {
    voice.SetDevice(device);
    voice.SetVolume(VoicePercent(settings));
  }
  const int effects = EffectsPercent(settings);
  // The list holds bare pointers without array sizes, so banks sharing a loop must have the same
  // slot count.
  for (CSoundEffect* bank : {storySystemSe, storyScriptSe}) {
    for (int i = 0; i < kStorySeSlots; ++i) {
      bank[i].SetDevice(device);
      bank[i].SetVolume(effects);
    }
  }
  for (CSoundEffect* bank : {gameSe, gameStageVoices}) {
    for (int i = 0; i < kGameSeSlots; ++i) {
      bank[i].SetDevice(device);
      bank[i].SetVolume(effects);
    }
  }
  // ApplySoundVolumes is what sets the volume of these three and of gameBgm.
  for (CSoundEffect* single : {&gameCutSe, &gameCaptureSe, &gameHitSe}) single->SetDevice(device);
  gameBgm.SetDevice(device);
}

void ApplySoundVolumes(const SoundSettings& settings) {
  const int music = MusicPercent(settings);
  storyBgm.SetVolume(music);
  gameBgm.SetVolume(music);
  for (COggStream& voice : storyVoices) voice.SetVolume(VoicePercent(settings));
  const int effects = EffectsPercent(settings);
  for (CSoundEffect* bank : {storySystemSe, storyScriptSe}) {
    for (int i = 0; i < kStorySeSlots; ++i) bank[i].SetVolume(effects);
  }
  for (CSoundEffect* bank : {gameSe, gameStageVoices}) {
    for (int i = 0; i < kGameSeSlots; ++i) bank[i].SetVolume(effects);
  }
  for (CSoundEffect* single : {&gameCutSe, &gameCaptureSe, &gameHitSe}) single->SetVolume(effects);
}

SoundSettings SystemSoundSettings() {
  SoundSettings s;
  s.musicEnabled = systemRecord.musicEnabled != 0;
  // Levels are copied unchecked; FromTable brings them into range later.
  s.musicVolume = systemRecord.musicVolume;
  s.effectsEnabled = systemRecord.effectsEnabled != 0;
  s.effectsVolume = systemRecord.effectsVolume;
  s.voiceEnabled = systemRecord.voiceEnabled != 0;
  s.voiceVolume = systemRecord.voiceVolume;
  return s;
}
